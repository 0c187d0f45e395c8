#pragma once
// The Korvane carousel and its page: the slide's picture under a dark shade with a
// "Watch" button at the lower left.
#include "Korvane/Screens/skin.h"
#include <QTimer>

#include <vireo/paint.h>

#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"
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

class SlideItemWidget : public skin::SlidePage {
  Q_OBJECT
 public:
  static constexpr int kOpenStepMs = 50;

  explicit SlideItemWidget(QWidget* parent = nullptr);
  SlideItemWidget(const Slide& slide, QWidget* parent = nullptr);

  void setSlide(const Slide& slide) override;
  QRectF frameRect() const override;
  WatchButton* watchButton() const { return watch_; }
  // A tap on "Watch": 50 ms, 50 ms more, then the slide's detail opens.
  void tapWatch();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  skin::SlidePicture picture_;
  WatchButton* watch_;
};

}  // namespace Korvane
