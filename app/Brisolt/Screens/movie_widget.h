#pragma once
#include "skin/poster_tile.h"

namespace Brisolt {

// The Brisolt poster tile: 110 x 180 with a 5 px margin around a blue-grey card, a white
// 2 px border and a 90 % white glow while focused, and the sublabel badge.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent) {}
  MovieWidget(bool focused, const Poster& poster, QWidget* parent = nullptr)
      : skin::PosterTile(focused, poster, parent) {}
};

}  // namespace Brisolt
