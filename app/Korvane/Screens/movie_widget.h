/*
 * Gives the skin a poster tile type of its own that forwards its constructors to skin::PosterTile
 * unchanged.
 */
#pragma once
#include "skin/poster_tile.h"

namespace Korvane {

// The Korvane poster tile.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent) {}
  MovieWidget(bool focused, const Poster& poster, QWidget* parent = nullptr)
      : skin::PosterTile(focused, poster, parent) {}
};

}  // namespace Korvane
