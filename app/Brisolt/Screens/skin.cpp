#include "Brisolt/Screens/skin.h"

#include "Brisolt/Screens/Details/movie_detail_screen.h"
#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Brisolt/Screens/home.h"
#include "Brisolt/Screens/movie_widget.h"
#include "Brisolt/Screens/movies.h"
#include "Brisolt/Screens/movies_widget.h"
#include "Brisolt/Screens/navigation_widget.h"
#include "Brisolt/Screens/search.h"
#include "Brisolt/Screens/serie.h"
#include "Brisolt/Screens/slide_widget.h"
#include "model/continue_watching.h"

namespace Brisolt {

namespace {
skin::SkinParams makeParams() {
  skin::SkinParams p;
  p.name = QStringLiteral("Brisolt");
  p.serviceName = QStringLiteral("Brisolt Tamrik");
  p.continueWatching = skin::ContinueWatchingList::of<ContinueWatchingBrisolt>();
  p.fontUnit = skin::FontUnit::Pixels;
  p.bar.logoAsset = QStringLiteral("assets/images/Tamrik.png");
  p.bar.logoHeight = 60;
  p.bar.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("Shows"), 15, skin::BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
  };
  p.bar.searchColumn = 5;  // column 4 stays empty
  p.bar.searchIconPx = 20;
  p.carouselGlow = QColor(0x21, 0x96, 0xF3, 77);  // blue at 30 %
  // The genre title is 30 high with 5 below it; the list is as tall as a focused tile's glow.
  p.rows.genreTitleHeight = 35;
  p.homeInitialColumn = 1;
  p.moviesInitialColumn = 3;
  p.seriesInitialColumn = 2;
  p.refusedKeysRebuild = false;
  p.grid.rowHeight = 150;
  p.grid.rowScrollCurve = vireo::Curve{0.2, 0.0, 0.0, 1.0};
  p.grid.tryAgainUpColumn = 0;
  p.search.initialColumn = 4;
  p.search.downReachesTryAgain = true;
  p.channelsRowTitle = QStringLiteral("TV channels");

  p.routes.home = [](QColor c) { return vireo::make<Home>(c); };
  p.routes.movies = [](QColor c) { return vireo::make<Movies>(c); };
  p.routes.series = [](QColor c) { return vireo::make<Series>(c); };
  p.routes.search = [](QColor c) { return vireo::make<Search>(c); };
  p.routes.seriesDetail = [](QColor c, const Poster& poster) { return vireo::make<Serie>(c, poster); };
  p.routes.movieDetail = [](const Poster& poster) { return vireo::make<MovieDetailScreen>(poster); };
  // Enter and a tap on a channel both open the Brisolt TV page.
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<TVDetailScreen>(channel); };

  p.views.bar = [](QWidget* parent, int page, QColor color) -> skin::NavBar* {
    return new NavigationWidget(-2, 1, page, color, parent);
  };
  p.views.carousel = [](QWidget* parent, QColor color) -> skin::SlideWidget* { return new SlideWidget(color, parent); };
  p.views.slidePage = [](QWidget* parent) -> skin::SlidePage* { return new SlideItemWidget(parent); };
  p.views.genreRow = [](QWidget* parent, QColor color) -> skin::GenreRow* { return new MoviesWidget(color, parent); };
  p.views.posterTile = [](QWidget* parent) -> skin::PosterTile* { return new MovieWidget(parent); };
  p.views.scrollBehavior = [] { return std::make_shared<const MyBehavior>(); };
  return p;
}
}  // namespace

const skin::SkinParams& skinParams() {
  static const skin::SkinParams params = makeParams();
  return params;
}

SerieFlags serieFlags() {
  SerieFlags f = SerieFlags::selectOnOk([](QColor c, const Poster& poster) { return vireo::make<Serie>(c, poster); },
                                        [](QColor, const Poster& poster) { return vireo::make<MovieDetailScreen>(poster); });
  f.absentFact = QStringLiteral("null");
  return f;
}

}  // namespace Brisolt
