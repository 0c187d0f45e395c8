/*
 * Fills one set of skin values for Ostrel, keeps it for the life of the program and creates the
 * states of the Ostrel screens. The first call to skinParams() runs makeParams(), which sets the
 * plain values and then binds the Ostrel classes as routes and views; later calls return the same
 * object. A series page also takes flags from serieFlags(), which combine those values with
 * openers for Ostrel's own pages.
 */
#include "Ostrel/Screens/skin.h"

#include "Ostrel/Screens/channel_details_screen.h"
#include "Ostrel/Screens/channels.h"
#include "skin/skin_binding.h"
#include "skin/style.h"

namespace Ostrel {

namespace {

// The rows scroll as the platform's lists do.
class MyBehavior : public vireo::ScrollBehavior {};

// Must not reach skinParams() while it runs, since that would re-enter the initialisation of the
// static that is waiting for this result. The two route lambdas below are only stored here, so the
// pages they make may use it.
skin::SkinParams makeParams() {
  skin::SkinParams p;
  p.name = QStringLiteral("Ostrel");
  p.serviceName = QStringLiteral("Ostrel");
  p.continueWatching = skin::ContinueWatchingList::of<ContinueWatchingOstrel>();
  p.bar.logoAsset = QStringLiteral("assets/images/ostrel.jpeg");
  p.bar.logoHeight = 60;
  // The first number of a pill is its column, and the initial columns below repeat it: 1 for Home,
  // 2 for Series, 3 for Movies. Moving a pill means changing its initial column too.
  p.bar.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("Web-Series"), 15, skin::BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
      {4, QStringLiteral("Live TV"), 15, skin::BarTarget::Extra},
  };
  p.bar.searchColumn = 5;
  p.bar.searchIconPx = 20;
  p.carouselGlow = QColor(255, 0, 0, 77);  // red at 30 %
  p.homeInitialColumn = 1;
  p.moviesInitialColumn = 3;
  p.seriesInitialColumn = 2;
  p.refusedKeysRebuild = false;
  p.panelFontUnit = skin::FontUnit::Pixels;
  p.grid.rowHeight = 190;  // the tile and 10 px
  p.grid.tryAgainUpColumn = 0;
  p.grid.filterActionsWhileTryAgain = true;
  p.grid.filterLeft = 45;
  p.grid.moviesGenreTapsOnContentOnly = true;
  p.search.initialColumn = 4;
  p.search.downReachesTryAgain = false;
  p.search.resultsInColumn = true;
  p.carousel.glowAroundClearSides = true;
  // The series page as its description draws it (sizes in points); its chips keep the
  // shared page's radius and resting look.
  skin::SeriePageLook& s = p.seriePage;
  s.chipHeight = 40;
  s.episodeCard = QSize(250, 150);
  s.episodeVeilBlack = 54;
  s.episodeFocusBorder = 2;
  s.episodeTitlePx = skin::pt(11);
  s.episodeTitleWeight = QFont::Bold;
  s.episodeTextPx = skin::pt(7);
  s.episodePlaceholder = QStringLiteral("assets/images/user_placeholder.png");
  s.starPx = 15;
  s.buttonRestWhite = 30;
  s.rowTitlePx = skin::pt(13);
  s.rowTitleWeight = QFont::Bold;
  s.rowTitleRestWhite = 70;
  // Its header: what its description gives; the rest as the shared page's.
  skin::DetailHeaderLook& h = s.header;
  h.posterRadius = 5;
  h.titlePx = skin::pt(22);
  h.titleWeight = QFont::Black;
  h.badgeFill = QColor(0xff, 0x98, 0x00);  // orange
  h.descriptionPx = skin::pt(11);
  h.descriptionWhite = 60;
  h.descriptionLineHeight = 1.5;
  h.descriptionMaxHeight = 0;

  // The classes are told apart by position alone. Movies and Series have the same constructor
  // shape, so take care not to swap them.
  skin::bindRoutes<Home, Movies, Series, Search, Serie, MovieDetailsScreen>(p.routes);
  p.routes.extra = [](QColor) { return vireo::make<Channels>(); };
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<ChannelDetailsScreen>(channel); };

  skin::bindViews<NavigationWidget, SlideWidget, SlideItemWidget, MoviesWidget, MovieWidget, MyBehavior>(p.views);
  return p;
}

}  // namespace

const skin::SkinParams& skinParams() {
  static const skin::SkinParams params = makeParams();
  return params;
}


vireo::State* Home::createState() const { return new HomeState(); }

vireo::State* Search::createState() const { return new SearchState(); }

vireo::State* Movies::createState() const { return new MoviesState(); }

vireo::State* Series::createState() const { return new SeriesState(); }

SerieFlags serieFlags() {
  // The movie opener drops the colour it is given, because MovieDetailsScreen is built from the
  // poster alone.
  SerieFlags f = SerieFlags::selectOnOk([](QColor c, const Poster& p) { return vireo::make<Serie>(c, p); },
                                        [](QColor, const Poster& p) { return vireo::make<MovieDetailsScreen>(p); });
  f.look = skinParams().seriePage;
  return f;
}

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Ostrel
