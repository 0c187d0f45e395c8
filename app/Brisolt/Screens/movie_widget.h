#pragma once
#include "skin/poster_tile.h"

namespace Brisolt {

// The Brisolt poster tile: 110 x 180 with a 5 px margin around a blue-grey card, a white
// 2 px border and a 90 % white glow while focused, the picture inside that border and cut
// at radius 5, and the sublabel badge.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent, skin::TileLook::framed()) {}
  MovieWidget(bool focused, const Poster& poster, QWidget* parent = nullptr)
      : skin::PosterTile(focused, poster, parent, skin::TileLook::framed()) {}
};

}  // namespace Brisolt
