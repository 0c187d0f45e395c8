// The classic key tables, as data, on the skins' key logic with the classic values: the
// home (with and without the try-again panel, and its 7 ordered OK actions), the grids
// (bar columns 0 to 7, settings and account at 6 and 7, the 9 ordered centre actions)
// and the search (Down reaching "Try again").
#include <gtest/gtest.h>

#include "skin/grid_logic.h"
#include "skin/home_logic.h"
#include "skin/search_logic.h"
#include "Classic/Screens/skin.h"

using skin::GridAction;
using skin::GridKind;
using skin::HomeAction;
using K = vireo::LogicalKey;

namespace {

// The key functions under test are shared by the skins and take their layout values as an
// argument. Passing these values is what makes the expected results below the classic ones.
const skin::SkinParams& P() { return classic::skinParams(); }

// Loaded has the channels as row 0 and the genres as rows 1 and 2. NoChannels moves the genres up
// to rows 0 and 1, so the same row number can mean another kind of tile. NoRows still counts as
// loaded data, with slides but nothing under them.
enum class Home { Loaded, NoChannels, NoRows, Failed };

// Channels row (3 channels), then genres of 8 and 5 posters; 2 slides.
skin::HomeModel homeModel(Home kind) {
  skin::HomeModel m;
  // The failed home returns before slides or rows are added, so its cases run on a model that has
  // only the panel to focus below the bar.
  if (kind == Home::Failed) {
    skin::showTryAgain(m);
    return m;
  }
  skin::showData(m);
  m.slides = {Slide{}, Slide{}};
  // Leaves after the slides are set, so the carousel can hold the focus while all three row lists
  // stay empty.
  if (kind == Home::NoRows) return m;
  if (kind == Home::Loaded) {
    m.channels = {Channel{}, Channel{}, Channel{}};
    // A row without a genre stands for the channels. The lists rows, rowLengths and rowColumns run
    // in parallel, so each row appended here needs its length at the same index.
    m.rows.append(std::nullopt);
    m.rowLengths.append(3);
  }
  for (int n : {8, 5}) {
    Genre g;
    for (int i = 0; i < n; ++i) g.posters.append(Poster{});
    m.rows.append(g);
    m.rowLengths.append(n);
  }
  // Gives every row a remembered column of 0. This has to follow the appends above, and the
  // table's tweaks write to rowColumns[0] and rowColumns[1], which must exist by then.
  for (int i = 0; i < m.rows.size(); ++i) m.rowColumns.append(0);
  return m;
}

// One key press: the focus before it, the key, and the focus and results expected after it. Row -2
// is the bar, -1 the carousel or the try-again button, and 0 upwards the content rows.
struct HomeCase {
  const char* name;
  Home home;
  int row, column;
  K key;
  int toRow, toColumn;
  // Checked for every case, so a case that leaves it out asserts that the key triggers no action.
  QList<HomeAction> actions = {};
  // Carousel step asked for by the key: -1 for back, 1 for on, 0 for none. The focus stays where
  // it is when the carousel turns.
  int turn = 0;
  // Optional change to the model before the key is sent, for states that homeModel does not build,
  // such as a remembered column or an empty carousel.
  std::function<void(skin::HomeModel&)> tweak = nullptr;
};

// Moving between rows restores the target row's own column instead of carrying the current one
// over. In "row up at its remembered column" the focus starts at row 2, column 1, the tweak stores
// 5 for row 1, and Up ends at row 1, column 5.
TEST(ClassicHomeKeys, Table) {
  const std::vector<HomeCase> cases = {
      // The bar: columns 0 to 7, Search at 0.
      {"bar up is a limit", Home::Loaded, -2, 1, K::ArrowUp, -2, 1},
      {"bar down keeps the column", Home::Loaded, -2, 5, K::ArrowDown, -1, 5},
      {"bar left", Home::Loaded, -2, 1, K::ArrowLeft, -2, 0},
      {"bar left stops at 0", Home::Loaded, -2, 0, K::ArrowLeft, -2, 0},
      {"bar right runs past the tabs", Home::Loaded, -2, 3, K::ArrowRight, -2, 4},
      {"bar right stops at 7", Home::Loaded, -2, 7, K::ArrowRight, -2, 7},
      {"ok on 0: search", Home::Loaded, -2, 0, K::Enter, -2, 0, {HomeAction::GoToSearch}},
      {"ok on 1: nothing", Home::Loaded, -2, 1, K::Enter, -2, 1},
      {"ok on 2: movies", Home::Loaded, -2, 2, K::Enter, -2, 2, {HomeAction::GoToMovies}},
      {"ok on 3: series", Home::Loaded, -2, 3, K::Enter, -2, 3, {HomeAction::GoToSeries}},
      {"ok on 4: nothing", Home::Loaded, -2, 4, K::Enter, -2, 4},
      {"ok on 7: nothing", Home::Loaded, -2, 7, K::Select, -2, 7},
      // The carousel.
      {"carousel up: the Home tab", Home::Loaded, -1, 4, K::ArrowUp, -2, 1},
      {"carousel down: row 0 at its column", Home::Loaded, -1, 4, K::ArrowDown, 0, 2, {}, 0,
       [](skin::HomeModel& m) { m.rowColumns[0] = 2; }},
      {"carousel down without rows is a limit", Home::NoRows, -1, 1, K::ArrowDown, -1, 1},
      {"carousel left turns back", Home::Loaded, -1, 0, K::ArrowLeft, -1, 0, {}, -1},
      {"carousel right turns on", Home::Loaded, -1, 0, K::ArrowRight, -1, 0, {}, 1},
      {"ok on the carousel opens the slide", Home::Loaded, -1, 0, K::Enter, -1, 0, {HomeAction::OpenSlide}},
      {"ok on the carousel without slides", Home::Loaded, -1, 0, K::Enter, -1, 0, {}, 0,
       [](skin::HomeModel& m) { m.slides.clear(); }},
      // The rows.
      {"row 0 up: the carousel, column 0", Home::Loaded, 0, 2, K::ArrowUp, -1, 0},
      {"row up at its remembered column", Home::Loaded, 2, 1, K::ArrowUp, 1, 5, {}, 0,
       [](skin::HomeModel& m) { m.rowColumns[1] = 5; }},
      {"last row down is a limit", Home::Loaded, 2, 1, K::ArrowDown, 2, 1},
      {"right stops at the row's end", Home::Loaded, 2, 4, K::ArrowRight, 2, 4},
      {"right in the channels row stops at the last channel", Home::Loaded, 0, 2, K::ArrowRight, 0, 2},
      {"left stops at 0", Home::Loaded, 1, 0, K::ArrowLeft, 1, 0},
      {"ok on a channel", Home::Loaded, 0, 1, K::Enter, 0, 1, {HomeAction::GoToChannelDetail}},
      {"ok on a poster", Home::Loaded, 1, 7, K::Enter, 1, 7, {HomeAction::GoToMovieDetail}},
      {"ok on a poster of row 0 without channels", Home::NoChannels, 0, 3, K::Enter, 0, 3,
       {HomeAction::GoToMovieDetail}},
      // With the try-again panel: row -1 is its button.
      {"failed: bar down to the button", Home::Failed, -2, 4, K::ArrowDown, -1, 4},
      {"failed: button up to Search", Home::Failed, -1, 4, K::ArrowUp, -2, 0},
      {"failed: bar up is a limit", Home::Failed, -2, 2, K::ArrowUp, -2, 2},
      {"failed: bar right", Home::Failed, -2, 6, K::ArrowRight, -2, 7},
      {"failed: bar right stops at 7", Home::Failed, -2, 7, K::ArrowRight, -2, 7},
      {"failed: bar left stops at 0", Home::Failed, -2, 0, K::ArrowLeft, -2, 0},
      {"failed: button down is a limit", Home::Failed, -1, 0, K::ArrowDown, -1, 0},
      {"failed: button left is a limit", Home::Failed, -1, 2, K::ArrowLeft, -1, 2},
      {"failed: button right is a limit", Home::Failed, -1, 2, K::ArrowRight, -1, 2},
      {"failed: ok on the button retries", Home::Failed, -1, 0, K::Enter, -1, 0, {HomeAction::TryAgain}},
      {"failed: ok on movies still opens", Home::Failed, -2, 2, K::Enter, -2, 2, {HomeAction::GoToMovies}},
  };
  for (const HomeCase& c : cases) {
    // All cases share the same checks below, so the case name in the trace is what tells which one
    // failed.
    SCOPED_TRACE(c.name);
    skin::HomeModel m = homeModel(c.home);
    // The test is needed because calling an empty std::function throws.
    if (c.tweak) c.tweak(m);
    m.focusedRow = c.row;
    m.focusedColumn = c.column;
    // homeKey writes the new focus into the model and returns everything else in its result, so
    // both have to be checked.
    const skin::HomeKeyResult r = skin::homeKey(P(), m, c.key);
    EXPECT_EQ(m.focusedRow, c.toRow);
    EXPECT_EQ(m.focusedColumn, c.toColumn);
    EXPECT_EQ(r.actions, c.actions);
    EXPECT_EQ(r.carouselTurn, c.turn);
    EXPECT_TRUE(r.rebuild);  // every classic key ends with a rebuild
  }
}

// Only one OK action can act at a time, and their order is the home's.
TEST(ClassicHomeKeys, OkActionsInOrderAndOneAtATime) {
  // Serves twice: as the sort key for the actions found and as the full list they must match.
  const QList<HomeAction> order = {HomeAction::GoToSearch, HomeAction::OpenSlide,       HomeAction::GoToMovies,
                                   HomeAction::GoToSeries, HomeAction::TryAgain,        HomeAction::GoToMovieDetail,
                                   HomeAction::GoToChannelDetail};
  QList<HomeAction> seen;
  // Tries 5 rows by 8 columns in each of three homes, 120 positions. Some lie outside the content,
  // such as column 7 of the 3 channels or rows 0 to 2 of the failed home, and those too must give
  // at most one action. The failed home is needed for TryAgain.
  for (Home kind : {Home::Loaded, Home::NoChannels, Home::Failed})
    for (int row = -2; row < 3; ++row)
      for (int column = 0; column < 8; ++column) {
        skin::HomeModel m = homeModel(kind);
        m.focusedRow = row;
        m.focusedColumn = column;
        const QList<HomeAction> a = skin::homeEnterActions(P(), m);
        // Stops the test at the first position with two actions, since the next line looks at the
        // first action only. An empty list is fine: many positions do nothing.
        ASSERT_LE(a.size(), 1) << row << "," << column;
        if (!a.isEmpty() && !seen.contains(a.first())) seen.append(a.first());
      }
  // The scan meets the actions by position, so they are sorted into the list's order before
  // comparing. Equality then shows that every listed action turned up. An unlisted one would get
  // index -1, sort to the front and fail the check.
  std::sort(seen.begin(), seen.end(), [&](HomeAction x, HomeAction y) { return order.indexOf(x) < order.indexOf(y); });
  EXPECT_EQ(seen, order);
  EXPECT_EQ(skin::actionName(HomeAction::OpenSlide), QStringLiteral("_openSlide"));
}

// The display steps the classic home shares with the skin homes.
TEST(ClassicHomeKeys, SharedDisplaySteps) {
  skin::HomeModel m;
  skin::showTryAgain(m);
  EXPECT_TRUE(m.errorVisible);
  EXPECT_FALSE(m.loaded);
  // Runs on the model that just failed, to show that loading data also takes the error panel down.
  skin::showData(m);
  EXPECT_FALSE(m.errorVisible);
  EXPECT_TRUE(m.loaded);
  m.focusedRow = 2;
  m.focusedColumn = 4;
  // Jumps from row 2 straight to the carousel and keeps column 4, unlike the Up key, which goes
  // one row at a time and takes the target row's column.
  skin::upArrowTap(m);
  EXPECT_EQ(m.focusedRow, -1);
  EXPECT_EQ(m.focusedColumn, 4);
}

// With 8 tiles to a row, Posters40 fills 5 rows and Posters9 gives a full row plus a row of one.
// Empty is loaded without posters, and Picker is Posters40 with the genre dialog open.
enum class Grid { Posters40, Posters9, Empty, Failed, Picker };

skin::GridModel gridModel(Grid kind) {
  skin::GridModel m;
  m.orders = P().grid.orders;
  m.genres = {skin::allGenres(), Genre{4, QStringLiteral("Drama"), {}}, Genre{5, QStringLiteral("War"), {}}};
  // Leaves loaded unset and adds no posters, so only the bar and the try-again button can take the
  // focus. The orders and genres are already in place, as the failed cases at the chip columns
  // still sort or open the picker.
  if (kind == Grid::Failed) {
    m.errorVisible = true;
    return m;
  }
  m.loaded = true;
  const int n = kind == Grid::Posters40 || kind == Grid::Picker ? 40 : kind == Grid::Posters9 ? 9 : 0;
  for (int i = 0; i < n; ++i) m.posters.append(Poster{});
  // Must come after the posters are appended, because the row count depends on them: 9 posters
  // make 2 rows, 40 make 5.
  m.countRows(P().grid.tilesPerRow);
  m.dialogVisible = kind == Grid::Picker;
  return m;
}

// Like the home's cases, with row -2 as the bar, but row -1 is the filter row: the genre button at
// column 0, then the chips. When loading failed, the try-again button takes that row.
struct GridCase {
  const char* name;
  GridKind kind;
  Grid grid;
  int row, column;
  K key;
  int toRow, toColumn;
  QList<GridAction> actions = {};
  bool loadMore = false;
  // Where given, it is row times 8 plus column: row 2, column 3 is poster 19. The default of -1
  // skips the check, for keys that end on the bar or the filters.
  int index = -1;  // the focused poster after the key, when it matters
};

// Down clamps the column to a shorter row: from row 0, column 5 with 9 posters it lands on row 1,
// column 0, poster 8. With 5 rows, landing on row 2, with two rows below, asks for more, while
// landing on row 1, with three below, does not. Action lists are compared in order, so where two
// act at once their sequence is part of the expectation.
TEST(ClassicGridKeys, Table) {
  const GridKind M = GridKind::Movies;
  const GridKind S = GridKind::Series;
  const std::vector<GridCase> cases = {
      {"bar right runs to 7", M, Grid::Posters40, -2, 6, K::ArrowRight, -2, 7},
      {"bar right stops at 7", M, Grid::Posters40, -2, 7, K::ArrowRight, -2, 7},
      {"bar left stops at 0", S, Grid::Posters40, -2, 0, K::ArrowLeft, -2, 0},
      {"filter up: the movies tab", M, Grid::Posters40, -1, 4, K::ArrowUp, -2, 2},
      {"filter up: the shows tab", S, Grid::Posters40, -1, 4, K::ArrowUp, -2, 3},
      {"filter right stops at the last chip", M, Grid::Posters40, -1, 6, K::ArrowRight, -1, 6},
      {"row 0 up: the genre button", M, Grid::Posters40, 0, 5, K::ArrowUp, -1, 0},
      // Two rows, fewer than the two below the focus that paging wants: asks for more.
      {"down into a short last row", M, Grid::Posters9, 0, 5, K::ArrowDown, 1, 0, {}, true, 8},
      {"right on a one-poster row", M, Grid::Posters9, 1, 0, K::ArrowRight, 1, 0},
      {"down with no posters is a limit", M, Grid::Empty, -1, 3, K::ArrowDown, -1, 3},
      {"right on the chips without posters", M, Grid::Empty, -1, 3, K::ArrowRight, -1, 4},
      {"down to row 2 of 5 asks for more", M, Grid::Posters40, 1, 3, K::ArrowDown, 2, 3, {}, true, 19},
      {"down to row 1 of 5 does not", M, Grid::Posters40, 0, 3, K::ArrowDown, 1, 3, {}, false, 11},
      // Centre, in its order; several may act at once.
      {"ok on 0: search", M, Grid::Posters40, -2, 0, K::Enter, -2, 0, {GridAction::GoToSearch}},
      {"ok on 1: home", S, Grid::Posters40, -2, 1, K::Enter, -2, 1, {GridAction::GoToHome}},
      {"ok on 2 of series: movies", S, Grid::Posters40, -2, 2, K::Enter, -2, 2, {GridAction::GoToMovies}},
      {"ok on 2 of movies: nothing", M, Grid::Posters40, -2, 2, K::Enter, -2, 2},
      {"ok on 3 of movies: series", M, Grid::Posters40, -2, 3, K::Enter, -2, 3, {GridAction::GoToSeries}},
      {"ok on 4: nothing", M, Grid::Posters40, -2, 4, K::Enter, -2, 4},
      {"ok on 6: settings", M, Grid::Posters40, -2, 6, K::Enter, -2, 6, {GridAction::GoToSettings}},
      {"ok on 7: account", S, Grid::Posters40, -2, 7, K::Enter, -2, 7, {GridAction::GoToProfile}},
      {"ok on a chip", M, Grid::Posters40, -1, 5, K::Enter, -1, 5, {GridAction::SelectFilter}},
      {"ok on the genre button", M, Grid::Posters40, -1, 0, K::Enter, -1, 0, {GridAction::ShowGenresDialog}},
      {"ok on a poster", S, Grid::Posters40, 3, 2, K::Enter, 3, 2, {GridAction::GoToSerieDetail}},
      {"ok in the picker takes the line", M, Grid::Picker, -1, 0, K::Enter, -1, 0, {GridAction::SelectedGenre}},
      {"failed: ok on try again at a chip column also sorts", M, Grid::Failed, -1, 4, K::Enter, -1, 4,
       {GridAction::SelectFilter, GridAction::TryAgain}},
      {"failed: ok on try again at column 0 also opens the picker", S, Grid::Failed, -1, 0, K::Enter, -1, 0,
       {GridAction::TryAgain, GridAction::ShowGenresDialog}},
      {"failed: try again up to Search", M, Grid::Failed, -1, 3, K::ArrowUp, -2, 0},
      {"failed: bar down changes only the row", M, Grid::Failed, -2, 5, K::ArrowDown, -1, 5},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    skin::GridModel m = gridModel(c.grid);
    m.focusedRow = c.row;
    m.focusedColumn = c.column;
    // Moves the focus and the selected poster inside the model. The actions and the request for
    // more posters come back in the result.
    const skin::GridKeyResult r = skin::gridKey(P(), c.kind, m, c.key);
    EXPECT_EQ(m.focusedRow, c.toRow);
    EXPECT_EQ(m.focusedColumn, c.toColumn);
    EXPECT_EQ(r.actions, c.actions);
    EXPECT_EQ(r.loadMore, c.loadMore);
    if (c.index >= 0) {
      EXPECT_EQ(m.selectedIndex, c.index);
    }
  }
}

// What the grids print: the series grid names each key's TV code and, after every key,
// the poster in focus (under "Try again" and in the picker too); the movies grid prints
// only the moves it turns away.
TEST(ClassicGridKeys, Traces) {
  // The same key is sent to both grids, and each has its own expected lines. An empty movies list
  // asserts that nothing is printed. Strings are matched exactly, so the trailing space in
  // "playing sound " matters, and the picker's "play sound" on its first line is a different
  // message.
  struct Case {
    const char* name;
    Grid grid;
    int row, column;
    K key;
    QStringList series;
    QStringList movies;
  };
  const std::vector<Case> cases = {
      {"up to the bar", Grid::Posters40, -1, 2, K::ArrowUp, {"Focus Node 0 19", "go to menu", "_focused_poster 0"}, {}},
      {"right in a row", Grid::Posters40, 0, 0, K::ArrowRight, {"Focus Node 0 22", "_focused_poster 1"}, {}},
      {"left at the row's start", Grid::Posters40, 0, 0, K::ArrowLeft,
       {"Focus Node 0 21", "playing sound ", "_focused_poster 0"}, {"playing sound "}},
      {"up on the bar", Grid::Posters40, -2, 3, K::ArrowUp, {"Focus Node 0 19", "playing sound ", "_focused_poster 0"},
       {"playing sound "}},
      {"right at bar column 7", Grid::Posters40, -2, 7, K::ArrowRight,
       {"Focus Node 0 22", "playing sound ", "_focused_poster 0"}, {"playing sound "}},
      {"down on the last row", Grid::Posters9, 1, 0, K::ArrowDown,
       {"Focus Node 0 20", "playing sound ", "_focused_poster 0"}, {"playing sound "}},
      {"picker: up on the first line", Grid::Picker, -1, 0, K::ArrowUp,
       {"Focus Node 0 19", "play sound", "_focused_poster 0"}, {"play sound"}},
      {"picker: down", Grid::Picker, -1, 0, K::ArrowDown, {"Focus Node 0 20", "_focused_poster 0"}, {}},
      {"picker: left", Grid::Picker, -1, 0, K::ArrowLeft, {"Focus Node 0 21", "playing sound ", "_focused_poster 0"},
       {"playing sound "}},
      {"failed: down on the button", Grid::Failed, -1, 0, K::ArrowDown,
       {"Focus Node 0 20", "playing sound ", "_focused_poster 0"}, {"playing sound "}},
      {"failed: right on the button", Grid::Failed, -1, 0, K::ArrowRight,
       {"Focus Node 0 22", "playing sound ", "_focused_poster 0"}, {"playing sound "}},
      {"failed: up from the button", Grid::Failed, -1, 0, K::ArrowUp,
       {"Focus Node 0 19", "go to menu", "_focused_poster 0"}, {}},
      {"centre", Grid::Posters40, 2, 1, K::Enter, {"Focus Node 0 23", "_focused_poster 0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (GridKind kind : {GridKind::Series, GridKind::Movies}) {
      // Each grid gets a fresh model, because the first key press may already have moved the
      // focus. Setting row and column here does not set the selected poster, which is why "centre"
      // at row 2, column 1 still expects poster 0.
      skin::GridModel m = gridModel(c.grid);
      m.focusedRow = c.row;
      m.focusedColumn = c.column;
      EXPECT_EQ(skin::gridKey(P(), kind, m, c.key).prints, kind == GridKind::Series ? c.series : c.movies)
          << (kind == GridKind::Series ? "series" : "movies");
    }
  }
}

TEST(ClassicSearchKeys, Table) {
  // Row -2 is the search field, and row 0 is the result row or, after a failure, the try-again
  // button. Down from the field goes to column 0 of the results but keeps its column on the way to
  // the button. Up from the results returns to row -2, while up from the button stops at row -1.
  struct Case {
    const char* name;
    bool failed;
    int posters;
    int row, column;
    K key;
    int toRow, toColumn;
    QList<skin::SearchAction> actions = {};
    // Separate from the actions: moving up into the field sets this with no action, whereas OK on
    // the field reports FocusField and leaves this false.
    bool fieldTakesFocus = false;
    // Compared in every case, so leaving it out asserts silence. That separates a move turned away
    // at a limit, which prints, from Left on row -1, which does nothing at all.
    QStringList prints = {};
  };
  const std::vector<Case> cases = {
      {"field up is a limit", false, 3, -2, 5, K::ArrowUp, -2, 5, {}, false, {"playing sound "}},
      // The field's column moves unseen between 0 and 7.
      {"field left", false, 3, -2, 5, K::ArrowLeft, -2, 4},
      {"field left stops at 0", false, 3, -2, 0, K::ArrowLeft, -2, 0, {}, false, {"playing sound "}},
      {"field right", false, 3, -2, 6, K::ArrowRight, -2, 7},
      {"field right stops at 7", false, 3, -2, 7, K::ArrowRight, -2, 7, {}, false, {"playing sound "}},
      {"row -1 left does nothing", false, 3, -1, 2, K::ArrowLeft, -1, 2},
      {"field down to the row", false, 3, -2, 5, K::ArrowDown, 0, 0},
      {"down without posters is a limit", false, 0, -2, 5, K::ArrowDown, -2, 5, {}, false, {"playing sound "}},
      {"row up: the field and the keyboard", false, 3, 0, 2, K::ArrowUp, -2, 0, {}, true},
      {"right along the row", false, 3, 0, 1, K::ArrowRight, 0, 2},
      {"right stops at the last poster", false, 3, 0, 2, K::ArrowRight, 0, 2, {}, false, {"playing sound "}},
      {"ok on the field", false, 3, -2, 0, K::Enter, -2, 0, {skin::SearchAction::FocusField}},
      {"ok on a poster", false, 3, 0, 1, K::Enter, 0, 1, {skin::SearchAction::GoToMovieDetail}},
      {"failed: down from the field reaches try again", true, 0, -2, 5, K::ArrowDown, 0, 5},
      {"failed: ok on try again", true, 0, 0, 5, K::Enter, 0, 5, {skin::SearchAction::TryAgain}},
      {"failed: up from try again", true, 0, 0, 5, K::ArrowUp, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skin::SearchModel m;
    m.errorVisible = c.failed;
    m.loaded = !c.failed;
    for (int i = 0; i < c.posters; ++i) m.posters.append(Poster{});
    // Without posters no row is added at all, rather than a row of length 0. Down from the field
    // then has nowhere to go unless the try-again button is showing.
    if (c.posters > 0) {
      // The results are held as a single titled genre row, with its column and length added at the
      // same index in the parallel lists.
      m.rows.append(Genre{0, skin::resultRowTitle(), m.posters});
      m.rowColumns.append(0);
      m.rowLengths.append(c.posters);
    }
    m.focusedRow = c.row;
    m.focusedColumn = c.column;
    const skin::SearchKeyResult r = skin::searchKey(P(), m, c.key);
    EXPECT_EQ(m.focusedRow, c.toRow);
    EXPECT_EQ(m.focusedColumn, c.toColumn);
    EXPECT_EQ(r.actions, c.actions);
    EXPECT_EQ(r.fieldTakesFocus, c.fieldTakesFocus);
    EXPECT_EQ(r.prints, c.prints);
  }
}

}  // namespace
