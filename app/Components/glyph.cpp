/*
 * Provides square icon widgets behind a plain QWidget pointer, and a clickable area that reports a
 * tap through a callback when the left button is released inside its bounds.
 */
#include "Components/glyph.h"

#include <QMouseEvent>
#include <QPainter>

#include <vireo/paint.h>

namespace {
class Glyph : public QWidget {
 public:
  Glyph(char32_t glyph, int px, QColor colour, QWidget* parent) : QWidget(parent), glyph_(glyph), colour_(colour) {
    setFixedSize(px, px);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    vireo::paintIcon(p, QRectF(rect()), glyph_, colour_);
  }

 private:
  char32_t glyph_;
  QColor colour_;
};
}  // namespace

QWidget* makeGlyph(char32_t glyph, int px, const QColor& color, QWidget* parent) {
  return new Glyph(glyph, px, color, parent);
}

TapArea::TapArea(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside, another button or an empty `onTap` goes to QWidget, which ignores the event
  // and so lets a parent have it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) {
    e->accept();
    onTap();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}
