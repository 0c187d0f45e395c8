/*
 * Draws one carousel page and places its "Watch" button. setSlide() feeds the picture, while
 * resizing and painting both take their geometry from frameRect(), so button and picture stay
 * aligned.
 */
#include "Korvane/Screens/slide_widget.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/timers.h>

#include "skin/style.h"

namespace Korvane {

namespace {
const QColor kLoading(66, 66, 66);
constexpr qreal kSideInset = 16;
constexpr qreal kTopInset = 18;
}  // namespace

SlideItemWidget::SlideItemWidget(QWidget* parent)
    : skin::SlidePage(skinParams(), parent),
      picture_(this, {kLoading, true, 8, skin::black(85), skin::black(0)}),
      watch_(new WatchButton(this, false, [this] { tapWatch(); })) {}

SlideItemWidget::SlideItemWidget(const Slide& slide, QWidget* parent) : SlideItemWidget(parent) { setSlide(slide); }

void SlideItemWidget::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  picture_.setSource(slide.image.value_or(QString()));
}

// On a 400 x 200 page this gives a 368 x 164 frame whose top left corner is (16, 18).
QRectF SlideItemWidget::frameRect() const { return QRectF(rect()).adjusted(kSideInset, kTopInset, -kSideInset, -kTopInset); }

void SlideItemWidget::resizeEvent(QResizeEvent* e) {
  skin::SlidePage::resizeEvent(e);
  const QRectF f = frameRect();
  const QSize s = watch_->sizeHint();
  // Set 16 px in from the frame's left and bottom edges: in that 400 x 200 page a button 40 high
  // starts at y = 182 - 16 - 40 = 126.
  watch_->setGeometry(static_cast<int>(f.left() + 16), static_cast<int>(f.bottom() - 16 - s.height()), s.width(),
                      s.height());
}

void SlideItemWidget::paintEvent(QPaintEvent*) {
  // A fully faded page returns before a painter is opened.
  if (opacity() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(opacity());
  picture_.paint(p, frameRect());
}

void SlideItemWidget::tapWatch() { openAfter({kOpenStepMs, kOpenStepMs}); }

}  // namespace Korvane
