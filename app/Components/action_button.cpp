/*
 * Draws an icon button with an optional label and turns a left click into a press. Changes of icon
 * size or label refit the widget before it repaints. Pointer handlers only flip flags and ask for
 * a repaint; the flags are part of the key under which the drawn look is kept.
 */
#include "Components/action_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "Components/icons.h"

ActionButton::ActionButton(char16_t icon, int iconSize, QWidget* parent)
    : vireo::Control(parent), icon_(icon), iconSize_(iconSize) {
  fitSize();
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void ActionButton::setIcon(char16_t icon) {
  if (icon == icon_) return;
  icon_ = icon;
  update();
}

void ActionButton::setIconSize(int px) {
  if (px == iconSize_) return;
  iconSize_ = px;
  fitSize();
  update();
}

void ActionButton::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  fitSize();
  update();
}

// An icon of 24 gives a 40 x 40 button; a label 60 px wide makes it 112 x 40. The label's font
// must match the one in paintEvent, or the measured width would not fit the text drawn.
void ActionButton::fitSize() {
  const int side = iconSize_ + 16;
  if (label_.isEmpty()) {
    setFixedSize(side, side);
  } else {
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    setFixedSize(side + QFontMetrics(f).horizontalAdvance(label_) + 12, side);
  }
}

void ActionButton::setBackground(const QColor& c) {
  background_ = c;
  update();
}

// Signal receivers connected directly run before the callback, which may be unset.
void ActionButton::press() {
  emit pressed();
  if (onPressed_) onPressed_();
}

void ActionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Drawn once per look: these sit over the video and repaint with each of its frames.
  const QString look = QStringLiteral("%1/%2/%3/%4%5%6%7/").arg(int(icon_)).arg(iconSize_).arg(background_.rgba())
                           .arg(int(hover_)).arg(int(down_)).arg(int(isEnabled())).arg(int(hasFocus())) +
                       label_ + QLatin1Char('/') + font().key();
  layer_.paint(p, this, look, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QColor disc = background_;
    // A clear background gets white at alpha 36 under the pointer and 60 while pressed.
    if (hover_ || down_) {
      // A soft halo shows which control the pointer is on.
      disc = disc.alpha() ? disc.lighter(140) : QColor(255, 255, 255, down_ ? 60 : 36);
    }
    const qreal radius = height() / 2.0;
    if (disc.alpha()) {
      p.setPen(Qt::NoPen);
      p.setBrush(disc);
      // The radius shrinks with the 1 px inset to keep the ends round: at height 40 the disc is 38
      // high with radius 19.
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    const QColor fg = isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 110);
    p.setPen(fg);
    p.setFont(icons::font(iconSize_));
    // The icon takes a square at the left and the label starts where it ends.
    const QRect iconBox(0, 0, height(), height());
    p.drawText(label_.isEmpty() ? rect() : iconBox, Qt::AlignCenter, icons::glyph(icon_));
    if (!label_.isEmpty()) {
      QFont f = font();
      f.setPixelSize(14);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRect(height(), 0, width() - height(), height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    }
    if (hasFocus()) vireo::paintFocusRing(p, rect(), radius);
  });
}

void ActionButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return vireo::Control::mousePressEvent(e);
  down_ = true;
  update();
  e->accept();
}

void ActionButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return vireo::Control::mouseReleaseEvent(e);
  const bool inside = rect().contains(e->position().toPoint());
  down_ = false;
  update();
  e->accept();
  // Releasing outside cancels the click. The press comes last, so its handlers find the button
  // already up.
  if (inside) press();
}

void ActionButton::enterEvent(QEnterEvent* e) {
  hover_ = true;
  update();
  vireo::Control::enterEvent(e);
}

void ActionButton::leaveEvent(QEvent* e) {
  hover_ = false;
  update();
  vireo::Control::leaveEvent(e);
}
