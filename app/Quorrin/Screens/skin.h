#pragma once
// The Quorrin skin: the shared skin design with the Quorrin values, under the Quorrin class
// names. Its slides are its own (slide_widget.h); its movie page is the one it shares with
// Ostrel (MovieDetailsScreen below).
#include <vireo/item_scroll.h>

#include "skin/genre_row.h"
#include "skin/grid_screen.h"
#include "skin/home_screen.h"
#include "skin/movie_details_page.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/search_screen.h"
#include "skin/skin_params.h"
#include "details/serie.h"

namespace Quorrin {

const skin::SkinParams& skinParams();

class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color) : skin::HomeScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Quorrin::Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
};

class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Quorrin::Movies"); }
};

class MoviesState : public skin::GridState {
  Q_OBJECT
};

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Quorrin::Series"); }
};

class SeriesState : public skin::GridState {
  Q_OBJECT
};

class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color) : skin::SearchScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Quorrin::Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
};

// The Quorrin series page: the shared series page on the select-on-OK flags, its related
// titles opening Quorrin's own pages.
class Serie : public ::Serie {
 public:
  using ::Serie::Serie;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Quorrin::Serie"); }
};

SerieFlags serieFlags();

// The Quorrin movie page, shared with Ostrel.
class MovieDetailsScreen : public skin::MovieDetailsPage {
 public:
  explicit MovieDetailsScreen(Poster poster) : skin::MovieDetailsPage(std::move(poster), skinParams().moviePage) {}
  QString typeName() const override { return QStringLiteral("Quorrin::MovieDetailsScreen"); }
};

// The Quorrin top bar: "Home", "Shows", "Movies" and search at column 5.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(skinParams(), focusedRow, focusedColumn, page, color, parent) {}
};

// The scroll behaviour of the Quorrin lists: the platform's, with nothing of its own.
class MyBehavior : public vireo::ScrollBehavior {};

class MoviesWidget : public skin::GenreRow {
  Q_OBJECT
 public:
  MoviesWidget(QColor color, QWidget* parent = nullptr) : skin::GenreRow(skinParams(), color, parent) {}
};

class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  // The Brisolt tile: the picture inside the focused card's border.
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent, skin::TileLook::framed()) {}
};

}  // namespace Quorrin
