#include "player/player_controls.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kInset = 8;  // room for the thumb at both ends
}

PlayerSlider::PlayerSlider(QColor played, QColor rest, QWidget* parent)
    : vireo::Control(parent), played_(played), rest_(rest) {
  setMinimumHeight(24);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void PlayerSlider::setRange(qint64 max) {
  max_ = std::max<qint64>(1, max);
  update();
}

void PlayerSlider::setValue(qint64 v) {
  if (v == value_) return;
  value_ = v;
  update();
}

bool PlayerSlider::step(int direction) {
  if (step_ <= 0 || dragging_) return false;
  const qint64 v = std::clamp<qint64>(value_ + direction * step_, 0, max_);
  // At an end the arrow goes on to the next control.
  if (v == value_) return false;
  value_ = v;
  update();
  if (onChangeEnd_) onChangeEnd_(value_);
  return true;
}

qint64 PlayerSlider::valueAt(double x) const {
  const double span = std::max(1.0, width() - 2 * kInset);
  const double f = std::clamp((x - kInset) / span, 0.0, 1.0);
  return static_cast<qint64>(std::floor(f * static_cast<double>(max_)));
}

void PlayerSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double cy = height() / 2.0;
  const double track = (hover_ || dragging_) ? 5 : 4;
  const double span = std::max(1.0, width() - 2 * kInset);
  const double f = std::clamp(static_cast<double>(value_) / static_cast<double>(max_), 0.0, 1.0);
  const double x = kInset + f * span;
  p.setPen(Qt::NoPen);
  p.setBrush(rest_);
  p.drawRoundedRect(QRectF(kInset, cy - track / 2, span, track), track / 2, track / 2);
  p.setBrush(played_);
  p.drawRoundedRect(QRectF(kInset, cy - track / 2, x - kInset, track), track / 2, track / 2);
  const double r = dragging_ ? 8 : (hover_ ? 7 : 6);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawEllipse(QPointF(x, cy + 1), r + 1, r + 1);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(x, cy), r, r);
  if (hasFocus()) vireo::paintFocusRing(p, rect(), height() / 2.0);
}

void PlayerSlider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return vireo::Control::mousePressEvent(e);
  dragging_ = true;
  value_ = valueAt(e->position().x());
  update();
  e->accept();
  if (onChanged_) onChanged_(value_);
}

void PlayerSlider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return vireo::Control::mouseMoveEvent(e);
  const qint64 v = valueAt(e->position().x());
  e->accept();
  if (v == value_) return;
  value_ = v;
  update();
  if (onChanged_) onChanged_(value_);
}

void PlayerSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return vireo::Control::mouseReleaseEvent(e);
  dragging_ = false;
  value_ = valueAt(e->position().x());
  update();
  e->accept();
  if (onChangeEnd_) onChangeEnd_(value_);
}

void PlayerSlider::enterEvent(QEnterEvent* e) {
  hover_ = true;
  update();
  vireo::Control::enterEvent(e);
}

void PlayerSlider::leaveEvent(QEvent* e) {
  hover_ = false;
  update();
  vireo::Control::leaveEvent(e);
}

void GradientPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, height(), 0, 0);
  g.setColorAt(0, QColor(0, 0, 0, 204));
  g.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(rect(), g);
}
