#pragma once
// The Korvane skin's values of the shared skin design.
#include <vireo/item_scroll.h>

#include "skin/genre_row.h"
#include "skin/grid_screen.h"
#include "skin/home_screen.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/search_screen.h"
#include "skin/skin_params.h"
#include "skin/slide_carousel.h"
#include "skin/slide_watch_button.h"

namespace Korvane {

const skin::SkinParams& skinParams();

// The Korvane skin's home screen, opened by the launcher with the service's colour.
class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color) : skin::HomeScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
};

// The Korvane poster tile.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent) {}
  MovieWidget(bool focused, const Poster& poster, QWidget* parent = nullptr)
      : skin::PosterTile(focused, poster, parent) {}
};

// The Korvane movies and series grids: the shared grid with the Korvane values.
class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Movies"); }
};

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Series"); }
};

class MoviesState : public skin::GridState {
  Q_OBJECT
};

class SeriesState : public skin::GridState {
  Q_OBJECT
};

// The scroll behaviour of the Korvane rows: the platform's, with nothing of its own.
class MyBehavior : public vireo::ScrollBehavior {};

// The Korvane genre row.
class MoviesWidget : public skin::GenreRow {
  Q_OBJECT
 public:
  MoviesWidget(QColor color, QWidget* parent = nullptr) : skin::GenreRow(skinParams(), color, parent) {}
  MoviesWidget(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn, int row,
               vireo::ItemScrollController* scrollController, QColor color, QWidget* parent = nullptr)
      : skin::GenreRow(skinParams(), title, posters, focusedRow, focusedColumn, row, scrollController, color, parent) {}
};

// The Korvane top bar: "Home", "TV Shows", "Movies" and the search pill at column 4.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(skinParams(), focusedRow, focusedColumn, page, color, parent) {}
};

// Korvane search: the shared search with the Korvane values.
class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color) : skin::SearchScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
};

// The Korvane carousel and its page: the slide's picture, 16 px in from the page's sides,
// under a dark shade, with a "Watch" button at the lower left.
class SlideWidget : public skin::SlideWidget {
  Q_OBJECT
 public:
  SlideWidget(QColor color, QWidget* parent = nullptr) : skin::SlideWidget(skinParams(), color, parent) {}
  SlideWidget(vireo::CarouselController* carouselController, int focusedRow, int slideIndex, const QList<Slide>& slides,
              std::function<void(int)> onPageChanged, QColor color, QWidget* parent = nullptr)
      : skin::SlideWidget(skinParams(), carouselController, focusedRow, slideIndex, slides, std::move(onPageChanged),
                          color, parent) {}
};

using WatchButton = skin::SlideWatchButton;

class SlideItemWidget : public skin::WatchSlidePage {
  Q_OBJECT
 public:
  explicit SlideItemWidget(QWidget* parent = nullptr) : skin::WatchSlidePage(skinParams(), {16, 18, 85, false}, parent) {}
  SlideItemWidget(const Slide& slide, QWidget* parent = nullptr) : SlideItemWidget(parent) { setSlide(slide); }
};

}  // namespace Korvane
