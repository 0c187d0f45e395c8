#include "Halvex/Screens/slide_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/style.h"

namespace Halvex {

SlideItemWidget::SlideItemWidget(QWidget* parent)
    : skin::SlidePage(skinParams(), parent),
      picture_(this, {QColor(66, 66, 66), true, 8, skin::black(60), skin::black(0)}) {
  // The carousel takes the pointer (it drags the pages); a press and release in one place
  // on this page is a tap on it.
  if (parent) parent->installEventFilter(this);
  setCursor(Qt::PointingHandCursor);
}

void SlideItemWidget::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  picture_.setSource(slide.image.value_or(QString()));
}

QRectF SlideItemWidget::frameRect() const { return QRectF(rect()).adjusted(kSideInset, 0, -kSideInset, 0); }

void SlideItemWidget::paintEvent(QPaintEvent*) {
  if (opacity() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(opacity());
  picture_.paint(p, frameRect());
}

bool SlideItemWidget::eventFilter(QObject* watched, QEvent* e) {
  if (watched != parent() || !isVisible()) return false;
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
  auto* m = static_cast<QMouseEvent*>(e);
  if (m->button() != Qt::LeftButton) return false;
  const QPointF at = mapFrom(parentWidget(), m->position().toPoint());
  if (e->type() == QEvent::MouseButtonPress) {
    // Anywhere on the page, its clear sides too: pages never overlap.
    pressed_ = QRectF(rect()).contains(at);
    pressAt_ = at;
  } else if (pressed_) {
    pressed_ = false;
    if (QRectF(rect()).contains(at) && (at - pressAt_).manhattanLength() < 10) tap();
  }
  return false;
}

void SlideItemWidget::tap() { openAfter({kOpenStepMs, kOpenStepMs}); }

}  // namespace Halvex
