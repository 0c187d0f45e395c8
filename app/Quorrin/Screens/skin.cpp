#include "Quorrin/Screens/skin.h"

#include "model/continue_watching.h"
#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Quorrin/Screens/slide_widget.h"

namespace Quorrin {

namespace {
skin::SkinParams makeParams() {
  skin::SkinParams p;
  p.name = QStringLiteral("Quorrin");
  p.serviceName = QStringLiteral("Quorrin");
  p.continueWatching = skin::ContinueWatchingList::of<ContinueWatchingQuorrin>();

  // The Brisolt bar with the Quorrin logo.
  auto& b = p.bar;
  b.logoAsset = QStringLiteral("assets/images/quorrinLogo.webp");
  b.logoHeight = 60;
  b.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("Shows"), 15, skin::BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
  };
  b.searchColumn = 5;

  p.carouselGlow = QColor(0xF4, 0x43, 0x36, 77);  // red at 30 %
  p.homeInitialColumn = 1;
  p.moviesInitialColumn = 3;
  p.seriesInitialColumn = 2;
  p.refusedKeysRebuild = false;
  p.fontUnit = skin::FontUnit::Pixels;
  p.rows.genreTitleHeight = 35;
  p.grid.rowHeight = 150;
  p.grid.rowScrollCurve = vireo::Curve{0.2, 0.0, 0.0, 1.0};
  p.grid.tryAgainUpColumn = 0;
  p.search.initialColumn = 4;
  p.search.downReachesTryAgain = true;

  p.routes.home = [](QColor c) { return vireo::make<Home>(c); };
  p.routes.movies = [](QColor c) { return vireo::make<Movies>(c); };
  p.routes.series = [](QColor c) { return vireo::make<Series>(c); };
  p.routes.search = [](QColor c) { return vireo::make<Search>(c); };
  p.routes.seriesDetail = [](QColor c, const Poster& poster) { return vireo::make<Serie>(c, poster); };
  p.routes.movieDetail = [](const Poster& poster) { return vireo::make<MovieDetailsScreen>(poster); };
  // Quorrin has no channel page of its own: its channels open Brisolt's.
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<Brisolt::TVDetailScreen>(channel); };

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

vireo::State* Home::createState() const { return new HomeState(); }
vireo::State* Movies::createState() const { return new MoviesState(); }
vireo::State* Series::createState() const { return new SeriesState(); }
vireo::State* Search::createState() const { return new SearchState(); }

SerieFlags serieFlags() {
  SerieFlags f = SerieFlags::selectOnOk([](QColor c, const Poster& p) { return vireo::make<Serie>(c, p); },
                                        [](QColor, const Poster& p) { return vireo::make<MovieDetailsScreen>(p); });
  f.absentFact = QStringLiteral("null");  // as the Brisolt series page
  return f;
}

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Quorrin
