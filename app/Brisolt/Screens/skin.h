#pragma once
// The Brisolt skin's values of the shared skin design. Halvex and Quorrin are written as
// their differences from these.
#include <vireo/item_scroll.h>

#include "details/serie.h"
#include "skin/genre_row.h"
#include "skin/grid_screen.h"
#include "skin/home_screen.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/search_screen.h"
#include "skin/skin_params.h"

namespace Brisolt {

const skin::SkinParams& skinParams();
// The values Halvex and Quorrin keep from Brisolt: the initial columns, pixel fonts, the
// genre title, the grid's rows and their scroll, the ways to "Try again" and the series
// page's looks.
void sharedValues(skin::SkinParams& p);
// The series page's values: the episode is the one OK picks, Back pops, absent facts read "null".
SerieFlags serieFlags();
// The same values for a skin whose series page is `SeriePage` and movie page `MoviePage`,
// drawn with `look`.
template <class SeriePage, class MoviePage>
SerieFlags serieFlagsOpening(const skin::SeriePageLook& look) {
  SerieFlags f = SerieFlags::selectOnOk([](QColor c, const Poster& p) { return vireo::make<SeriePage>(c, p); },
                                        [](QColor, const Poster& p) { return vireo::make<MoviePage>(p); });
  f.absentFact = QStringLiteral("null");
  f.look = look;
  return f;
}

// The Brisolt poster tile: 110 x 180 with a 5 px margin around a blue-grey card, a white
// 2 px border and a 90 % white glow while focused, the picture inside that border and cut
// at radius 5, and the sublabel badge.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent, skin::TileLook::framed()) {}
  MovieWidget(bool focused, const Poster& poster, QWidget* parent = nullptr)
      : skin::PosterTile(focused, poster, parent, skin::TileLook::framed()) {}
};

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

// The Brisolt top bar: "Home", "Shows", "Movies", column 4 empty and the search pill at 5.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(skinParams(), focusedRow, focusedColumn, page, color, parent) {}
};

// The Brisolt skin's home screen, opened by the launcher with the service's colour.
class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color) : skin::HomeScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
};

// The Brisolt movies and series grids: the shared grid with the Brisolt values.
class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Movies"); }
};

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Series"); }
};

class MoviesState : public skin::GridState {
  Q_OBJECT
};

class SeriesState : public skin::GridState {
  Q_OBJECT
};

// Brisolt search: the shared search with the Brisolt values.
class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color) : skin::SearchScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
};

// The Brisolt series page: the shared series page with the Brisolt flags.
class Serie : public ::Serie {
 public:
  Serie(QColor color, Poster poster) : ::Serie(color, std::move(poster)) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Serie"); }
};

}  // namespace Brisolt
