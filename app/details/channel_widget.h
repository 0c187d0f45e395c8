#pragma once
// The channel tile: the channel's picture in a rounded blue-grey box, with a purple border and
// glow while it holds the focus.
#include <QWidget>

#include <vireo/curves.h>
#include <vireo/paint.h>

#include "model/channel.h"

class ChannelWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBox = 120;
  static constexpr int kMargin = 6;
  static constexpr int kWidth = kBox + 2 * kMargin;
  static constexpr int kFocusMs = 200;

  explicit ChannelWidget(QWidget* parent = nullptr);
  ChannelWidget(bool focused, const Channel& channel, QWidget* parent = nullptr);

  void setChannel(const Channel& channel);
  void setFocused(bool focused, bool animate = true);
  bool focused() const { return focused_; }
  const Channel& channel() const { return channel_; }
  double focusAmount() const { return focus_.value(); }
  const vireo::ImagePainter& image() const { return image_; }
  QRectF boxRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Channel channel_;
  bool focused_ = false;
  vireo::AnimatedValue focus_;
  vireo::ImagePainter image_;
  vireo::PaintLayer body_;
};
