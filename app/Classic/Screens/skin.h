#pragma once
// The classic browse screens (home, search, movies and series grids) run the skins' key
// tables with these values: a bar of eight columns whose tabs are "Search" 0, "Home" 1,
// "Movie" 2 and "Shows" 3 (6 the settings, 7 the account), grids of 8 posters a row, and
// a search that sends every edit.
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "Classic/Screens/grid.h"
#include "skin/nav_bar.h"
#include "skin/skin_params.h"

// The scroll behaviour of the classic lists: the plain default.
class MyBehavior : public vireo::ScrollBehavior {};

namespace classic {

const skin::SkinParams& skinParams();

}  // namespace classic

// The classic top bar: the shared bar with the classic values, its tabs named by column.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(classic::skinParams(), focusedRow, focusedColumn, page, color, parent) {}
  QString tabText(int tab) const { return pill(tab) ? pill(tab)->text() : QString(); }
  bool tabFocused(int tab) const { return pill(tab) && pill(tab)->isFocusedLook(); }
  void tapTab(int tab) {
    if (pill(tab)) tapPill(tab);
  }
};

// The classic grids: the shared grid with the classic values, twins that differ in what
// they open. Movies opens the classic movie page, and `Login` from the bar's last column;
// Series the classic series page, and from that column `Profile` when a user is logged
// in, else `Login`, which it reads at the start and whenever it comes back to the front.
class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(classic::skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Movies"); }
};

class MoviesState : public ClassicGridState {
  Q_OBJECT
 public:
  void _goToProfile() override;
};

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(classic::skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Series"); }
};

class SeriesState : public ClassicGridState {
  Q_OBJECT
 public:
  bool logged = false;
  void getLogged();
  void _goToProfile() override;
  int loggedReads() const { return loggedReads_; }

 protected:
  void initState() override;
  void onResume() override;

 private:
  int loggedReads_ = 0;
};
