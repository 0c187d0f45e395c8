#pragma once
#include "Ostrel/Screens/skin.h"
#include "skin/nav_bar.h"

namespace Ostrel {

// The Ostrel top bar: "Home", "Web-Series", "Movies", "Live TV" and the search pill at 5.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(skinParams(), focusedRow, focusedColumn, page, color, parent) {}
};

}  // namespace Ostrel
