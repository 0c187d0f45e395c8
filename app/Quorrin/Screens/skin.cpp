/*
 * Builds the Quorrin skin values once, on top of values shared with Brisolt, and creates the
 * states of the Quorrin screens. skinParams() runs makeParams() on its first call and returns the
 * same object from then on. The series page follows Brisolt's flags, given Quorrin's own page
 * classes and look.
 */
#include "Quorrin/Screens/skin.h"

#include "Brisolt/Screens/skin.h"
#include "model/continue_watching.h"
#include "skin/skin_binding.h"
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
  // b refers to the bar inside p, so these lines write straight into the result.
  b.logoAsset = QStringLiteral("assets/images/quorrinLogo.webp");
  b.logoHeight = 60;
  b.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("Shows"), 15, skin::BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
  };
  b.searchColumn = 5;
  b.backgroundBehindRowOnly = true;

  p.carouselGlow = QColor(0xF4, 0x43, 0x36, 77);  // red at 30 %
  // Order matters here: the search column and the description width set next are Quorrin's own and
  // must come after this call, or a shared value could overwrite them.
  Brisolt::sharedValues(p);
  p.search.initialColumn = 4;
  // Leaves the optional width empty, so the movie page gets no value for it.
  p.moviePage.descriptionMaxWidth.reset();

  skin::bindRoutes<Home, Movies, Series, Search, Serie, MovieDetailsScreen>(p.routes);
  // Quorrin has no channel page of its own: its channels open Brisolt's.
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<Brisolt::TVDetailScreen>(channel); };

  skin::bindViews<NavigationWidget, SlideWidget, SlideItemWidget, MoviesWidget, MovieWidget, MyBehavior>(p.views);
  return p;
}
}  // namespace

// The static is built on the first call and never replaced, so the returned reference stays good
// while the program runs.
const skin::SkinParams& skinParams() {
  static const skin::SkinParams params = makeParams();
  return params;
}

vireo::State* Home::createState() const { return new HomeState(); }
vireo::State* Movies::createState() const { return new MoviesState(); }
vireo::State* Series::createState() const { return new SeriesState(); }
vireo::State* Search::createState() const { return new SearchState(); }

// As the Brisolt series page.
SerieFlags serieFlags() { return Brisolt::serieFlagsOpening<Serie, MovieDetailsScreen>(skinParams().seriePage); }

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Quorrin
