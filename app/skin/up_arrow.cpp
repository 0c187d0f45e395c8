/*
 * Paints an up arrow whose opacity follows an animated value between 0 and 1; each change of the
 * value repaints it, and a left-button release calls onTap.
 */
#include "skin/up_arrow.h"

#include <QMouseEvent>
#include <QPainter>

#include <vireo/paint.h>

namespace skin {

UpArrow::UpArrow(QWidget* parent) : QWidget(parent), shown_(0.0, this) {
  setObjectName(QStringLiteral("upArrow"));
  shown_.setOnChange([this](double) { update(); });
  setCursor(Qt::PointingHandCursor);
}

void UpArrow::setShown(bool shown) {
  // Comparing with the target, not the current value, lets repeated calls during a fade pass
  // without starting it over.
  if (shown_.target() != (shown ? 1.0 : 0.0)) shown_.animateTo(shown ? 1.0 : 0.0, kFadeMs, vireo::curves::linear);
}

void UpArrow::paintEvent(QPaintEvent*) {
  // At zero only the painting stops; the widget itself is not hidden and still receives the mouse.
  if (shown_.value() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(shown_.value());
  vireo::paintIcon(p, QRectF(rect()), vireo::icons::keyboardArrowUp, Qt::white);
}

// A tap counts while the arrow is faded out too.
void UpArrow::mousePressEvent(QMouseEvent* e) { e->accept(); }

void UpArrow::mouseReleaseEvent(QMouseEvent* e) {
  if (onTap && e->button() == Qt::LeftButton) onTap();
  e->accept();
}

}  // namespace skin
