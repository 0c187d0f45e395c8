#pragma once
// The Ostrel carousel and its page: the slide's picture, 48 px in from the page's sides,
// under a shade, with a "Watch" box at the lower left that also shows the slide's title.
#include "Ostrel/Screens/skin.h"
#include "skin/slide_carousel.h"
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

class SlideItemWidget : public skin::WatchSlidePage {
  Q_OBJECT
 public:
  explicit SlideItemWidget(QWidget* parent = nullptr) : skin::WatchSlidePage(skinParams(), {48, 8, 60, true}, parent) {}
  SlideItemWidget(const Slide& slide, QWidget* parent = nullptr) : SlideItemWidget(parent) { setSlide(slide); }
};

}  // namespace Ostrel
