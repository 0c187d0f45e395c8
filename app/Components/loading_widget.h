#pragma once
// The black panel a page shows while its first answer is on the way: a spinner and
// "Loading..." in its middle. While shown it takes every tap, so nothing under it reacts;
// hidden it takes no room and no input.
#include <QWidget>

class LoadingIndicator;

class LoadingWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LoadingWidget(bool isLoading = false, QWidget* parent = nullptr);

  void setLoading(bool isLoading);
  bool isLoading() const { return loading_; }
  static QString text() { return QStringLiteral("Loading..."); }
  LoadingIndicator* spinner() const { return spinner_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QRect textRect() const;
  bool loading_ = false;
  LoadingIndicator* spinner_;
};
