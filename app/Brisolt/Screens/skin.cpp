/*
 * Builds the one parameter set that the Brisolt screens and widgets read. makeParams() starts from
 * the defaults, lays sharedValues() over them, then adds what is Brisolt's own: names, top bar,
 * routes and view types. skinParams() runs that on its first call and afterwards returns the same
 * object, and serieFlags() takes the series page's look from it. The createState() definitions
 * then give each screen its state.
 */
#include "Brisolt/Screens/skin.h"

#include <QColor>

#include "Brisolt/Screens/Details/movie_detail_screen.h"
#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Brisolt/Screens/slide_widget.h"
#include "model/continue_watching.h"
#include "skin/skin_binding.h"
#include "skin/style.h"

namespace Brisolt {

// Writes only the fields named here and leaves the rest of `p` as it came. A caller's own values
// must be set after this call, as makeParams() does, or these would overwrite them.
void sharedValues(skin::SkinParams& p) {
  p.homeInitialColumn = 1;
  p.moviesInitialColumn = 3;
  p.seriesInitialColumn = 2;
  p.refusedKeysRebuild = false;
  p.fontUnit = skin::FontUnit::Pixels;
  // The genre title is 30 high with 5 below it; the list is as tall as a focused tile's glow.
  p.rows.genreTitleHeight = 35;
  p.rows.cwShadePanelOnly = true;
  p.grid.rowHeight = 150;
  p.grid.rowScrollCurve = vireo::Curve{0.2, 0.0, 0.0, 1.0};
  p.grid.tryAgainUpColumn = 0;
  p.grid.posterTraceEveryKey = false;
  // Only the series grid's genre button answers anywhere in its box.
  p.grid.moviesGenreTapsOnContentOnly = true;
  p.search.downReachesTryAgain = true;
  p.search.resultsInColumn = true;
  p.search.fieldTakesRest = true;
  p.carousel.glowAroundClearSides = true;
  // The series page as its description draws it; its sizes are given in points.
  skin::SeriePageLook& s = p.seriePage;
  s.chipHeight = 35;
  s.chipRadius = 5;
  s.chipRestWhite = 30;
  s.chipRestBorder = 2;
  s.chipRestBorderWhite = 30;
  s.rowInset = 50;
  s.episodeCard = QSize(250, 150);
  s.episodeVeilBlack = 54;
  s.episodeFocusBorder = 2;
  s.episodeTitlePx = skin::pt(11);
  s.episodeTitleWeight = QFont::Black;
  s.episodeTextPx = skin::pt(7);
  s.episodeTextWhite = 100;
  s.episodeTextLineHeight = 1.4;
  s.starPx = 15;
  s.buttonRestWhite = 30;
  s.rowTitlePx = skin::pt(13);
  s.rowTitleWeight = QFont::Black;
  s.rowTitleRestWhite = 70;
  s.chipTextWeight = QFont::Black;
  s.chipGlowPercent = 90;
  s.chipGlowBlur = 10;
  s.episodeGlowPercent = 90;
  s.episodeGlowBlur = 5;
  skin::DetailHeaderLook& h = s.header;
  // `h` refers into `s`, and `s` into `p`, so these lines write to p.seriePage.header itself.
  h.posterRadius = 5;
  h.gaps = {15, 10, 10, 10};
  h.titlePx = skin::pt(22);
  h.titleWeight = QFont::Black;
  h.ratingPx = skin::pt(13);
  h.ratingWeight = QFont::Normal;
  h.starGap = 10;
  h.imdbPx = skin::pt(11);
  h.badgeFill = QColor(0xff, 0xab, 0x40);  // orange accent
  h.badgeText = Qt::white;
  h.badgePx = skin::pt(11);
  h.badgeWeight = QFont::Normal;
  h.factsPx = skin::pt(13);
  h.factsWeight = QFont::Black;
  h.descriptionPx = skin::pt(11);
  h.descriptionWhite = 60;
  h.descriptionLineHeight = 1.5;
  h.descriptionMaxHeight = 0;
  h.button.height = 35;
  h.button.radius = 5;
  h.button.border = 0.3;
  h.button.labelPx = skin::pt(11);
  h.button.labelWeight = QFont::Normal;
}

namespace {
skin::SkinParams makeParams() {
  skin::SkinParams p;
  sharedValues(p);
  p.name = QStringLiteral("Brisolt");
  p.serviceName = QStringLiteral("Brisolt Tamrik");
  p.continueWatching = skin::ContinueWatchingList::of<ContinueWatchingBrisolt>();
  p.bar.logoAsset = QStringLiteral("assets/images/Tamrik.png");
  p.bar.logoHeight = 60;
  // The first number is the pill's column and agrees with the initial columns in sharedValues():
  // Home 1, Series 2, Movies 3.
  p.bar.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("Shows"), 15, skin::BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
  };
  p.bar.searchColumn = 5;  // column 4 stays empty
  p.bar.searchIconPx = 20;
  p.bar.backgroundBehindRowOnly = true;
  // Alpha runs to 255, and 77 / 255 is about 0.30.
  p.carouselGlow = QColor(0x21, 0x96, 0xF3, 77);  // blue at 30 %
  p.search.initialColumn = 4;
  p.channelsRowTitle = QStringLiteral("TV channels");

  // The types are matched by position: Movies stands before Series here, the reverse of their
  // order in the bar.
  skin::bindRoutes<Home, Movies, Series, Search, Serie, MovieDetailScreen>(p.routes);
  // Enter and a tap on a channel both open the Brisolt TV page.
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<TVDetailScreen>(channel); };

  skin::bindViews<NavigationWidget, SlideWidget, SlideItemWidget, MoviesWidget, MovieWidget, MyBehavior>(p.views);
  return p;
}
}  // namespace

// The static is built once, on the first call, and lives until the program ends. makeParams() must
// not reach this function, not even through serieFlags(): entering a static's initialisation again
// from within it is undefined.
const skin::SkinParams& skinParams() {
  static const skin::SkinParams params = makeParams();
  return params;
}

SerieFlags serieFlags() { return serieFlagsOpening<Serie, MovieDetailScreen>(skinParams().seriePage); }


// Defined outside the class because the header declares Home before HomeState.
vireo::State* Home::createState() const { return new HomeState(); }

vireo::State* Search::createState() const { return new SearchState(); }

vireo::State* Movies::createState() const { return new MoviesState(); }

vireo::State* Series::createState() const { return new SeriesState(); }

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Brisolt
