// The key table of the movies and series grids, run against each skin's parameters: the
// positions are written in terms of the parameters (the bar's pills, the search column,
// the sort positions), so a wrong parameter or a wrong rule both show up.
#include <gtest/gtest.h>

#include <functional>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Classic/Screens/skin.h"
#include "key_positions.h"
#include "skin/grid_logic.h"

using skin::BarTarget;
using skin::GridAction;
using skin::GridKeyResult;
using skin::GridKind;
using skin::GridModel;
using skin::SkinParams;
using K = vireo::LogicalKey;

namespace {

using keypos::at;
using keypos::bar;
using keypos::Pos;

// The names give sizes for a row of twelve tiles, but the real counts follow the skin: Posters12
// is one full row, Posters13 one full row plus a single poster, Rows2 and Rows5 that many full
// rows. Failed stands for a first page that did not load, Picker for the genre dialog open over
// five full rows.
enum class Grid { Empty, Posters12, Posters13, Rows2, Rows5, Failed, Picker };

// Builds the state a key is pressed in, without any widget. Focus is left for the caller to set,
// because the bar's columns depend on the skin.
GridModel model(const SkinParams& p, Grid kind) {
  GridModel m;
  m.orders = p.grid.orders;
  m.genres = {skin::allGenres()};
  // With the "all genres" entry in front, the picker has six lines, so its cursor runs from 0 to
  // 5. The case for the last line sets the cursor to 5 and breaks if this count changes.
  for (int i = 1; i < 6; ++i) m.genres.append(Genre{i, QStringLiteral("G%1").arg(i), {}});
  // A failed page returns before anything is marked as loaded, so it has no posters and no row
  // lengths. Its orders and genres are already filled in by then.
  if (kind == Grid::Failed) {
    m.errorVisible = true;
    return m;
  }
  m.loaded = true;
  const int tiles = p.grid.tilesPerRow;
  // With twelve tiles to a row this gives 12, 13, 24, 0 or 60 posters. Picker has no branch of its
  // own and takes the last one, so there are five full rows behind its dialog.
  const int n = kind == Grid::Posters12 ? tiles : kind == Grid::Posters13 ? tiles + 1 : kind == Grid::Rows2 ? 2 * tiles : kind == Grid::Empty ? 0 : 5 * tiles;
  for (int i = 0; i < n; ++i) m.posters.append(Poster{});
  // The row lengths are derived from the posters, so this has to come after they are appended.
  // Thirteen posters at twelve to a row give the lengths 12 and 1.
  m.countRows(tiles);
  m.dialogVisible = kind == Grid::Picker;
  return m;
}

// One key press: the grid, the focus before, the key, and all that is expected after it. The
// columns and actions are functions of the skin, so one table serves skins with different bars and
// row widths. The rows of the table fill these fields by position, so a new field belongs at the
// end, or each row that reaches past it has to change.
struct KeyCase {
  const char* name;
  Grid grid;
  Pos from;
  K key;
  Pos to;
  // Left null, it means that no action is expected, the same as passing none.
  std::function<QList<GridAction>(const SkinParams&)> actions = nullptr;
  // Set for moves that end on a row of posters. The scroll target must then be the new focus
  // itself, so it is not written a second time in the table.
  bool scroll = false;
  // Expected after a Down that leaves at most two rows below the new focus, as long as the pages
  // have not ended. With five rows, landing on row 2 leaves rows 3 and 4 and asks for a page;
  // landing on row 1 leaves three rows and does not.
  bool loadMore = false;
  // Marks a key that is turned away at an edge. It changes what is expected of the rebuild and of
  // the console trace, which both depend on the skin. Enter on the grid's own pill also has no
  // effect, yet it does not count as refused.
  bool refused = false;
  // Runs before the focus is set, so it can change cursors or paging state, but a focus written
  // here would be overwritten.
  std::function<void(GridModel&)> tweak = nullptr;
  std::function<void(const GridModel&)> check = nullptr;
};

// Lets a row say "no actions" in words when it needs to reach the flags that come after that
// field.
QList<GridAction> none(const SkinParams&) { return {}; }

// The remote's code of a D-pad key.
int tvCode(K key) {
  // Enter is the one key in the series table without a case of its own, and it gets 23 from the
  // default.
  switch (key) {
    case K::ArrowUp: return 19;
    case K::ArrowDown: return 20;
    case K::ArrowLeft: return 21;
    case K::ArrowRight: return 22;
    default: return 23;
  }
}
// Wraps a fixed list for the cases where the skin makes no difference. The list is captured by
// value, so it outlives the call that built it.
std::function<QList<GridAction>(const SkinParams&)> just(QList<GridAction> a) {
  return [a](const SkinParams&) { return a; };
}

// Row -2 is the bar, row -1 the filter row or the "Try again" button, and rows from 0 up are
// posters. No skin is needed to build the table: the columns stay functions until the test
// resolves them against its own skin.
std::vector<KeyCase> cases() {
  // Columns count from 0, so a row of twelve tiles ends at column 11.
  const auto lastColumn = [](const SkinParams& p) { return p.grid.tilesPerRow - 1; };
  // The search pill, or the column past it where the bar has more.
  const auto lastBarColumn = [](const SkinParams& p) { return p.bar.lastColumn(); };
  // After the target position come the actions, then the flags for scroll, load more and refused,
  // then the tweak and the check. A row ending in "none, false, false, true" is therefore a key
  // that is turned away with no other effect.
  return {
      // The bar.
      {"bar up does nothing", Grid::Rows5, bar(BarTarget::Movies), K::ArrowUp, bar(BarTarget::Movies), none, false,
       false, true},
      {"bar right", Grid::Rows5, bar(BarTarget::Movies), K::ArrowRight, bar(BarTarget::Movies, 1)},
      {"bar right stops at the last column", Grid::Rows5, {-2, lastBarColumn}, K::ArrowRight, {-2, lastBarColumn},
       none, false, false, true},
      {"bar left stops at the lowest pill", Grid::Rows5,
       {-2, [](const SkinParams& p) { return p.grid.barLowestColumn; }}, K::ArrowLeft,
       {-2, [](const SkinParams& p) { return p.grid.barLowestColumn; }}, none, false, false, true},
      {"bar down to the genre button", Grid::Rows5, bar(BarTarget::Series), K::ArrowDown, at(-1, 0)},
      {"enter search", Grid::Rows5, bar(BarTarget::Search), K::Enter, bar(BarTarget::Search),
       just({GridAction::GoToSearch})},
      {"enter home", Grid::Rows5, bar(BarTarget::Home), K::Enter, bar(BarTarget::Home), just({GridAction::GoToHome})},
      {"enter the other grid", Grid::Rows5, bar(BarTarget::Series), K::Enter, bar(BarTarget::Series),
       just({GridAction::GoToSeries})},
      {"enter the own pill does nothing", Grid::Rows5, bar(BarTarget::Movies), K::Enter, bar(BarTarget::Movies)},
      // The filter row.
      {"filter up to the own pill", Grid::Rows5, at(-1, 4), K::ArrowUp, bar(BarTarget::Movies)},
      {"filter right to the sort positions", Grid::Rows5, at(-1, 0), K::ArrowRight, at(-1, 1)},
      {"filter right stops at the last order", Grid::Rows5, at(-1, 6), K::ArrowRight, at(-1, 6), none, false, false,
       true},
      {"filter left stops at the genre button", Grid::Rows5, at(-1, 0), K::ArrowLeft, at(-1, 0), none, false, false,
       true},
      {"filter down keeps the column", Grid::Rows5, at(-1, 3), K::ArrowDown, at(0, 3), none, true},
      {"enter on a sort position", Grid::Rows5, at(-1, 5), K::Enter, at(-1, 5), just({GridAction::SelectFilter})},
      {"enter on the genre button", Grid::Rows5, at(-1, 0), K::Enter, at(-1, 0), just({GridAction::ShowGenresDialog})},
      {"no posters: down from the filter row", Grid::Empty, at(-1, 0), K::ArrowDown, at(-1, 0), none, false, false,
       true},
      // The rows of posters.
      {"13 posters: down clamps the column", Grid::Posters13, at(0, 7), K::ArrowDown, at(1, 0), none, true, true,
       false, nullptr, [](const GridModel& m) { EXPECT_EQ(m.selectedIndex, m.rowLengths[0]); }},
      {"13 posters: right in the short row", Grid::Posters13, at(1, 0), K::ArrowRight, at(1, 0), none, false, false,
       true},
      {"last row: down does nothing", Grid::Posters13, at(1, 0), K::ArrowDown, at(1, 0), none, false, false, true},
      {"row 0 up to the genre button", Grid::Rows5, at(0, 6), K::ArrowUp, at(-1, 0)},
      {"up keeps the column", Grid::Rows5, at(3, 6), K::ArrowUp, at(2, 6), none, true},
      {"right stops at the row's end", Grid::Rows5, {1, lastColumn}, K::ArrowRight, {1, lastColumn}, none, false,
       false, true},
      {"left stops at 0", Grid::Rows5, at(1, 0), K::ArrowLeft, at(1, 0), none, false, false, true},
      {"left in a row", Grid::Rows5, at(1, 4), K::ArrowLeft, at(1, 3), none, true, false, false, nullptr,
       [](const GridModel& m) { EXPECT_EQ(m.selectedIndex, m.rowLengths[0] + 3); }},
      {"enter on a poster", Grid::Rows5, at(2, 3), K::Enter, at(2, 3), just({GridAction::GoToMovieDetail})},
      // Paging: two rows left below the new focus.
      {"5 rows: down into row 2 pages", Grid::Rows5, at(1, 4), K::ArrowDown, at(2, 4), none, true, true},
      {"5 rows: down into row 1 does not", Grid::Rows5, at(0, 4), K::ArrowDown, at(1, 4), none, true, false},
      {"2 rows: down from the bar pages", Grid::Rows2, bar(BarTarget::Movies), K::ArrowDown, at(-1, 0), none, false,
       true},
      // Fewer rows than two below the new focus: the next page is asked for too, unless
      // the last page held no poster.
      {"2 rows: down into row 0 pages as well", Grid::Rows2, at(-1, 0), K::ArrowDown, at(0, 0), none, true, true},
      {"2 rows: down into row 1 pages as well", Grid::Rows2, at(0, 0), K::ArrowDown, at(1, 0), none, true, true},
      {"1 row: down from the bar pages as well", Grid::Posters12, bar(BarTarget::Movies), K::ArrowDown, at(-1, 0),
       none, false, true},
      {"2 rows after an empty page: down into row 0 does not", Grid::Rows2, at(-1, 0), K::ArrowDown, at(0, 0), none,
       true, false, false, [](GridModel& m) { m.pagesEnded = true; }},
      {"5 rows after an empty page: down into row 2 does not", Grid::Rows5, at(1, 4), K::ArrowDown, at(2, 4), none,
       true, false, false, [](GridModel& m) { m.pagesEnded = true; }},
      {"no posters after an empty first page: down from the bar does not", Grid::Empty, bar(BarTarget::Movies),
       K::ArrowDown, at(-1, 0), none, false, false, false, [](GridModel& m) { m.pagesEnded = true; }},
      // The picker.
      {"picker down", Grid::Picker, at(-1, 0), K::ArrowDown, at(-1, 0), none, false, false, false, nullptr,
       [](const GridModel& m) { EXPECT_EQ(m.dialogCursor, 1); }},
      {"picker up stops at the first line", Grid::Picker, at(-1, 0), K::ArrowUp, at(-1, 0), none, false, false, true,
       nullptr, [](const GridModel& m) { EXPECT_EQ(m.dialogCursor, 0); }},
      {"picker down stops at the last line", Grid::Picker, at(-1, 0), K::ArrowDown, at(-1, 0), none, false, false,
       true, [](GridModel& m) { m.dialogCursor = 5; }, [](const GridModel& m) { EXPECT_EQ(m.dialogCursor, 5); }},
      {"picker left does nothing", Grid::Picker, at(-1, 0), K::ArrowLeft, at(-1, 0), none, false, false, true},
      {"picker enter takes the line", Grid::Picker, at(-1, 0), K::Enter, at(-1, 0), just({GridAction::SelectedGenre})},
      // "Try again".
      {"failed: down to the button", Grid::Failed, bar(BarTarget::Home), K::ArrowDown, {-1, [](const SkinParams& p) {
         // Going down to the button keeps the bar's column, unlike a loaded grid, where Down from
         // the bar lands on column 0 of the filter row.
         return p.bar.columnOf(BarTarget::Home);
       }}},
      {"failed: up back to the bar", Grid::Failed, at(-1, 2), K::ArrowUp,
       {-2, [](const SkinParams& p) {
          // A skin may fix the column that Up returns to. Where it sets none, Up goes to the
          // grid's own pill, here Movies, whatever column the button was focused at.
          return p.grid.tryAgainUpColumn.value_or(p.bar.columnOf(BarTarget::Movies));
        }}},
      {"failed: down on the button does nothing", Grid::Failed, at(-1, 2), K::ArrowDown, at(-1, 2), none, false, false,
       true},
      {"failed: right on the button does nothing", Grid::Failed, at(-1, 2), K::ArrowRight, at(-1, 2), none, false,
       false, true},
      {"failed: the bar keeps its rule", Grid::Failed, bar(BarTarget::Home), K::ArrowRight, bar(BarTarget::Home, 1)},
      {"failed: enter on the button", Grid::Failed, at(-1, 3), K::Enter, at(-1, 3),
       [](const SkinParams& p) {
         // Column 3 is a sort position under the button. In skins that keep the filter row's
         // actions alive during a failure, Enter fires both, and the order is part of the
         // expectation: the filter is selected before the retry.
         return p.grid.filterActionsWhileTryAgain ? QList<GridAction>{GridAction::SelectFilter, GridAction::TryAgain}
                                                  : QList<GridAction>{GridAction::TryAgain};
       }},
      {"failed: enter on the button at column 0", Grid::Failed, at(-1, 0), K::Enter, at(-1, 0),
       [](const SkinParams& p) {
         // At column 0 the order is the reverse of the sort positions: the retry comes first, then
         // the genre dialog.
         return p.grid.filterActionsWhileTryAgain
                    ? QList<GridAction>{GridAction::TryAgain, GridAction::ShowGenresDialog}
                    : QList<GridAction>{GridAction::TryAgain};
       }},
  };
}

// The parameter is a borrowed pointer to a skin's parameters, so each test below runs once for
// every skin listed in the instantiation at the end.
class GridKeys : public ::testing::TestWithParam<const SkinParams*> {};

// Presses one key on a fresh model for each row of the table. The key function changes the model's
// focus in place and returns the side effects, so both the model and the result have to be
// checked.
TEST_P(GridKeys, KeyTable) {
  const SkinParams& p = *GetParam();
  for (const KeyCase& c : cases()) {
    // All rows share the same expectations below, so without this name a failure would not tell
    // which row it came from.
    SCOPED_TRACE(c.name);
    GridModel m = model(p, c.grid);
    // The focus is written after the tweak and just before the key, so each row starts exactly
    // where it says.
    if (c.tweak) c.tweak(m);
    m.focusedRow = c.from.row;
    m.focusedColumn = c.from.column(p);
    const GridKeyResult r = skin::gridKey(p, GridKind::Movies, m, c.key);
    EXPECT_EQ(m.focusedRow, c.to.row);
    EXPECT_EQ(m.focusedColumn, c.to.column(p));
    // An empty std::function throws when called, so a row without actions has to be caught here
    // and compared with an empty list.
    EXPECT_EQ(r.actions, c.actions ? c.actions(p) : QList<GridAction>{});
    EXPECT_EQ(r.scroll, c.scroll);
    // The scroll target is compared just when a scroll is expected; otherwise its values are left
    // unchecked.
    if (c.scroll) {
      EXPECT_EQ(r.scrollRow, c.to.row);
      EXPECT_EQ(r.scrollColumn, c.to.column(p));
    }
    EXPECT_EQ(r.loadMore, c.loadMore);
    // A key that is accepted must ask for a rebuild in every skin, even when it changes nothing,
    // such as Enter on the own pill. After a refused key the skin's own setting decides.
    EXPECT_EQ(r.rebuild, c.refused ? p.refusedKeysRebuild : true);
    // The movies grid prints nothing, unless the skin's traces the moves it turns away.
    EXPECT_EQ(r.prints.isEmpty(), !(c.refused && p.grid.moviesTraceRefusals));
    // Sees the model after the key, for state the table has no column for, such as the picker's
    // cursor or the selected poster.
    if (c.check) c.check(m);
  }
}

// The series grid: Up from the filter row to its own pill, the other grid's pill, and
// its console traces.
TEST_P(GridKeys, SeriesKind) {
  // The table below checks the focus and the exact console lines. Actions are covered by the three
  // Enter presses at the end.
  const SkinParams& p = *GetParam();
  struct Case {
    const char* name;
    Grid grid;
    Pos from;
    K key;
    Pos to;
    QStringList prints;
  };
  // The Brisolt series grid and the two built on it leave the poster's index out after an
  // arrow in the picker and after the arrows that "Try again" turns away; the others print
  // it after every key.
  const bool indexAfterEveryKey = !QStringList{"Brisolt", "Halvex", "Quorrin"}.contains(p.name);
  // The index stays 0 even for the row that starts in column 2, because the loop sets the focus
  // fields directly and never moves the selected poster.
  const QStringList index = indexAfterEveryKey ? QStringList{"_focused_poster 0"} : QStringList{};
  // The lines are expected in the order key, move, poster index. The key line has to stay first in
  // each row, because the loop rewrites the first entry for some skins. The picker's edge prints
  // "play sound", while other refused keys print "playing sound " with a trailing space, and both
  // are compared exactly.
  const std::vector<Case> traces = {
      {"down into row 0", Grid::Rows5, at(-1, 0), K::ArrowDown, at(0, 0), {"Focus Node 0 null", "_focused_poster 0"}},
      {"up to the bar", Grid::Rows5, at(-1, 0), K::ArrowUp, bar(BarTarget::Series),
       {"Focus Node 0 null", "go to menu", "_focused_poster 0"}},
      {"up from row 0", Grid::Rows5, at(0, 2), K::ArrowUp, at(-1, 0),
       {"Focus Node 0 null", "go to slide", "_focused_poster 0"}},
      {"refused", Grid::Rows5, at(0, 0), K::ArrowLeft, at(0, 0),
       {"Focus Node 0 null", "playing sound ", "_focused_poster 0"}},
      {"picker's first line", Grid::Picker, at(-1, 0), K::ArrowUp, at(-1, 0),
       QStringList{"Focus Node 0 null", "play sound"} + index},
      {"picker down", Grid::Picker, at(-1, 0), K::ArrowDown, at(-1, 0), QStringList{"Focus Node 0 null"} + index},
      {"enter in the picker", Grid::Picker, at(-1, 0), K::Enter, at(-1, 0), {"Focus Node 0 null", "_focused_poster 0"}},
      {"failed: up from the button", Grid::Failed, at(-1, 0), K::ArrowUp,
       {-2, [](const SkinParams& p) {
          // The same rule as in the movies grid, but without a fixed column Up falls back to the
          // Series pill.
          return p.grid.tryAgainUpColumn.value_or(p.bar.columnOf(BarTarget::Series));
        }},
       QStringList{"Focus Node 0 null", "go to menu"} + index},
      {"failed: down on the button", Grid::Failed, at(-1, 0), K::ArrowDown, at(-1, 0),
       QStringList{"Focus Node 0 null", "playing sound "} + index},
      {"failed: right on the button", Grid::Failed, at(-1, 0), K::ArrowRight, at(-1, 0),
       QStringList{"Focus Node 0 null", "playing sound "} + index},
      {"failed: enter on the button", Grid::Failed, at(-1, 0), K::Enter, at(-1, 0),
       {"Focus Node 0 null", "_focused_poster 0"}},
  };
  for (const Case& c : traces) {
    SCOPED_TRACE(c.name);
    GridModel m = model(p, c.grid);
    m.focusedRow = c.from.row;
    m.focusedColumn = c.from.column(p);
    const GridKeyResult r = skin::gridKey(p, GridKind::Series, m, c.key);
    EXPECT_EQ(m.focusedRow, c.to.row);
    EXPECT_EQ(m.focusedColumn, c.to.column(p));
    // A copy, because the first line may be replaced for this skin: a Down then expects "Focus
    // Node 0 20" and an Enter "Focus Node 0 23".
    QStringList prints = c.prints;
    // A skin that traces key codes names the key's remote code in place of "null".
    if (p.grid.traceKeyCodes) prints.first() = QStringLiteral("Focus Node 0 %1").arg(tvCode(c.key));
    EXPECT_EQ(r.prints, prints);
  }
  // One model serves all three presses. The second changes just the column, so it relies on the
  // first Enter having left the focus on the bar.
  GridModel m = model(p, Grid::Rows5);
  m.focusedRow = -2;
  m.focusedColumn = p.bar.columnOf(BarTarget::Movies);
  EXPECT_EQ(skin::gridKey(p, GridKind::Series, m, K::Enter).actions, QList<GridAction>{GridAction::GoToMovies});
  m.focusedColumn = p.bar.columnOf(BarTarget::Series);
  // On the series grid the Series pill is the own one, so Enter there asks for nothing.
  EXPECT_TRUE(skin::gridKey(p, GridKind::Series, m, K::Enter).actions.isEmpty());
  m.focusedRow = 1;
  m.focusedColumn = 2;
  // The grid's kind picks the detail page: the same press on the movies grid gives
  // GoToMovieDetail.
  EXPECT_EQ(skin::gridKey(p, GridKind::Series, m, K::Enter).actions, QList<GridAction>{GridAction::GoToSerieDetail});
}

// Rows of a skin's tiles and what is left after a reload to fewer posters.
TEST_P(GridKeys, RowsAndClamping) {
  const SkinParams& p = *GetParam();
  const int tiles = p.grid.tilesPerRow;
  GridModel m = model(p, Grid::Posters13);
  // The inner parentheses keep the macro from taking the comma between the braces as the start of
  // another argument.
  EXPECT_EQ(m.rowLengths, (QList<int>{tiles, 1}));
  struct Case {
    int posters;
    Pos from;
    Pos to;
  };
  // With twelve tiles, fifteen posters make rows of 12 and 3, so focus at row 3, column 9 falls
  // back to row 1, column 2. Five posters pull column 9 back to 4. With no posters the focus
  // leaves the rows for the filter row, where column 9 is cut to 6, the last sort position. The
  // last two rows start from positions that still exist and must not move.
  const std::vector<Case> cases = {
      {tiles + 3, at(3, 9), at(1, 2)},
      {5, at(0, 9), at(0, 4)},
      {0, at(2, 9), at(-1, 6)},
      {0, at(-1, 3), at(-1, 3)},
      {tiles * 2, at(1, 5), at(1, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posters);
    // The model is shared by all rows, so the posters are replaced and the rows counted again
    // before the focus is clamped against them.
    m.posters = QList<Poster>(c.posters);
    m.countRows(tiles);
    m.focusedRow = c.from.row;
    m.focusedColumn = c.from.column(p);
    // A start value past the end of the shorter lists, so the bound below holds for them just when
    // clamping also brings the index down.
    m.selectedIndex = 40;
    m.clampFocus();
    EXPECT_EQ(m.focusedRow, c.to.row);
    EXPECT_EQ(m.focusedColumn, c.to.column(p));
    // With posters the index must fall below their count. With none the bound is 1, which lets the
    // index rest at 0.
    EXPECT_LT(m.selectedIndex, std::max(1, c.posters));
  }
}

// Live TV on the same key function: six channels to a row, two pickers before its four
// sort positions, the arrows turned away while its first page loads, a trace of every
// key it turns away, and a rebuild after every key.
enum class Live { Loading, Rows5, Rows2, Five, Failed, Categories, Countries };

// Fills the row lengths directly and adds no posters or genres: the pickers get their line counts
// as plain numbers. The categories and countries states open one dialog each and have no rows
// behind them.
GridModel liveModel(Live kind) {
  constexpr int kTiles = 6;
  GridModel m;
  // The two picker buttons take columns 0 and 1 of the filter row, so these four orders sit at
  // columns 2 to 5.
  m.orders = {QStringLiteral("created"), QStringLiteral("views"), QStringLiteral("rating"), QStringLiteral("title")};
  // Three lines here and four in the second picker put their last cursors at 2 and 3. The
  // different lengths show whether a key is measured against the right picker.
  m.firstPickerLines = 3;
  m.secondPickerLines = 4;
  m.loading = kind == Live::Loading;
  m.errorVisible = kind == Live::Failed;
  const int n = kind == Live::Rows2 ? 2 * kTiles : kind == Live::Five ? 5 : kind == Live::Rows5 ? 5 * kTiles : 0;
  // Cuts the channels into rows of six with a shorter last one: five channels give a single row of
  // 5, twelve give 6 and 6, and none gives no row at all.
  for (int start = 0; start < n; start += kTiles) m.rowLengths.append(std::min(kTiles, n - start));
  m.dialogVisible = kind == Live::Categories;
  m.secondDialogVisible = kind == Live::Countries;
  return m;
}

// Runs with one skin's parameters, so expected actions and prints can be plain values, and an
// empty default means that none may appear.
TEST(LiveTvKeys, KeyTable) {
  const SkinParams& p = Ostrel::skinParams();
  const int ownPill = p.bar.columnOf(BarTarget::Extra);
  struct Case {
    const char* name;
    Live live;
    Pos from;
    K key;
    Pos to;
    QList<GridAction> actions = {};
    QStringList prints = {};
    bool scroll = false;
    bool loadMore = false;
    std::function<void(GridModel&)> tweak = nullptr;
    std::function<void(const GridModel&)> check = nullptr;
  };
  // Expected for arrows turned away outside the pickers and for Left and Right inside them. The
  // other string belongs to a picker's first and last line.
  const QString edge = QStringLiteral("playing sound ");
  const QString pickerEdge = QStringLiteral("play sound");
  // Here each refused key must leave a trace, so an empty list of prints also states that the key
  // was accepted. Right in a row prints the row's length even when it moves, and at the end of the
  // row the edge line follows it.
  const std::vector<Case> cases = {
      // The bar: from the first pill to the search pill; Enter opens every pill but its own.
      {"bar right", Live::Rows5, bar(BarTarget::Extra), K::ArrowRight, bar(BarTarget::Extra, 1)},
      {"bar right stops at search", Live::Rows5, at(-2, 5), K::ArrowRight, at(-2, 5), {}, {edge}},
      {"bar left stops at the first pill", Live::Rows5, at(-2, 1), K::ArrowLeft, at(-2, 1), {}, {edge}},
      {"bar up", Live::Rows5, bar(BarTarget::Extra), K::ArrowUp, bar(BarTarget::Extra), {}, {edge}},
      {"bar down to the category button", Live::Rows5, bar(BarTarget::Extra), K::ArrowDown, at(-1, 0)},
      {"bar down pages with two rows", Live::Rows2, bar(BarTarget::Extra), K::ArrowDown, at(-1, 0), {}, {}, false,
       true},
      {"enter home", Live::Rows5, bar(BarTarget::Home), K::Enter, bar(BarTarget::Home), {GridAction::GoToHome}},
      {"enter series", Live::Rows5, bar(BarTarget::Series), K::Enter, bar(BarTarget::Series),
       {GridAction::GoToSeries}},
      {"enter movies", Live::Rows5, bar(BarTarget::Movies), K::Select, bar(BarTarget::Movies),
       {GridAction::GoToMovies}},
      {"enter search", Live::Rows5, at(-2, 5), K::Enter, at(-2, 5), {GridAction::GoToSearch}},
      {"enter the own pill does nothing", Live::Rows5, bar(BarTarget::Extra), K::Enter, bar(BarTarget::Extra)},
      // The filter row: two pickers, then the four sort positions.
      {"filter up to the own pill", Live::Rows5, at(-1, 3), K::ArrowUp, bar(BarTarget::Extra)},
      {"filter right to the country button", Live::Rows5, at(-1, 0), K::ArrowRight, at(-1, 1)},
      {"filter right to the last order", Live::Rows5, at(-1, 4), K::ArrowRight, at(-1, 5)},
      {"filter right stops at the last order", Live::Rows5, at(-1, 5), K::ArrowRight, at(-1, 5), {}, {edge}},
      {"filter left stops at the category button", Live::Rows5, at(-1, 0), K::ArrowLeft, at(-1, 0), {}, {edge}},
      {"filter down keeps the column", Live::Rows5, at(-1, 3), K::ArrowDown, at(0, 3), {}, {}, true},
      {"enter the category button", Live::Rows5, at(-1, 0), K::Enter, at(-1, 0), {GridAction::ShowGenresDialog}},
      {"enter the country button", Live::Rows5, at(-1, 1), K::Enter, at(-1, 1), {GridAction::ShowCountriesDialog}},
      {"enter the first order", Live::Rows5, at(-1, 2), K::Enter, at(-1, 2), {GridAction::SelectFilter}},
      {"enter the last order", Live::Rows5, at(-1, 5), K::Enter, at(-1, 5), {GridAction::SelectFilter}},
      // The rows: Right names the row's length first.
      {"right in a row", Live::Rows5, at(1, 2), K::ArrowRight, at(1, 3), {},
       {QStringLiteral("_counts_x_line_saver sound 6")}, true},
      {"right stops at the row's end", Live::Rows5, at(1, 5), K::ArrowRight, at(1, 5), {},
       {QStringLiteral("_counts_x_line_saver sound 6"), edge}},
      {"five channels: right stops at the fifth", Live::Five, at(0, 4), K::ArrowRight, at(0, 4), {},
       {QStringLiteral("_counts_x_line_saver sound 5"), edge}},
      {"five channels: down from row 0", Live::Five, at(0, 2), K::ArrowDown, at(0, 2), {}, {edge}},
      {"left in a row", Live::Rows5, at(2, 3), K::ArrowLeft, at(2, 2), {}, {}, true},
      {"left stops at 0", Live::Rows5, at(2, 0), K::ArrowLeft, at(2, 0), {}, {edge}},
      {"row 0 up to the category button", Live::Rows5, at(0, 4), K::ArrowUp, at(-1, 0)},
      {"up keeps the column", Live::Rows5, at(3, 4), K::ArrowUp, at(2, 4), {}, {}, true},
      {"down into row 2 pages", Live::Rows5, at(1, 4), K::ArrowDown, at(2, 4), {}, {}, true, true},
      {"down into row 1 does not", Live::Rows5, at(0, 4), K::ArrowDown, at(1, 4), {}, {}, true},
      {"enter on a channel", Live::Rows5, at(2, 3), K::Enter, at(2, 3), {GridAction::GoToChannelDetail}},
      // Loading: the arrows go nowhere but along the bar; Enter still acts.
      {"loading: up from the filter row", Live::Loading, at(-1, 0), K::ArrowUp, at(-1, 0), {}, {edge}},
      {"loading: down from the bar", Live::Loading, bar(BarTarget::Extra), K::ArrowDown, bar(BarTarget::Extra), {},
       {edge}},
      {"loading: the bar still moves", Live::Loading, bar(BarTarget::Extra), K::ArrowLeft, bar(BarTarget::Extra, -1)},
      {"loading: right on the filter row", Live::Loading, at(-1, 2), K::ArrowRight, at(-1, 2), {}, {edge}},
      {"loading: enter on an order", Live::Loading, at(-1, 3), K::Enter, at(-1, 3), {GridAction::SelectFilter}},
      // "Try Again": Up goes back to the own pill, whatever the skin's grids do.
      {"failed: up to the own pill", Live::Failed, at(-1, 2), K::ArrowUp, {-2, [=](const SkinParams&) {
         // Ignores the skin passed in and returns the pill's column captured above, so the
         // expectation does not go through the skin's fixed column for "Try again".
         return ownPill;
       }}},
      {"failed: down keeps the bar's column", Live::Failed, bar(BarTarget::Movies), K::ArrowDown,
       {-1, [](const SkinParams& q) { return q.bar.columnOf(BarTarget::Movies); }}},
      {"failed: down on the button", Live::Failed, at(-1, 2), K::ArrowDown, at(-1, 2), {}, {edge}},
      {"failed: left on the button", Live::Failed, at(-1, 2), K::ArrowLeft, at(-1, 2), {}, {edge}},
      {"failed: enter at column 1", Live::Failed, at(-1, 1), K::Enter, at(-1, 1),
       {GridAction::TryAgain, GridAction::ShowCountriesDialog}},
      {"failed: enter at an order", Live::Failed, at(-1, 3), K::Enter, at(-1, 3),
       {GridAction::SelectFilter, GridAction::TryAgain}},
      // The pickers: each moves its own cursor.
      {"categories down", Live::Categories, at(-1, 0), K::ArrowDown, at(-1, 0), {}, {}, false, false, nullptr,
       [](const GridModel& m) {
         // Both cursors are checked, because a key in one picker must leave the other where it
         // was.
         EXPECT_EQ(m.dialogCursor, 1);
         EXPECT_EQ(m.secondDialogCursor, 0);
       }},
      {"categories up at the first line", Live::Categories, at(-1, 0), K::ArrowUp, at(-1, 0), {}, {pickerEdge}},
      {"categories down at the last line", Live::Categories, at(-1, 0), K::ArrowDown, at(-1, 0), {}, {pickerEdge},
       false, false, [](GridModel& m) { m.dialogCursor = 2; },
       [](const GridModel& m) { EXPECT_EQ(m.dialogCursor, 2); }},
      {"categories left", Live::Categories, at(-1, 0), K::ArrowLeft, at(-1, 0), {}, {edge}},
      {"categories enter", Live::Categories, at(-1, 0), K::Enter, at(-1, 0), {GridAction::SelectedGenre}},
      {"countries down", Live::Countries, at(-1, 1), K::ArrowDown, at(-1, 1), {}, {}, false, false,
       [](GridModel& m) { m.secondDialogCursor = 2; },
       [](const GridModel& m) {
         // The tweak starts this cursor at 2, so one Down brings it to 3, the last of the four
         // lines.
         EXPECT_EQ(m.secondDialogCursor, 3);
         EXPECT_EQ(m.dialogCursor, 0);
       }},
      {"countries down at the last line", Live::Countries, at(-1, 1), K::ArrowDown, at(-1, 1), {}, {pickerEdge},
       false, false, [](GridModel& m) { m.secondDialogCursor = 3; }},
      {"countries up", Live::Countries, at(-1, 1), K::ArrowUp, at(-1, 1), {}, {}, false, false,
       [](GridModel& m) { m.secondDialogCursor = 3; },
       [](const GridModel& m) { EXPECT_EQ(m.secondDialogCursor, 2); }},
      {"countries right", Live::Countries, at(-1, 1), K::ArrowRight, at(-1, 1), {}, {edge}},
      {"countries enter", Live::Countries, at(-1, 1), K::Enter, at(-1, 1), {GridAction::SelectedCountry}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each row keeps a moved cursor or focus from leaking into the next case.
    GridModel m = liveModel(c.live);
    if (c.tweak) c.tweak(m);
    m.focusedRow = c.from.row;
    m.focusedColumn = c.from.column(p);
    const GridKeyResult r = skin::gridKey(p, GridKind::LiveTv, m, c.key);
    EXPECT_EQ(m.focusedRow, c.to.row);
    EXPECT_EQ(m.focusedColumn, c.to.column(p));
    EXPECT_EQ(r.actions, c.actions);
    // The whole list is compared, so a missing, extra or reordered line fails.
    EXPECT_EQ(r.prints, c.prints);
    EXPECT_EQ(r.scroll, c.scroll);
    if (c.scroll) {
      EXPECT_EQ(r.scrollRow, c.to.row);
      EXPECT_EQ(r.scrollColumn, c.to.column(p));
    }
    EXPECT_EQ(r.loadMore, c.loadMore);
    // Holds for refused keys too, so this table needs no flag for them, unlike the one for the
    // movies grid.
    EXPECT_TRUE(r.rebuild);
    if (c.check) c.check(m);
  }
}

// The addresses are stored when the tests are registered and read when they run, so each skin's
// parameters have to live as long as the program.
INSTANTIATE_TEST_SUITE_P(Skins, GridKeys, ::testing::Values(&Korvane::skinParams(), &Brisolt::skinParams(),
                                                            &Halvex::skinParams(), &Quorrin::skinParams(), &Ostrel::skinParams(),
                                                            &classic::skinParams()),
                         [](const ::testing::TestParamInfo<const SkinParams*>& info) {
                           // The skin's name becomes part of the test's name. GoogleTest accepts
                           // just letters, digits and underscores there and wants no duplicates,
                           // so a new skin's name has to fit that.
                           return info.param->name.toStdString();
                         });

}  // namespace
