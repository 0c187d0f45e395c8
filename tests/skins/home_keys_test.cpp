// The key tables of the skin bar and home, run against each skin's parameters: the
// positions are written in terms of the parameters (the search column, the pill of each
// page), so a wrong parameter or a wrong rule both show up.
#include <gtest/gtest.h>

#include <functional>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Classic/Screens/skin.h"
#include "key_positions.h"
#include "skin/home_logic.h"
#include "skin/nav_bar.h"

using skin::BarTarget;
using skin::HomeAction;
using skin::HomeKeyResult;
using skin::HomeModel;
using skin::SkinParams;
using K = vireo::LogicalKey;
using Scroll = HomeKeyResult::Scroll;

namespace {

using keypos::at;
using keypos::bar;
using keypos::Pos;

// The states a key can meet. NoRows and NoChannels are both loaded homes: the first has slides and
// records but nothing below them, the second has genres and no channels row, so its row 0 is a
// genre.
enum class Home { Loaded, NoRows, NoChannels, Failed, Loading };

// Channels row (4 channels), then genres of 8, 12 and 3 posters; 3 stored records; 2 slides.
HomeModel model(Home kind) {
  // A model without widgets, since the key rules work on plain data. Loading is the model as
  // constructed; the other kinds add to it step by step and return as soon as they are complete.
  HomeModel m;
  if (kind == Home::Loading) return m;
  if (kind == Home::Failed) {
    m.errorVisible = true;
    return m;
  }
  m.loaded = true;
  // Two slides make 0 and 1 the valid indexes, which is why one case sets slideIndex to 2 to get
  // out of range.
  m.slides = {Slide{}, Slide{}};
  // Three records, so column 2 is the last one in the continue-watching row.
  m.continueWatching = {skin::ContinueWatchingEntry{}, skin::ContinueWatchingEntry{}, skin::ContinueWatchingEntry{}};
  if (kind == Home::NoRows) return m;
  if (kind == Home::Loaded) {
    m.channels = {Channel{}, Channel{}, Channel{}, Channel{}};
    // The channels row has no genre, and the empty optional marks it as such. It comes first,
    // which pushes the genres of a loaded home down to rows 1, 2 and 3.
    m.rows.append(std::nullopt);
    m.rowLengths.append(4);
  }
  // The different lengths give each row its own end: in a loaded home, row 1 ends at column 7, row
  // 2 at 11 and row 3 at 2.
  for (int n : {8, 12, 3}) {
    Genre g;
    for (int i = 0; i < n; ++i) g.posters.append(Poster{});
    m.rows.append(g);
    m.rowLengths.append(n);
  }
  // rows, rowLengths and rowColumns run in parallel and need one entry per row. Each row starts
  // with column 0 as the one it remembers.
  for (int i = 0; i < m.rows.size(); ++i) m.rowColumns.append(0);
  return m;
}

// One key press: where the focus is, the key, and where it must be afterwards, with what the home
// is asked to do. Rows from 0 up are content; -2 is the bar, -1 the carousel and -3 the
// continue-watching row. The numbers do not follow the screen, where the order from the top is -2,
// -1, -3, 0.
struct KeyCase {
  const char* name;
  Home home;
  Pos from;
  K key;
  Pos to;
  QList<HomeAction> actions = {};
  // The column and row below are compared only when a scroll is expected; with None they mean
  // nothing.
  Scroll scroll = Scroll::None;
  int scrollColumn = 0;
  int scrollRow = 0;
  // Steps of the carousel: -1 for back, 1 for on, 0 for no turn.
  int turn = 0;
  // Expected when the focus enters the continue-watching row from the carousel or from row 0; the
  // row then goes back to its start.
  bool cwToStart = false;
  bool quiet = false;  // an edge whose key may leave the home unbuilt (the skin decides)
  // Changes the model before the key, for states that the five kinds do not cover, such as an
  // empty record list or a remembered column.
  std::function<void(HomeModel&)> tweak = nullptr;
  std::function<QList<HomeAction>(const SkinParams&)> actionsFor = nullptr;  // in place of `actions`
};

// The bar's last column: the search pill, or past it where the bar has more.
Pos lastBar(int delta = 0) {
  // A position on the bar counted from its last column, so lastBar(-1) is the one before it. The
  // column is worked out per skin, as the bars differ in length.
  return {-2, [delta](const SkinParams& p) { return p.bar.lastColumn() + delta; }};
}

// What Enter on column 0 does: nothing (the back arrow answers a pointer), or the search
// where the bar begins with it.
QList<HomeAction> enterColumn0(const SkinParams& p) {
  // Used for Enter and Select alike, because column 0 is the one place on the bar where the
  // expected action depends on the skin.
  return p.bar.searchColumn == 0 ? QList<HomeAction>{HomeAction::GoToSearch} : QList<HomeAction>{};
}

// The table for a home with a continue-watching row. Three ways of entering a content row are told
// apart. From the row above or below, the focus takes the remembered column: with rowColumns[1] =
// 5, Up from row 2 lands on (1, 5) and scrolls there. From the continue-watching row it lands on
// column 0 with a list scroll, even when row 0 remembers 3. From the carousel it does not reach
// row 0 at all, but stops at -3, even if that row is empty.
std::vector<KeyCase> homeCases() {
  // The initialisers go by position: actions, scroll, scroll column, scroll row, turn, cwToStart,
  // quiet, tweak, actionsFor. Thus the -1 that ends "carousel left turns back" is the turn, and
  // the last true of "bar up does nothing" is quiet. A field added in the middle of KeyCase would
  // shift all of them.
  return {
      // The bar.
      {"bar right", Home::Loaded, lastBar(-1), K::ArrowRight, lastBar()},
      {"bar right stops at the last column", Home::Loaded, lastBar(), K::ArrowRight, lastBar(), {}, Scroll::None, 0,
       0, 0, false, false},
      {"bar left", Home::Loaded, at(-2, 1), K::ArrowLeft, at(-2, 0)},
      {"bar left stops at 0", Home::Loaded, at(-2, 0), K::ArrowLeft, at(-2, 0), {}, Scroll::None, 0, 0, 0, false, false},
      {"bar up does nothing", Home::Loaded, at(-2, 2), K::ArrowUp, at(-2, 2), {}, Scroll::None, 0, 0, 0, false, true},
      {"bar down keeps column", Home::Loaded, at(-2, 3), K::ArrowDown, at(-1, 3)},
      {"enter search", Home::Loaded, bar(BarTarget::Search), K::Enter, bar(BarTarget::Search), {HomeAction::GoToSearch}},
      {"select is enter", Home::Loaded, bar(BarTarget::Search), K::Select, bar(BarTarget::Search),
       {HomeAction::GoToSearch}},
      {"enter movies", Home::Loaded, bar(BarTarget::Movies), K::Enter, bar(BarTarget::Movies), {HomeAction::GoToMovies}},
      {"enter series", Home::Loaded, bar(BarTarget::Series), K::Enter, bar(BarTarget::Series), {HomeAction::GoToSeries}},
      {"enter home pill does nothing", Home::Loaded, bar(BarTarget::Home), K::Enter, bar(BarTarget::Home)},
      {"enter on column 0", Home::Loaded, at(-2, 0), K::Enter, at(-2, 0), {}, Scroll::None, 0, 0, 0, false, false,
       nullptr, enterColumn0},
      {"select on column 0", Home::Loaded, at(-2, 0), K::Select, at(-2, 0), {}, Scroll::None, 0, 0, 0, false, false,
       nullptr, enterColumn0},
      // The carousel.
      {"carousel up to home pill", Home::Loaded, at(-1, 3), K::ArrowUp, bar(BarTarget::Home)},
      {"carousel down to continue watching", Home::Loaded, at(-1, 3), K::ArrowDown, at(-3, 0), {}, Scroll::None, 0, 0,
       0, true},
      {"carousel down enters an empty cw row", Home::Loaded, at(-1, 3), K::ArrowDown, at(-3, 0), {}, Scroll::None, 0,
       0, 0, true, false, [](HomeModel& m) { m.continueWatching.clear(); }},
      {"carousel down, no rows", Home::NoRows, at(-1, 2), K::ArrowDown, at(-1, 2), {}, Scroll::None, 0, 0, 0, false,
       true},
      {"carousel left turns back", Home::Loaded, at(-1, 2), K::ArrowLeft, at(-1, 2), {}, Scroll::None, 0, 0, -1},
      {"carousel right turns on", Home::Loaded, at(-1, 2), K::ArrowRight, at(-1, 2), {}, Scroll::None, 0, 0, 1},
      {"carousel not shown yet", Home::Loading, at(-1, 1), K::ArrowRight, at(-1, 1)},
      {"enter slide", Home::Loaded, at(-1, 2), K::Enter, at(-1, 2), {HomeAction::OpenSlide}},
      {"enter slide out of range", Home::Loaded, at(-1, 2), K::Enter, at(-1, 2), {}, Scroll::None, 0, 0, 0, false,
       false, [](HomeModel& m) { m.slideIndex = 2; }},
      // The continue-watching row.
      {"cw up to carousel", Home::Loaded, at(-3, 2), K::ArrowUp, at(-1, 2)},
      {"cw down to row 0", Home::Loaded, at(-3, 2), K::ArrowDown, at(0, 0), {}, Scroll::List, 0, 0},
      {"cw down keeps row 0's column", Home::Loaded, at(-3, 2), K::ArrowDown, at(0, 0), {}, Scroll::List, 0, 0, 0,
       false, false, [](HomeModel& m) { m.rowColumns[0] = 3; }},
      {"cw right", Home::Loaded, at(-3, 1), K::ArrowRight, at(-3, 2)},
      {"cw right stops at last record", Home::Loaded, at(-3, 2), K::ArrowRight, at(-3, 2), {}, Scroll::None, 0, 0, 0,
       false, false},
      {"cw left stops at 0", Home::Loaded, at(-3, 0), K::ArrowLeft, at(-3, 0), {}, Scroll::None, 0, 0, 0, false, false},
      {"enter cw", Home::Loaded, at(-3, 1), K::Enter, at(-3, 1), {HomeAction::GoContinueWatching}},
      {"enter cw without record", Home::Loaded, at(-3, 0), K::Enter, at(-3, 0), {}, Scroll::None, 0, 0, 0, false,
       false, [](HomeModel& m) { m.continueWatching.clear(); }},
      // The empty continue-watching position: nothing there, the rows below and the carousel above.
      {"empty cw down to row 0", Home::Loaded, at(-3, 0), K::ArrowDown, at(0, 0), {}, Scroll::List, 0, 0, 0, false,
       false, [](HomeModel& m) { m.continueWatching.clear(); }},
      {"empty cw up to the carousel", Home::Loaded, at(-3, 0), K::ArrowUp, at(-1, 0), {}, Scroll::None, 0, 0, 0,
       false, false, [](HomeModel& m) { m.continueWatching.clear(); }},
      {"empty cw right stays", Home::Loaded, at(-3, 0), K::ArrowRight, at(-3, 0), {}, Scroll::None, 0, 0, 0, false,
       false, [](HomeModel& m) { m.continueWatching.clear(); }},
      // The content rows.
      {"row 0 up to cw start", Home::Loaded, at(0, 3), K::ArrowUp, at(-3, 0), {}, Scroll::None, 0, 0, 0, true},
      {"row 0 up to an empty cw row", Home::Loaded, at(0, 3), K::ArrowUp, at(-3, 0), {}, Scroll::None, 0, 0, 0, true,
       false, [](HomeModel& m) { m.continueWatching.clear(); }},
      {"up restores remembered column", Home::Loaded, at(2, 4), K::ArrowUp, at(1, 5), {}, Scroll::ToIndexXY, 5, 1, 0,
       false, false, [](HomeModel& m) { m.rowColumns[1] = 5; }},
      {"down restores remembered column", Home::Loaded, at(1, 2), K::ArrowDown, at(2, 7), {}, Scroll::ToIndexXY, 7, 2,
       0, false, false, [](HomeModel& m) { m.rowColumns[2] = 7; }},
      {"down on last row", Home::Loaded, at(3, 1), K::ArrowDown, at(3, 1), {}, Scroll::None, 0, 0, 0, false, true},
      {"right in a row", Home::Loaded, at(1, 6), K::ArrowRight, at(1, 7), {}, Scroll::ToIndexXY, 7, 1},
      {"right stops at row end", Home::Loaded, at(1, 7), K::ArrowRight, at(1, 7), {}, Scroll::None, 0, 0, 0, false,
       false},
      {"right in channels row stops at last channel", Home::Loaded, at(0, 3), K::ArrowRight, at(0, 3), {},
       Scroll::None, 0, 0, 0, false, false},
      {"left in a row", Home::Loaded, at(2, 4), K::ArrowLeft, at(2, 3), {}, Scroll::ToIndexXY, 3, 2},
      {"left stops at 0", Home::Loaded, at(2, 0), K::ArrowLeft, at(2, 0), {}, Scroll::None, 0, 0, 0, false, false},
      {"enter channel", Home::Loaded, at(0, 2), K::Enter, at(0, 2), {HomeAction::GoToChannelDetail}},
      {"enter poster", Home::Loaded, at(1, 2), K::Enter, at(1, 2), {HomeAction::GoToMovieDetail}},
      {"enter poster on row 0 without channels", Home::NoChannels, at(0, 2), K::Enter, at(0, 2),
       {HomeAction::GoToMovieDetail}},
      // The try-again panel: only the move between the bar and its button.
      {"failed: down to the button", Home::Failed, at(-2, 1), K::ArrowDown, at(-1, 1)},
      {"failed: up back to the bar", Home::Failed, at(-1, 3), K::ArrowUp,
       {-2, [](const SkinParams& p) { return p.home.tryAgainUpColumn.value_or(p.bar.columnOf(BarTarget::Home)); }}},
      {"failed: right does nothing, or walks the bar", Home::Failed, at(-2, 1), K::ArrowRight,
       {-2, [](const SkinParams& p) { return p.home.barMovesWhileTryAgain ? 2 : 1; }}, {}, Scroll::None, 0, 0, 0,
       false, true},
      {"failed: no turn on the button", Home::Failed, at(-1, 1), K::ArrowLeft, at(-1, 1), {}, Scroll::None, 0, 0, 0,
       false, true},
      {"failed: enter on the button retries", Home::Failed, at(-1, 1), K::Enter, at(-1, 1), {HomeAction::TryAgain}},
      {"failed: enter on the home pill does nothing", Home::Failed, bar(BarTarget::Home), K::Enter,
       bar(BarTarget::Home)},
      {"failed: enter on movies still opens", Home::Failed, bar(BarTarget::Movies), K::Enter, bar(BarTarget::Movies),
       {HomeAction::GoToMovies}},
  };
}

// A home without a continue-watching position goes between the carousel and row 0.
std::vector<KeyCase> noContinueWatchingCases() {
  // They stand in for the cases dropped at row -3. Coming down from the carousel now uses the
  // column row 0 remembers, 2 in the example, and scrolls to it; going up from row 0 reaches the
  // carousel directly and resets the column to 0.
  return {
      {"carousel down: row 0 at its column", Home::Loaded, at(-1, 3), K::ArrowDown, at(0, 2), {}, Scroll::ToIndexXY, 2,
       0, 0, false, false, [](HomeModel& m) { m.rowColumns[0] = 2; }},
      {"row 0 up: the carousel, column 0", Home::Loaded, at(0, 3), K::ArrowUp, at(-1, 0)},
  };
}

// The parameter is a pointer to a skin's own parameters, so every test here runs once per skin
// against the values that skin really uses.
class SkinKeys : public ::testing::TestWithParam<const SkinParams*> {};

TEST_P(SkinKeys, HomeKeyTable) {
  const SkinParams& p = *GetParam();
  // A copy for this skin, because the cases that do not apply are taken out of it.
  std::vector<KeyCase> cases = homeCases();
  // Either end of the move counts: a case that starts at -3 and one that ends there are both
  // impossible in such a home. Cases that never touch the row, such as "carousel down, no rows",
  // stay.
  if (!p.home.continueWatchingPosition) {
    // No row -3 there.
    std::erase_if(cases, [](const KeyCase& c) { return c.from.row == -3 || c.to.row == -3; });
    for (const KeyCase& c : noContinueWatchingCases()) cases.push_back(c);
  }
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case, as homeKey() changes the one it is given and a move must not
    // carry over into the next case.
    HomeModel m = model(c.home);
    if (c.tweak) c.tweak(m);
    // The focus is set after the tweak, and the column is resolved here, when the skin is known.
    m.focusedRow = c.from.row;
    m.focusedColumn = c.from.column(p);
    // Taken after the tweak and before the key, so that only a change made by the key shows. Right
    // from (1, 6) to (1, 7) must store 7 for row 1, while Up from row 2 to row 1 must leave the
    // whole list as it was.
    const QList<int> columnsBefore = m.rowColumns;
    // The new focus is written into the model; the effects that need widgets, such as scrolling,
    // turning and opening, come back as the result.
    const HomeKeyResult r = skin::homeKey(p, m, c.key);
    EXPECT_EQ(m.focusedRow, c.to.row);
    EXPECT_EQ(m.focusedColumn, c.to.column(p));
    // actionsFor wins when it is set, since the plain list cannot depend on the skin.
    EXPECT_EQ(r.actions, c.actionsFor ? c.actionsFor(p) : c.actions);
    EXPECT_EQ(r.scroll, c.scroll);
    if (c.scroll != Scroll::None) {
      EXPECT_EQ(r.scrollColumn, c.scrollColumn);
      EXPECT_EQ(r.scrollRow, c.scrollRow);
    }
    EXPECT_EQ(r.carouselTurn, c.turn);
    EXPECT_EQ(r.continueWatchingToStart, c.cwToStart);
    // Most keys ask for a rebuild even at an edge where the focus stays, such as Right on the last
    // column. Only the quiet cases follow the skin's refusedKeysRebuild.
    EXPECT_EQ(r.rebuild, c.quiet ? p.refusedKeysRebuild : true);
    // Only moves inside a content row change its remembered column.
    if (c.scroll != Scroll::ToIndexXY || c.from.row != c.to.row) EXPECT_EQ(m.rowColumns, columnsBefore);
    else EXPECT_EQ(m.rowColumns.value(c.to.row), c.to.column(p));
  }
}

// Right to column 5 of row 2, down to row 3 and back up: row 2 is at column 5 again.
TEST_P(SkinKeys, RowsRememberTheirColumn) {
  const SkinParams& p = *GetParam();
  // The loaded model has 12 posters in row 2, so five Rights from column 0 never meet the end of
  // the row.
  HomeModel m = model(Home::Loaded);
  m.focusedRow = 2;
  m.focusedColumn = 0;
  for (int i = 0; i < 5; ++i) skin::homeKey(p, m, K::ArrowRight);
  // Row 3 has only three posters and remembers column 0, so the focus goes there and does not take
  // column 5 along.
  skin::homeKey(p, m, K::ArrowDown);
  EXPECT_EQ(m.focusedRow, 3);
  EXPECT_EQ(m.focusedColumn, 0);
  // The result is kept as well as the focus: the row must also be scrolled to column 5, or the
  // focused poster could be out of view.
  const HomeKeyResult up = skin::homeKey(p, m, K::ArrowUp);
  EXPECT_EQ(m.focusedRow, 2);
  EXPECT_EQ(m.focusedColumn, 5);
  EXPECT_EQ(up.scroll, Scroll::ToIndexXY);
  EXPECT_EQ(up.scrollColumn, 5);
  EXPECT_EQ(up.scrollRow, 2);
  // Up to the first row and once more: the continue-watching row, where there is one; then
  // the carousel and the Home pill.
  skin::homeKey(p, m, K::ArrowUp);
  // Two Ups from row 2: first row 1, then row 0.
  skin::homeKey(p, m, K::ArrowUp);
  // One Up more where the extra position exists. Both kinds of home are then one step below the
  // carousel, and the last two presses are the same for all: the carousel, then the bar.
  if (p.home.continueWatchingPosition) {
    skin::homeKey(p, m, K::ArrowUp);
    EXPECT_EQ(m.focusedRow, -3);
    EXPECT_EQ(m.focusedColumn, 0);
  }
  skin::homeKey(p, m, K::ArrowUp);
  skin::homeKey(p, m, K::ArrowUp);
  EXPECT_EQ(m.focusedRow, -2);
  // The column from the rows is not carried up to the bar; the focus lands on the Home pill
  // wherever the skin has it.
  EXPECT_EQ(m.focusedColumn, p.bar.columnOf(BarTarget::Home));
}

TEST_P(SkinKeys, BarKeyTable) {
  const SkinParams& p = *GetParam();
  // lowest is the leftmost column that Left may reach: 0 on the home, 1 on a grid page. enter
  // names the target of an Enter, and leave is set when Down gives the focus to what is below the
  // bar.
  struct Case {
    const char* name;
    int lowest;
    int from;
    K key;
    int to;
    BarTarget enter;
    bool leave;
  };
  // Positions are read from the parameters, because the search pill is not at the same column in
  // every skin and need not be the last one.
  const int search = p.bar.searchColumn;
  const int last = p.bar.lastColumn();
  // Enter on the Home pill reports Home as its target here, although the home's own table expects
  // no action for it. The bar only says which pill was hit, and the page decides what that means.
  // Down reports leave and keeps the column, so the page can go on from it.
  const std::vector<Case> cases = {
      {"right", 0, 1, K::ArrowRight, 2, BarTarget::None, false},
      {"right stops at the last column", 0, last, K::ArrowRight, last, BarTarget::None, false},
      {"left on the home stops at 0", 0, 0, K::ArrowLeft, 0, BarTarget::None, false},
      {"left on a grid stops at 1", 1, 1, K::ArrowLeft, 1, BarTarget::None, false},
      {"up does nothing", 0, 2, K::ArrowUp, 2, BarTarget::None, false},
      {"down leaves", 0, 2, K::ArrowDown, 2, BarTarget::None, true},
      {"enter search", 0, search, K::Enter, search, BarTarget::Search, false},
      {"enter movies", 0, p.bar.columnOf(BarTarget::Movies), K::Enter, p.bar.columnOf(BarTarget::Movies),
       BarTarget::Movies, false},
      {"enter series", 0, p.bar.columnOf(BarTarget::Series), K::Enter, p.bar.columnOf(BarTarget::Series),
       BarTarget::Series, false},
      {"enter home", 0, p.bar.columnOf(BarTarget::Home), K::Enter, p.bar.columnOf(BarTarget::Home), BarTarget::Home,
       false},
      {"enter column 0", 0, 0, K::Enter, 0, search == 0 ? BarTarget::Search : BarTarget::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // barKey() takes the column by reference and moves it, so each case needs its own variable.
    int column = c.from;
    const skin::BarKeyResult r = skin::barKey(p.bar, c.lowest, column, c.key);
    EXPECT_EQ(column, c.to);
    EXPECT_EQ(r.enter, c.enter);
    EXPECT_EQ(r.leave, c.leave);
  }
}

// A new skin is covered by both key tables and the memory test once its parameters are listed
// here.
INSTANTIATE_TEST_SUITE_P(Skins, SkinKeys, ::testing::Values(&Korvane::skinParams(), &Brisolt::skinParams(),
                                                            &Halvex::skinParams(), &Quorrin::skinParams(), &Ostrel::skinParams(),
                                                            &classic::skinParams()),
                         [](const ::testing::TestParamInfo<const SkinParams*>& info) {
                           // Becomes part of the test's name, so the names must differ from one
                           // another and may hold only characters that gtest accepts.
                           return info.param->name.toStdString();
                         });

// The Korvane values: the bar, the continue-watching list and where the home's items go.
TEST(KorvaneParams, Values) {
  const SkinParams& p = Korvane::skinParams();
  EXPECT_EQ(p.serviceName, QStringLiteral("Korvane"));
  EXPECT_EQ(p.continueWatching.preferenceKey, QStringLiteral("korvane_continue_watching"));
  EXPECT_EQ(p.bar.logoAsset, QStringLiteral("assets/images/KorvaneLogo1.png"));
  // Stops the test on a wrong count, since the loop below reads three pills by index.
  ASSERT_EQ(p.bar.pills.size(), 3);
  // The order in the tuple is that of the std::tie below: column, label, font size, target.
  const std::vector<std::tuple<int, QString, qreal, BarTarget>> pills = {
      {1, QStringLiteral("Home"), 14, BarTarget::Home},
      {2, QStringLiteral("TV Shows"), 15, BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, BarTarget::Movies}};
  for (size_t i = 0; i < pills.size(); ++i) {
    const skin::BarPill& pill = p.bar.pills[static_cast<int>(i)];
    // One comparison for the whole pill; std::tie refers to its fields without copying them.
    EXPECT_EQ(std::tie(pill.column, pill.label, pill.fontPt, pill.target), pills[i]);
  }
  EXPECT_EQ(p.bar.searchColumn, 4);
  // Red at 255 with no green; blue and alpha are left unchecked here.
  EXPECT_EQ(p.carouselGlow.red(), 255);
  EXPECT_EQ(p.carouselGlow.green(), 0);
  EXPECT_EQ(p.homeInitialColumn, 1);
  Poster serie;
  serie.type = QStringLiteral("serie");
  Poster movie;
  movie.type = QStringLiteral("movie");
  EXPECT_EQ(p.routes.posterTarget(Qt::black, serie)->typeName(), QStringLiteral("Korvane::Serie"));
  EXPECT_EQ(p.routes.posterTarget(Qt::black, movie)->typeName(), QStringLiteral("Korvane::MovieDetailScreen"));
  // A poster without a type goes to the movie page, so only "serie" leads to the series page and
  // an incomplete record still opens something.
  EXPECT_EQ(p.routes.posterTarget(Qt::black, Poster{})->typeName(), QStringLiteral("Korvane::MovieDetailScreen"));
  // Enter on a channel leads to the Ostrel page, as Korvane's routes name no channel page of their
  // own here.
  EXPECT_EQ(p.routes.channelDetail(Channel{})->typeName(), QStringLiteral("Ostrel::ChannelDetailsScreen"));
  // The bar's targets, in contrast, all lead to Korvane's own screens, including Home.
  EXPECT_EQ(p.routes.forBar(BarTarget::Search, Qt::black)->typeName(), QStringLiteral("Korvane::Search"));
  EXPECT_EQ(p.routes.forBar(BarTarget::Movies, Qt::black)->typeName(), QStringLiteral("Korvane::Movies"));
  EXPECT_EQ(p.routes.forBar(BarTarget::Series, Qt::black)->typeName(), QStringLiteral("Korvane::Series"));
  EXPECT_EQ(p.routes.forBar(BarTarget::Home, Qt::black)->typeName(), QStringLiteral("Korvane::Home"));
}

// The Brisolt values: the bar in pixels with column 4 empty, the blue glow, and where the
// home's items go (channels to the Brisolt TV page by Enter and by a tap alike).
TEST(BrisoltParams, Values) {
  const SkinParams& p = Brisolt::skinParams();
  EXPECT_EQ(p.serviceName, QStringLiteral("Brisolt Tamrik"));
  EXPECT_EQ(p.continueWatching.preferenceKey, QStringLiteral("brisolt_continue_watching"));
  EXPECT_EQ(p.bar.logoAsset, QStringLiteral("assets/images/Tamrik.png"));
  EXPECT_EQ(p.bar.logoHeight, 60);
  // The same columns, sizes and targets as Korvane's; only the label of the series pill differs,
  // "Shows" and not "TV Shows".
  const std::vector<std::tuple<int, QString, qreal, BarTarget>> pills = {
      {1, QStringLiteral("Home"), 14, BarTarget::Home},
      {2, QStringLiteral("Shows"), 15, BarTarget::Series},
      {3, QStringLiteral("Movies"), 15, BarTarget::Movies}};
  ASSERT_EQ(p.bar.pills.size(), 3);
  for (size_t i = 0; i < pills.size(); ++i) {
    const skin::BarPill& pill = p.bar.pills[static_cast<int>(i)];
    EXPECT_EQ(std::tie(pill.column, pill.label, pill.fontPt, pill.target), pills[i]);
  }
  // The gap lies between Movies at 3 and the search at 5. Code that walks the bar must therefore
  // accept a null pill at a column within its range.
  EXPECT_EQ(p.bar.pillAt(4), nullptr);
  EXPECT_EQ(p.bar.searchColumn, 5);
  EXPECT_EQ(p.fontPx(15), 15);  // pixels, where Korvane's points grow by a third
  // 15 points times 4/3 make 20 pixels.
  EXPECT_EQ(Korvane::skinParams().fontPx(15), 20);
  // Tuples compare several values in one line, and a failure prints them together.
  EXPECT_EQ(std::tuple(p.bar.hiddenShift, p.bar.slideMs), std::tuple(100, 200));
  // Only the relation is checked, not the exact shade: more blue than red is enough to tell this
  // glow from Korvane's.
  EXPECT_GT(p.carouselGlow.blue(), p.carouselGlow.red());
  EXPECT_EQ(p.carouselGlow.alpha(), 77);
  // The flag moves the band up and makes it shorter: with false it runs from 80 to 435, with true
  // from 40 to 355. The width is that of the window in both cases.
  EXPECT_EQ(p.carouselBand.rectFor(QSize(1280, 720), false), QRectF(0, 80, 1280, 355));
  EXPECT_EQ(p.carouselBand.rectFor(QSize(1280, 720), true), QRectF(0, 40, 1280, 315));
  EXPECT_EQ(std::tuple(p.rows.cwCardWide, p.rows.cwCardNarrow, p.rows.cwFocusBorder),
            std::tuple(QSize(300, 155), QSize(240, 180), 4));
  EXPECT_EQ(p.rows.genreListHeight, 196);
  EXPECT_EQ(p.grid.rowHeight, 150);
  // The parentheses are needed because of the commas in the braces, which the macro would take for
  // further arguments.
  EXPECT_EQ(p.grid.rowScrollCurve, (vireo::Curve{0.2, 0.0, 0.0, 1.0}));
  // An optional that holds 0 is not an empty one: it names column 0 as the place to go, while an
  // empty one leaves the choice to a default.
  EXPECT_EQ(p.grid.tryAgainUpColumn, std::optional<int>(0));
  // The search page starts at column 4, although the search pill of the bar is at 5; the two are
  // separate values.
  EXPECT_EQ(p.search.initialColumn, 4);
  Poster serie;
  serie.type = QStringLiteral("serie");
  Poster movie;
  movie.type = QStringLiteral("movie");
  EXPECT_EQ(p.routes.posterTarget(Qt::black, serie)->typeName(), QStringLiteral("Brisolt::Serie"));
  EXPECT_EQ(p.routes.posterTarget(Qt::black, movie)->typeName(), QStringLiteral("Brisolt::MovieDetailScreen"));
  EXPECT_EQ(p.routes.channelDetail(Channel{})->typeName(), QStringLiteral("Brisolt::TVDetailScreen"));
  EXPECT_EQ(p.routes.channelTapTarget(Channel{})->typeName(), QStringLiteral("Brisolt::TVDetailScreen"));
  // The contrast to Brisolt: in Korvane a tap opens "ChannelDetail" while Enter opens the Ostrel
  // page, so the two routes must stay separate parameters.
  EXPECT_EQ(Korvane::skinParams().routes.channelTapTarget(Channel{})->typeName(), QStringLiteral("ChannelDetail"));
  EXPECT_EQ(p.routes.forBar(BarTarget::Search, Qt::black)->typeName(), QStringLiteral("Brisolt::Search"));
  EXPECT_EQ(p.routes.forBar(BarTarget::Movies, Qt::black)->typeName(), QStringLiteral("Brisolt::Movies"));
  EXPECT_EQ(p.routes.forBar(BarTarget::Series, Qt::black)->typeName(), QStringLiteral("Brisolt::Series"));
  EXPECT_EQ(p.routes.forBar(BarTarget::Home, Qt::black)->typeName(), QStringLiteral("Brisolt::Home"));
  // The way out of the skin has a route of its own and is not one of the bar's targets.
  EXPECT_EQ(p.routes.launcherScreen()->typeName(), QStringLiteral("AndroidTVLauncher2"));
}

}  // namespace
