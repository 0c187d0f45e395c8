/*
 * Paints a channel's picture in a rounded box whose border and glow follow one focus amount
 * between 0 and 1. setChannel hands the picture to the image painter and setFocused drives the
 * amount; paintEvent reads both. Glow and border stay outside the cached layer, so a fade can
 * repaint them without drawing the picture again.
 */
#include "details/channel_widget.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kPurple(0x9c, 0x27, 0xb0);
const QColor kBlueGrey(0x60, 0x7d, 0x8b);
constexpr qreal kBorder = 2;
}  // namespace

ChannelWidget::ChannelWidget(QWidget* parent) : QWidget(parent), focus_(0.0, this) {
  setObjectName(QStringLiteral("channelTile"));
  focus_.setOnChange([this](double) { update(); });
}

ChannelWidget::ChannelWidget(bool focused, const Channel& channel, QWidget* parent) : ChannelWidget(parent) {
  setChannel(channel);
  setFocused(focused, false);
}

void ChannelWidget::setChannel(const Channel& channel) {
  // The status test lets a first call load its picture even when the new channel equals the
  // default one held so far.
  const bool same = channel.id == channel_.id && channel.image == channel_.image &&
                    image_.status() != vireo::ImagePainter::Status::None;
  channel_ = channel;
  if (same) return;
  image_.setSource(channel.image.value_or(QString()));
  update();
}

void ChannelWidget::setFocused(bool focused, bool animate) {
  // An unanimated call goes through while a fade is running, so the amount lands on its end value
  // at once.
  if (focused == focused_ && (animate || !focus_.isRunning())) return;
  focused_ = focused;
  if (animate) focus_.animateTo(focused ? 1.0 : 0.0, kFocusMs, vireo::curves::linear);
  else focus_.jumpTo(focused ? 1.0 : 0.0);
  update();
}

// A 75 px square tile gets a 63 px box and a 132 px one the full 120; at 12 px or less the side is
// 0.
QRectF ChannelWidget::boxRect() const {
  // As large as the tile allows, up to kBox; the margin leaves room for the glow.
  const qreal side = std::clamp<qreal>(std::min(width(), height()) - 2 * kMargin, 0, kBox);
  return QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
}

void ChannelWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = boxRect();
  const double t = focus_.value();
  if (t > 0) {
    QColor glow = kPurple;
    glow.setAlphaF(0.8 * t);
    vireo::paintShadow(p, box, 12, glow, 14);
  }
  // The tile moves with its row: its box is drawn once per picture, then copied.
  body_.paint(p, this, image_.look(), [&](QPainter& lp) {
    lp.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    lp.fillPath(path, kBlueGrey);
    lp.save();
    lp.setClipPath(path);
    // The picture spans the box's width.
    const bool drawn = image_.paint(lp, box, vireo::ImageFit::Contain, this);
    lp.restore();
    if (!drawn && image_.status() == vireo::ImagePainter::Status::Failed) vireo::paintErrorIcon(lp, box);
  });
  if (t > 0) {
    QColor c = kPurple;
    c.setAlphaF(t);
    p.setPen(QPen(c, kBorder));
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the 1 px inset keeps the 2 px border inside the box, and the
    // radius drops to 11 to match.
    const qreal half = kBorder / 2;
    p.drawRoundedRect(box.adjusted(half, half, -half, -half), 12 - half, 12 - half);
  }
}
