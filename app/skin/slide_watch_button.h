#pragma once
// The "Watch" box at the lower left of a carousel page: black with a white 1.5 px rim,
// a play icon and "Watch" in bold white, 16 px in from its sides. Where the skin says so it
// also shows the slide's title before the icon, bold, 2.8 % of the window's height (then
// 8 px above and below set its height; else it is 40 px high).
#include <QWidget>
#include <functional>

namespace skin {

class SlidePage;

class SlideWatchButton : public QWidget {
  Q_OBJECT
 public:
  SlideWatchButton(SlidePage* page, bool withTitle, std::function<void()> onTap);
  QSize sizeHint() const override;
  // The title the box shows (empty without one).
  QString title() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QFont titleFont() const;
  SlidePage* page_;
  bool withTitle_;
  std::function<void()> onTap_;
};

}  // namespace skin
