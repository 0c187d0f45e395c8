#pragma once
#include <vireo/item_scroll.h>

#include "Brisolt/Screens/skin.h"
#include "skin/genre_row.h"

namespace Brisolt {

// The scroll behaviour of the Brisolt rows: the platform's, with nothing of its own.
class MyBehavior : public vireo::ScrollBehavior {};

// The Brisolt genre row (the home's genres and the search's results).
class MoviesWidget : public skin::GenreRow {
  Q_OBJECT
 public:
  MoviesWidget(QColor color, QWidget* parent = nullptr) : skin::GenreRow(skinParams(), color, parent) {}
  MoviesWidget(int focusedRow, int focusedColumn, int row, vireo::ItemScrollController* scrollController,
               const QString& title, const QList<Poster>& posters, QColor color, QWidget* parent = nullptr)
      : skin::GenreRow(skinParams(), title, posters, focusedRow, focusedColumn, row, scrollController, color, parent) {}
};

}  // namespace Brisolt
