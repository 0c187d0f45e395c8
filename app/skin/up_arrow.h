#pragma once
// The arrow at the top of a page whose content lies below the bar: it fades in while the
// focus is in that content, and a tap on it moves the focus back up.
#include <QWidget>
#include <functional>

#include <vireo/curves.h>

namespace skin {

class UpArrow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 200;
  explicit UpArrow(QWidget* parent);
  void setShown(bool shown);
  double opacity() const { return shown_.value(); }
  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  vireo::AnimatedValue shown_;
};

}  // namespace skin
