#pragma once
// The "Watch" box at the lower left of a carousel page: black with a white 1.5 px rim,
// a play icon and "Watch" in bold white, 16 px in from its sides. Where the skin says so it
// also shows the slide's title before the icon, bold, 2.8 % of the window's height (then
// 8 px above and below set its height; else it is 40 px high).
#include <QWidget>
#include <functional>

#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"

namespace skin {

class SlideWatchButton : public QWidget {
  Q_OBJECT
 public:
  SlideWatchButton(SlidePage* page, bool withTitle, std::function<void()> onTap);
  QSize sizeHint() const override;
  // The title the box shows (empty without one).
  QString title() const;
  // Looks drawn so far in the process: a page that moves or turns shows the kept one.
  static qint64 looksDrawn();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QFont titleFont() const;
  void drawLook(QPainter& p) const;
  SlidePage* page_;
  bool withTitle_;
  std::function<void()> onTap_;
  // The size hint for the title and font size it was measured with.
  mutable QString hintKey_;
  mutable QSize hint_;
};

// A carousel page of the slide's picture, inset from the page's sides, under a shade, with the
// "Watch" box 16 px in from the picture's left, right and bottom edges; a tap on the box opens
// the slide after 50 ms and 50 ms more.
class WatchSlidePage : public SlidePage {
  Q_OBJECT
 public:
  static constexpr int kOpenStepMs = 50;
  struct Look {
    qreal sideInset;
    qreal topInset;
    int shadeAlpha;  // percent of black at the picture's foot
    bool withTitle;
  };

  WatchSlidePage(const SkinParams& params, const Look& look, QWidget* parent);

  void setSlide(const Slide& slide) override;
  QRectF frameRect() const override;
  const SlidePicture* picture() const override { return &picture_; }
  SlideWatchButton* watchButton() const { return watch_; }
  void tapWatch();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeButton();
  Look look_;
  SlidePicture picture_;
  SlideWatchButton* watch_;
};

}  // namespace skin
