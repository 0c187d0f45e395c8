#pragma once
// The panel a skin screen shows when its list failed to load: an error line, a hint and
// a "Try again" button that the screen's focus can rest on.
#include <QWidget>
#include <functional>

namespace skin {

class TryAgainButton : public QWidget {
  Q_OBJECT
 public:
  explicit TryAgainButton(QWidget* parent);
  void setFocusedLook(bool focused);
  bool focusedLook() const { return focused_; }
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool focused_ = false;
  std::function<void()> onTap_;
};

class TryAgainPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TryAgainPanel(QWidget* parent);
  TryAgainButton* button() const { return button_; }
  static QString title() { return QStringLiteral("Something wrong !"); }
  static QString hint() { return QStringLiteral("Check your Internet connection and try again!"); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  TryAgainButton* button_;
};

}  // namespace skin
