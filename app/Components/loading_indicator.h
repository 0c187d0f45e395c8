#pragma once
// A spinning progress ring; it animates only while shown.
#include <QColor>
#include <QWidget>

class QTimer;

class LoadingIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit LoadingIndicator(QWidget* parent = nullptr, int diameter = 48, qreal strokeWidth = 4,
                            QColor color = Qt::white);
  // How far the ring has turned; it moves only while the ring is shown.
  int step() const { return step_; }
  qreal strokeWidth() const { return stroke_; }
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  QTimer* timer_;
  qreal stroke_;
  QColor color_;
  int step_ = 0;
};
