#pragma once
// What a user sees of a scrolling list: whether one of its items lies whole in its view,
// whether a grid shows from its first row, and which list a wheel turn over a tile moves.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>

#include <vireo/grid_list.h>
#include <vireo/item_scroll.h>

#include "test_env.h"

namespace testenv {

inline ::testing::AssertionResult wholeInView(const vireo::ItemList* list, int index) {
  const QWidget* item = list->itemWidget(index);
  // Far out of view, an item has no widget at all.
  if (!item) return ::testing::AssertionFailure() << "item " << index << " is not built";
  const QRect at(item->mapTo(list, QPoint()), item->size());
  if (list->rect().contains(at)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "item " << index << " at " << at.top() << ".." << at.bottom() << " in a view "
                                       << list->height() << " high";
}

// The grid stands at its start: its rows at 0, the first row and its first tile whole in view.
inline ::testing::AssertionResult showsItsFirstRow(const vireo::GridList* grid) {
  const vireo::ItemList* rows = grid->rowsList();
  if (rows->offset() != 0.0) return ::testing::AssertionFailure() << "the rows stand at " << rows->offset();
  if (::testing::AssertionResult row = wholeInView(rows, 0); !row) return row << " (row 0)";
  if (::testing::AssertionResult tile = wholeInView(grid->rowList(0), 0); !tile) return tile << " (its first tile)";
  return ::testing::AssertionSuccess();
}

// Turns the wheel two notches down, as the window brings it, over the second tile of `row`,
// a row inside the list of rows `rows`: the rows move by the turn (or to their end), the
// row under the pointer stays.
inline ::testing::AssertionResult aTurnDownOverATileScrollsTheRows(vireo::ItemList* rows, vireo::ItemList* row) {
  QWidget* tile = row ? row->itemWidget(1) : nullptr;
  if (!tile || !tile->isVisible()) return ::testing::AssertionFailure() << "the row shows no second tile";
  const double rowsFrom = rows->offset();
  const double rowFrom = row->offset();
  if (rows->maxOffset() <= rowsFrom) return ::testing::AssertionFailure() << "the rows have nothing below to show";
  wheelThroughWindow(tile, tile->rect().center(), QPoint(0, -240));
  const double expected = std::min(rowsFrom + 240, rows->maxOffset());
  if (rows->offset() != expected)
    return ::testing::AssertionFailure() << "the rows stand at " << rows->offset() << ", not " << expected;
  if (row->offset() != rowFrom)
    return ::testing::AssertionFailure() << "the row moved from " << rowFrom << " to " << row->offset();
  return ::testing::AssertionSuccess();
}

}  // namespace testenv
