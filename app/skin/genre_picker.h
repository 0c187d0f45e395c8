#pragma once
// The grids' genre picker as the shared grids see it; the picker itself is the app's
// (injected through SkinViews). It keeps nothing: its caller hands in every value at each
// rebuild.
#include <QList>
#include <functional>

#include <vireo/item_scroll.h>

#include "model/poster.h"

class QWidget;

namespace skin {

class GenrePicker {
 public:
  virtual ~GenrePicker() = default;
  virtual QWidget* pickerWidget() = 0;
  virtual void setValues(std::function<void()> onClose, int focusedIndex, QList<Genre> items,
                         vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                         int selectedIndex, bool visible) = 0;
};

}  // namespace skin
