/*
 * Gathers what the shared skin code needs to draw Halvex into one parameter set, and creates the
 * states behind the Halvex screens. skinParams() builds the set through makeParams() on its first
 * call and hands out the same constant object from then on. The carousel reads it from there, and
 * so does serieFlags() each time a Serie creates its state.
 */
#include "Halvex/Screens/skin.h"

#include "Halvex/Screens/movies_detail.h"
#include "Halvex/Screens/slide_widget.h"
#include "Brisolt/Screens/skin.h"
#include "model/continue_watching.h"
#include "skin/skin_binding.h"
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
  b.rightIcons = {{QStringLiteral("barApps"), 0xe5c3, {}, vireo::IconSet::MaterialOutlined},  // apps grid
                  {QStringLiteral("barBookmark"), 0xe867, {}},                                // bookmark outline
                  {QStringLiteral("barAccount"), 0, QStringLiteral("assets/images/account.png")}};

  p.carouselGlow = QColor(0x21, 0x96, 0xF3, 77);  // blue at 30 %
  // The search column is set after this call, so 5 stands whatever the shared values put there.
  Brisolt::sharedValues(p);
  p.search.initialColumn = 5;

  skin::bindRoutes<Home, Movies, Series, Search, Serie, HalvexMovieDetailsScreen>(p.routes);
  // Channels open the Ostrel page, so this route is set by hand, after bindRoutes() has had its
  // turn at the same table.
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<Ostrel::ChannelDetailsScreen>(channel); };

  skin::bindViews<NavigationWidget, SlideWidget, SlideItemWidget, MoviesWidget, MovieWidget, MyBehavior>(p.views);
  return p;
}
}  // namespace

// The local static is built once, even with several threads calling, and the reference stays valid
// until the program ends. Nothing that makeParams() runs may call skinParams(), because entering a
// static's initialisation again from within itself is undefined.
const skin::SkinParams& skinParams() {
  static const skin::SkinParams params = makeParams();
  return params;
}

vireo::State* Home::createState() const { return new HomeState(); }
vireo::State* Movies::createState() const { return new MoviesState(); }
vireo::State* Series::createState() const { return new SeriesState(); }
vireo::State* Search::createState() const { return new SearchState(); }

// As the Brisolt series page.
SerieFlags serieFlags() {
  return Brisolt::serieFlagsOpening<Serie, HalvexMovieDetailsScreen>(skinParams().seriePage);
}

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Halvex
