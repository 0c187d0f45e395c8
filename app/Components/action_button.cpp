#include "Components/action_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "Components/icons.h"

ActionButton::ActionButton(char16_t icon, int iconSize, QWidget* parent)
    : vireo::Control(parent), icon_(icon), iconSize_(iconSize) {
  const int side = iconSize + 16;
  setFixedSize(side, side);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void ActionButton::setIcon(char16_t icon) {
  if (icon == icon_) return;
  icon_ = icon;
  update();
}

void ActionButton::setBackground(const QColor& c) {
  background_ = c;
  update();
}

void ActionButton::press() {
  emit pressed();
  if (onPressed_) onPressed_();
}

void ActionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor disc = background_;
  if (hover_ || down_) {
    // A soft halo shows which control the pointer is on.
    disc = disc.alpha() ? disc.lighter(140) : QColor(255, 255, 255, down_ ? 60 : 36);
  }
  if (disc.alpha()) {
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
  }
  p.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 110));
  p.setFont(icons::font(iconSize_));
  p.drawText(rect(), Qt::AlignCenter, icons::glyph(icon_));
  if (hasFocus()) vireo::paintFocusRing(p, rect(), width() / 2.0);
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
