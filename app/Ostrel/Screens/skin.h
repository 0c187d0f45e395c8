#pragma once
// The Ostrel skin's values of the shared skin design.
#include <vireo/item_scroll.h>

#include "details/serie.h"
#include "skin/genre_row.h"
#include "skin/grid_screen.h"
#include "skin/home_screen.h"
#include "skin/movie_details_page.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/search_screen.h"
#include "skin/skin_params.h"
#include "skin/slide_carousel.h"
#include "skin/slide_watch_button.h"

namespace Ostrel {

const skin::SkinParams& skinParams();

// The Ostrel genre row and poster tile.
class MoviesWidget : public skin::GenreRow {
  Q_OBJECT
 public:
  MoviesWidget(QColor color, QWidget* parent = nullptr) : skin::GenreRow(skinParams(), color, parent) {}
  MoviesWidget(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn, int row,
               vireo::ItemScrollController* scrollController, QColor color, QWidget* parent = nullptr)
      : skin::GenreRow(skinParams(), title, posters, focusedRow, focusedColumn, row, scrollController, color, parent) {}
};

// The Ostrel tile: the picture cut at radius 5, the focused card's border over its edge.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  static constexpr skin::TileLook kLook{5, false};
  explicit MovieWidget(QWidget* parent = nullptr) : skin::PosterTile(parent, kLook) {}
  MovieWidget(bool focused, const Poster& poster, QWidget* parent = nullptr)
      : skin::PosterTile(focused, poster, parent, kLook) {}
};

// The Ostrel top bar: "Home", "Web-Series", "Movies", "Live TV" and the search pill at 5.
class NavigationWidget : public skin::NavBar {
  Q_OBJECT
 public:
  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr)
      : skin::NavBar(skinParams(), focusedRow, focusedColumn, page, color, parent) {}
};

// The Ostrel carousel and its page: the slide's picture, 48 px in from the page's sides,
// under a shade, with a "Watch" box at the lower left that also shows the slide's title.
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
  explicit SlideItemWidget(QWidget* parent = nullptr) : skin::WatchSlidePage(skinParams(), {48, 0, 60, true}, parent) {}
  SlideItemWidget(const Slide& slide, QWidget* parent = nullptr) : SlideItemWidget(parent) { setSlide(slide); }
};

// The Ostrel skin's home screen, opened by the launcher with the service's colour.
class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color) : skin::HomeScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
};

// The Ostrel movies and series grids: the shared grid with the Ostrel values.
class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Movies"); }
};

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Series"); }
};

class MoviesState : public skin::GridState {
  Q_OBJECT
};

class SeriesState : public skin::GridState {
  Q_OBJECT
};

// Ostrel search: the shared search with the Ostrel values.
class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color) : skin::SearchScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
};

// The Ostrel series page: the shared series page, where the episode played is the one OK
// was pressed on (moving the focus alone chooses nothing); related titles open Ostrel's
// own pages.
class Serie : public ::Serie {
 public:
  Serie(QColor color, Poster poster) : ::Serie(color, std::move(poster)) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Serie"); }
};

// The flags it runs its state with.
SerieFlags serieFlags();

// The Ostrel skin's movie page: the page it shares with Quorrin.
class MovieDetailsScreen : public skin::MovieDetailsPage {
 public:
  explicit MovieDetailsScreen(Poster poster) : skin::MovieDetailsPage(std::move(poster), skinParams().moviePage) {}
  QString typeName() const override { return QStringLiteral("Ostrel::MovieDetailsScreen"); }
};

}  // namespace Ostrel
