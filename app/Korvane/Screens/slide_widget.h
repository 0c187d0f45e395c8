#pragma once
// The Korvane carousel and its page: the slide's picture, 16 px in from the page's sides,
// under a dark shade, with a "Watch" button at the lower left.
#include "Korvane/Screens/skin.h"
#include "skin/slide_carousel.h"
#include "skin/slide_watch_button.h"

namespace Korvane {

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
  explicit SlideItemWidget(QWidget* parent = nullptr) : skin::WatchSlidePage(skinParams(), {16, 18, 85, false}, parent) {}
  SlideItemWidget(const Slide& slide, QWidget* parent = nullptr) : SlideItemWidget(parent) { setSlide(slide); }
};

}  // namespace Korvane
