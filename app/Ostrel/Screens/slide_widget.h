#pragma once
// The Ostrel carousel and its page: the slide's picture, 48 px in from the page's sides,
// under a shade, with a "Watch" box at the lower left that also shows the slide's title.
#include "Ostrel/Screens/skin.h"
#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"
#include "skin/slide_watch_button.h"

namespace Ostrel {

class SlideWidget : public skin::SlideWidget {
  Q_OBJECT
 public:
  SlideWidget(QColor color, QWidget* parent = nullptr) : skin::SlideWidget(skinParams(), color, parent) {}
  SlideWidget(vireo::CarouselController* carouselController, int focusedRow, int slideIndex, const QList<Slide>& slides,
              std::function<void(int)> onPageChanged, QColor color, QWidget* parent = nullptr)
      : skin::SlideWidget(skinParams(), carouselController, focusedRow, slideIndex, slides, std::move(onPageChanged),
                          color, parent) {}
};

using WatchButton = skin::SlideWatchButton;

class SlideItemWidget : public skin::SlidePage {
  Q_OBJECT
 public:
  static constexpr int kOpenStepMs = 50;

  explicit SlideItemWidget(QWidget* parent = nullptr);
  SlideItemWidget(const Slide& slide, QWidget* parent = nullptr);

  void setSlide(const Slide& slide) override;
  // 40 px margins and 8 px padding at the sides.
  QRectF frameRect() const override;
  WatchButton* watchButton() const { return watch_; }
  // A tap on "Watch": 50 ms, 50 ms more, then the slide's detail opens.
  void tapWatch();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeButton();
  skin::SlidePicture picture_;
  WatchButton* watch_;
};

}  // namespace Ostrel
