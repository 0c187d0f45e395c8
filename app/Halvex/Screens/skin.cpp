#include "Halvex/Screens/skin.h"

#include "Halvex/Screens/movies_detail.h"
#include "Halvex/Screens/slide_widget.h"
#include "model/continue_watching.h"
#include "Ostrel/Screens/channel_details_screen.h"

namespace Halvex {

namespace {
skin::SkinParams makeParams() {
  skin::SkinParams p;
  p.name = QStringLiteral("Halvex");
  p.serviceName = QStringLiteral("Halvex Video");
  p.continueWatching = skin::ContinueWatchingList::of<ContinueWatchingHalvexVideo>();

  auto& b = p.bar;
  b.logoAsset = QStringLiteral("assets/images/halvexvideologo.png");
  b.logoHeight = 25;
  b.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("Tv Shows"), 15, skin::BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
  };
  b.searchColumn = 4;
  b.sideMargin = 50;
  b.topMargin = 15;
  b.bottomMargin = 15;
  b.shownTop = -5;
  b.diagonalBackground = true;
  b.background = {Qt::black, QColor(25, 131, 219)};
  skin::BarSlot slot;
  slot.gapBefore = 10;
  slot.width = 80;
  slot.wideHeightShare = 0.07;
  slot.narrowHeightShare = 0.4;
  slot.radius = 10;
  slot.top = QColor(26, 95, 169);
  slot.bottom = QColor(53, 70, 85);
  slot.asset = QStringLiteral("assets/images/halvexlogo.png");
  slot.assetHeight = 30;
  slot.assetTint = Qt::white;
  b.slot = slot;
  b.rightIcons = {{QStringLiteral("barApps"), 0xe5c3, {}},      // apps grid
                  {QStringLiteral("barBookmark"), 0xe867, {}},  // bookmark outline
                  {QStringLiteral("barAccount"), 0, QStringLiteral("assets/images/account.png")}};

  p.carouselGlow = QColor(0x21, 0x96, 0xF3, 77);  // blue at 30 %
  p.homeInitialColumn = 1;
  p.moviesInitialColumn = 3;
  p.seriesInitialColumn = 2;
  p.refusedKeysRebuild = false;
  p.fontUnit = skin::FontUnit::Pixels;
  p.rows.genreTitleHeight = 35;
  p.grid.rowHeight = 150;
  p.grid.rowScrollCurve = vireo::Curve{0.2, 0.0, 0.0, 1.0};
  p.grid.tryAgainUpColumn = 0;
  p.search.initialColumn = 5;
  p.search.downReachesTryAgain = true;

  p.routes.home = [](QColor c) { return vireo::make<Home>(c); };
  p.routes.movies = [](QColor c) { return vireo::make<Movies>(c); };
  p.routes.series = [](QColor c) { return vireo::make<Series>(c); };
  p.routes.search = [](QColor c) { return vireo::make<Search>(c); };
  p.routes.seriesDetail = [](QColor c, const Poster& poster) { return vireo::make<Serie>(c, poster); };
  p.routes.movieDetail = [](const Poster& poster) { return vireo::make<HalvexMovieDetailsScreen>(poster); };
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<Ostrel::ChannelDetailsScreen>(channel); };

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
                                        [](QColor, const Poster& p) { return vireo::make<HalvexMovieDetailsScreen>(p); });
  f.absentFact = QStringLiteral("null");  // as the Brisolt series page
  return f;
}

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Halvex
