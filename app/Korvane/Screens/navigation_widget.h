#pragma once
#include "Korvane/Screens/skin.h"
#include "skin/nav_bar.h"

namespace Korvane {

// The Korvane top bar: "Home", "TV Shows", "Movies" and the search pill at column 4.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(skinParams(), focusedRow, focusedColumn, page, color, parent) {}
};

}  // namespace Korvane
