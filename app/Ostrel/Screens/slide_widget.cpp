/*
 * Draws one carousel page as a picture inside an inset frame and keeps a "Watch" button at the
 * frame's lower left. A new slide and a resize both end in placeButton(), because either can
 * change the button's room or its wanted size. Painting covers only the picture, as the button is
 * a widget of its own.
 */
#include "Ostrel/Screens/slide_widget.h"

#include <QPainter>
#include <algorithm>

#include "skin/style.h"

namespace Ostrel {

namespace {
const QColor kLoading(66, 66, 66);
constexpr qreal kSideInset = 48;
constexpr qreal kTopInset = 8;
}  // namespace

SlideItemWidget::SlideItemWidget(QWidget* parent)
    : skin::SlidePage(skinParams(), parent),
      picture_(this, {kLoading, true, 8, skin::black(60), skin::black(0)}),
      watch_(new WatchButton(this, true, [this] { tapWatch(); })) {}

SlideItemWidget::SlideItemWidget(const Slide& slide, QWidget* parent) : SlideItemWidget(parent) { setSlide(slide); }

void SlideItemWidget::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  picture_.setSource(slide.image.value_or(QString()));
  placeButton();
}

QRectF SlideItemWidget::frameRect() const { return QRectF(rect()).adjusted(kSideInset, kTopInset, -kSideInset, -kTopInset); }

void SlideItemWidget::resizeEvent(QResizeEvent* e) {
  skin::SlidePage::resizeEvent(e);
  placeButton();
}

// The width is capped at the frame less 16 px on either side: on a page 1280 wide the frame is
// 1184, so the button gets at most 1152. On a page too narrow for any button the outer max gives 0
// instead of a negative width.
void SlideItemWidget::placeButton() {
  // 16 px from the picture's left, right and bottom edges; a long title is cut to fit.
  const QRectF f = frameRect();
  const QSize s = watch_->sizeHint();
  const int w = std::max(0, std::min(s.width(), static_cast<int>(f.width() - 32)));
  watch_->setGeometry(static_cast<int>(f.left() + 16), static_cast<int>(f.bottom() - 16 - s.height()), w, s.height());
  watch_->update();
}

void SlideItemWidget::paintEvent(QPaintEvent*) {
  if (opacity() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(opacity());
  picture_.paint(p, frameRect());
}

void SlideItemWidget::tapWatch() { openAfter({kOpenStepMs, kOpenStepMs}); }

}  // namespace Ostrel
