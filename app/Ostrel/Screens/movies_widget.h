#pragma once
// The Ostrel genre row and poster tile.
#include <vireo/item_scroll.h>

#include "Ostrel/Screens/skin.h"
#include "skin/genre_row.h"
#include "skin/poster_tile.h"

namespace Ostrel {

class MoviesWidget : public skin::GenreRow {
  Q_OBJECT
 public:
  MoviesWidget(QColor color, QWidget* parent = nullptr) : skin::GenreRow(skinParams(), color, parent) {}
  MoviesWidget(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn, int row,
               vireo::ItemScrollController* scrollController, QColor color, QWidget* parent = nullptr)
      : skin::GenreRow(skinParams(), title, posters, focusedRow, focusedColumn, row, scrollController, color, parent) {}
};

// The Ostrel tile: the picture cut at radius 5, the focused card's border over its edge.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  static constexpr skin::TileLook kLook{5, false};
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent, kLook) {}
  MovieWidget(bool focused, const Poster& poster, QWidget* parent = nullptr)
      : skin::PosterTile(focused, poster, parent, kLook) {}
};

}  // namespace Ostrel
