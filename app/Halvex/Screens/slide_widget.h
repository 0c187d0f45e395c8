#pragma once
// The Halvex carousel and its page: the slide's picture under a shade, nothing else; a tap
// anywhere on the page opens the slide.
#include "Halvex/Screens/skin.h"
#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"

namespace Halvex {

class SlideWidget : public skin::SlideWidget {
  Q_OBJECT
 public:
  SlideWidget(QColor color, QWidget* parent = nullptr) : skin::SlideWidget(skinParams(), color, parent) {}
};

class SlideItemWidget : public skin::SlidePage {
  Q_OBJECT
 public:
  static constexpr int kOpenStepMs = 50;
  static constexpr int kSideInset = 48;

  explicit SlideItemWidget(QWidget* parent = nullptr);

  void setSlide(const Slide& slide) override;
  QRectF frameRect() const override;
  const skin::SlidePicture* picture() const override { return &picture_; }
  // A tap on the page: 50 ms, 50 ms more, then the slide's page opens.
  void tap();

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  skin::SlidePicture picture_;
  QPointF pressAt_;
  bool pressed_ = false;
};

}  // namespace Halvex
