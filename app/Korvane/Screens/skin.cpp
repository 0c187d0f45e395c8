/*
 * Builds the one set of values that turns the shared skin screens into this skin: bar, start
 * columns, routes and view types. Screens and views read it through skinParams(), and the routes
 * in turn make those screens when they are called.
 */
#include "Korvane/Screens/skin.h"

#include <QColor>

#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "model/continue_watching.h"
#include "skin/skin_binding.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "details/channel_detail.h"

namespace Korvane {

namespace {
// Must not reach skinParams(), not even by constructing a Home or Movies here, because that would
// re-enter the static's initialisation. The route lambdas below make their screens later, when
// they are called.
skin::SkinParams makeParams() {
  skin::SkinParams p;
  p.name = QStringLiteral("Korvane");
  p.serviceName = QStringLiteral("Korvane");
  p.continueWatching = skin::ContinueWatchingList::of<ContinueWatchingKorvane>();
  p.bar.logoAsset = QStringLiteral("assets/images/KorvaneLogo1.png");
  p.bar.logoHeight = 60;
  p.bar.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("TV Shows"), 15, skin::BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
  };
  p.bar.searchColumn = 4;
  p.bar.searchIconPx = 20;
  p.carouselGlow = QColor(255, 0, 0, 77);  // red at 30 %
  // These match the pill columns above: Home 1, TV Shows 2, Movies 3. Renumbering a pill means
  // changing its start column too.
  p.homeInitialColumn = 1;
  p.moviesInitialColumn = 3;
  p.seriesInitialColumn = 2;
  p.refusedKeysRebuild = true;

  skin::bindRoutes<Home, Movies, Series, Search, Serie, MovieDetailScreen>(p.routes);
  p.routes.relatedTitle = [](QColor c, const Poster& poster) { return vireo::make<Movie>(c, poster); };
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<Ostrel::ChannelDetailsScreen>(channel); };
  // A tapped channel tile opens the classic channel page; Enter opens the channel target.
  p.routes.channelTap = [](const Channel& channel) { return vireo::make<ChannelDetail>(channel); };

  skin::bindViews<NavigationWidget, SlideWidget, SlideItemWidget, MoviesWidget, MovieWidget, MyBehavior>(p.views);
  return p;
}
}  // namespace

const skin::SkinParams& skinParams() {
  // Built on the first call and kept until the program ends, so screens may hold the reference.
  static const skin::SkinParams params = makeParams();
  return params;
}


vireo::State* Home::createState() const { return new HomeState(); }

vireo::State* Search::createState() const { return new SearchState(); }

vireo::State* Movies::createState() const { return new MoviesState(); }

vireo::State* Series::createState() const { return new SeriesState(); }

}  // namespace Korvane
