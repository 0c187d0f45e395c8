#pragma once
// What a user sees of a scrolling list: whether one of its items lies whole in its view.
#include <gtest/gtest.h>

#include <QWidget>

#include <vireo/item_scroll.h>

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

}  // namespace testenv
