#pragma once
#include <vireo/item_scroll.h>

#include "Korvane/Screens/skin.h"
#include "skin/genre_row.h"

namespace Korvane {

// The scroll behaviour of the Korvane rows: the platform's, with nothing of its own.
class MyBehavior : public vireo::ScrollBehavior {};

// The Korvane genre row.
class MoviesWidget : public skin::GenreRow {
  Q_OBJECT
 public:
  MoviesWidget(QColor color, QWidget* parent = nullptr) : skin::GenreRow(skinParams(), color, parent) {}
  MoviesWidget(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn, int row,
               vireo::ItemScrollController* scrollController, QColor color, QWidget* parent = nullptr)
      : skin::GenreRow(skinParams(), title, posters, focusedRow, focusedColumn, row, scrollController, color, parent) {}
};

}  // namespace Korvane
