#pragma once
#include "Brisolt/Screens/skin.h"
#include "skin/nav_bar.h"

namespace Brisolt {

// The Brisolt top bar: "Home", "Shows", "Movies", column 4 empty and the search pill at 5.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(skinParams(), focusedRow, focusedColumn, page, color, parent) {}
};

}  // namespace Brisolt
