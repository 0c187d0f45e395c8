/*
 * Supplies the values and factories with which the shared browse code runs as the classic skin,
 * and the states of its two grids. The parameters are filled once and handed to callers by
 * reference. Through the route and view functions the shared code can create classic screens and
 * widgets without knowing their types. The series grid also keeps a copy of a stored login flag,
 * which decides the page its account column opens; the movies grid opens the login page without
 * asking.
 */
#include "Classic/Screens/skin.h"

#include <QPointer>

#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "account/login.h"
#include "account/profile.h"
#include "details/channel_detail.h"
#include "skin/style.h"
#include "details/channels_widget.h"
#include "Classic/Screens/home.h"
#include "details/movies_widget.h"
#include "Classic/Screens/search.h"
#include "details/serie.h"
#include "Classic/Screens/slide_widget.h"

namespace classic {

namespace {

// A field that is not assigned here keeps whatever SkinParams itself gives it.
skin::SkinParams makeParams() {
  skin::SkinParams p;
  p.name = QStringLiteral("Classic");
  p.fontUnit = skin::FontUnit::Pixels;
  p.bar.logoAsset = QStringLiteral("assets/images/logo.png");
  p.bar.logoPreference = QStringLiteral("api_logo");
  p.bar.logoHeight = 50;
  p.bar.logoBoxWidth = 170;
  p.bar.logoGap = 50;
  p.bar.backArrow = false;
  p.bar.pillPadding = 16;
  p.bar.wholePillWidths = false;
  p.bar.brightOwnPill = true;
  p.bar.searchLabel = QStringLiteral("Search");
  p.bar.background = {skin::black(87), skin::black(54), Qt::transparent};
  p.bar.rightIcons = {};
  // The first number is the tab's column, so it has to agree with searchColumn and the three
  // initial columns below: 0 is the search, and Home, Movie and Shows start on 1, 2 and 3.
  p.bar.pills = {
      {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
      {2, QStringLiteral("Movie"), 15, skin::BarTarget::Movies},
      {3, QStringLiteral("Shows"), 15, skin::BarTarget::Series},
  };
  p.bar.searchColumn = 0;
  // Columns run from 0 to 7. The grid's profileColumn and the search's fieldLastColumn name the
  // same last column, so change them together.
  p.bar.highestColumn = 7;
  p.homeInitialColumn = 1;
  p.moviesInitialColumn = 2;
  p.seriesInitialColumn = 3;
  p.refusedKeysRebuild = true;
  p.panelFontUnit = skin::FontUnit::Pixels;
  p.home.tryAgainUpColumn = 0;
  p.home.barMovesWhileTryAgain = true;
  p.home.continueWatchingPosition = false;
  p.home.panelBelowHalf = 70;
  p.home.panelAboveHalf = 0;
  p.carouselBand.topAbove = 70;
  p.carousel = {1.0, false, 0};
  p.grid.tilesPerRow = 8;
  p.grid.rowHeight = 150;
  p.grid.rowScrollCurve = vireo::Curve{0.2, 0.0, 0.0, 1.0};
  p.grid.barLowestColumn = 0;
  p.grid.tryAgainUpColumn = 0;
  p.grid.filterActionsWhileTryAgain = true;
  p.grid.settingsColumn = 6;
  p.grid.profileColumn = 7;
  p.grid.traceKeyCodes = true;
  p.grid.moviesTraceRefusals = true;
  p.grid.panelAboveHalf = 20;
  p.grid.panelRise = 30;
  p.grid.filterLeft = 45;
  p.grid.moviesGenreTapsOnContentOnly = true;
  p.grid.moviesUpArrowOverPostersOnly = false;
  p.search.initialColumn = 5;
  // Goes with SearchState::onTextChanged, which asks for the empty text too.
  p.search.shortestQuery = 0;
  p.search.downReachesTryAgain = true;
  p.search.fieldLastColumn = 7;
  p.search.appBar = false;
  p.search.fieldRadius = 6;
  p.search.fieldRise = 100;
  p.search.resultsShortOfHalf = 50;
  // The route functions capture nothing: each call makes a new screen with the colour passed in,
  // so these long-lived parameters hold no screen.
  p.routes.home = [](QColor c) { return vireo::make<Home>(c); };
  p.routes.movies = [](QColor c) { return vireo::make<Movies>(c); };
  p.routes.series = [](QColor c) { return vireo::make<Series>(c); };
  p.routes.search = [](QColor c) { return vireo::make<Search>(c); };
  p.routes.seriesDetail = [](QColor c, const Poster& poster) { return vireo::make<Serie>(c, poster); };
  p.routes.channelDetail = [](const Channel& channel) { return vireo::make<ChannelDetail>(channel); };
  p.views.bar = [](QWidget* parent, int page, QColor c) -> skin::NavBar* {
    // Row -2 is the bar, the row _goToProfile tests for, and column 1 is its Home tab.
    return new NavigationWidget(-2, 1, page, c, parent);
  };
  p.views.carousel = [](QWidget* parent, QColor c) -> skin::SlideWidget* { return new SlideWidget(c, parent); };
  p.views.genreRow = [](QWidget* parent, QColor c) -> skin::GenreRow* { return new MoviesWidget(c, parent); };
  p.views.channelsRow = [](QWidget* parent) -> skin::ChannelsRow* {
    auto* row = new ChannelsWidget(parent);
    row->setTitleUnit(skin::FontUnit::Pixels);
    return row;
  };
  // The grids draw their tiles over the backdrop.
  p.views.posterTile = [](QWidget* parent) -> skin::PosterTile* { return new MovieWidget(parent); };
  p.views.tilesOnBlack = false;
  p.views.scrollBehavior = [] { return std::make_shared<const MyBehavior>(); };
  return p;
}

}  // namespace

const skin::SkinParams& skinParams() {
  // Built at the first call, and only once even if threads race for it; the reference stays valid
  // until the program ends.
  static const skin::SkinParams params = makeParams();
  return params;
}

}  // namespace classic

vireo::State* Movies::createState() const { return new MoviesState(); }

void MoviesState::_goToProfile() {
  // Does nothing unless the focus is in the bar's account column, row -2 and column 7.
  if (!(focusedRow == -2 && focusedColumn == classic::skinParams().grid.profileColumn)) return;
  pushResumable(vireo::make<Login>(), vireo::Transition::ZeroLength);
}

vireo::State* Series::createState() const { return new SeriesState(); }

void SeriesState::initState() {
  ClassicGridState::initState();
  // The zero delay lets initState return before getLogged calls setState. Until the read has run,
  // logged is false and the account column leads to Login.
  vireo::Timer::singleShot(this, 0, [this] { getLogged(); });
}

void SeriesState::getLogged() {
  ++loggedReads_;
  // A preference that was never stored counts as logged out.
  const std::optional<bool> value = vireo::Preferences::instance().getBool(QStringLiteral("LOGGED_USER"));
  setState([&] { logged = value.value_or(false); });
  vireo::print(logged ? QStringLiteral("true") : QStringLiteral("false"));
}

// The flag may have changed while another page was in front; without a new read _goToProfile would
// choose by the old value.
void SeriesState::onResume() { getLogged(); }

void SeriesState::_goToProfile() {
  if (!(focusedRow == -2 && focusedColumn == classic::skinParams().grid.profileColumn)) return;
  if (logged) pushResumable(vireo::make<Profile>(), vireo::Transition::ZeroLength);
  else pushResumable(vireo::make<Login>(), vireo::Transition::ZeroLength);
}
