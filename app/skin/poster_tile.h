#pragma once
// The poster tile: a 100 x 170 card with the poster's image, a white border and glow
// while it holds the focus, and the sublabel badge. It takes no input of its own.
#include <QWidget>

#include <vireo/curves.h>
#include <vireo/paint.h>

#include "model/poster.h"

namespace skin {

// How a skin's tile holds its picture.
struct TileLook {
  qreal pictureRadius = 7;
  // The focused card's 2 px border frames the picture rather than lying over its edge.
  bool pictureInsideBorder = false;
  // The picture cut at radius 5, inside the border while focused.
  static TileLook framed() { return TileLook{5, true}; }
};

class PosterTile : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCardWidth = 100;
  static constexpr int kCardHeight = 170;
  static constexpr int kMargin = 5;
  static constexpr int kWidth = kCardWidth + 2 * kMargin;
  static constexpr int kHeight = kCardHeight + 2 * kMargin;
  static constexpr int kFocusMs = 200;
  static constexpr int kBorder = 2;

  explicit PosterTile(QWidget* parent = nullptr, TileLook look = {});
  PosterTile(bool focused, const Poster& poster, QWidget* parent = nullptr, TileLook look = {});

  // A new poster shows at once; the focus look blends over 200 ms unless told not to.
  void setPoster(const Poster& poster);
  void setFocused(bool focused, bool animate = true);
  bool focused() const { return focused_; }
  const Poster& poster() const { return poster_; }
  double focusAmount() const { return focus_.value(); }
  // The badge shows the sublabel when the poster has both a label and a sublabel.
  bool showsBadge() const;
  vireo::ImagePainter::Status imageStatus() const { return image_.status(); }
  QRectF cardRect() const;
  const TileLook& look() const { return look_; }
  // Where the picture is drawn now, and the radius it is cut at.
  QRectF pictureRect() const;
  // The solid colour the tile stands on, when it has one: the resting picture is then
  // composed over it once and drawn opaque, the cheapest copy there is.
  void setBackdrop(const QColor& c) { backdrop_ = c; update(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Poster poster_;
  bool focused_ = false;
  vireo::AnimatedValue focus_;
  vireo::ImagePainter image_;
  QColor backdrop_;
  TileLook look_;
};

}  // namespace skin
