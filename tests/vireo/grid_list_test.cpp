// Grids of tiles: rows of N over lazy lists (rows and tiles made only near the view and
// reused), the focus shown on one tile, per-row scrolling that rows keep, the rows-left
// report that pages grids, and taps.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <memory>
#include <numeric>

#include <vireo/curves.h>
#include <vireo/grid_list.h>

#include "test_env.h"

namespace {

using vireo::GridList;
using vireo::GridTile;
using vireo::ItemScrollController;

constexpr int kTile = 100;
constexpr int kRow = 150;
constexpr int kInset = 40;

// A grid whose tiles say which item they show and whether it is focused.
struct Grid {
  explicit Grid(int columns, int count, QSize view = QSize(500, 3 * kRow)) : grid(columns) {
    grid.setTileExtent(kTile);
    grid.setRowExtent(kRow);
    grid.setRowPadding(kInset, kInset);
    grid.setDelegate([](QWidget* parent) { return new QWidget(parent); },
                     [this](QWidget* w, const GridTile& t) {
                       w->setProperty("shows", t.index);
                       w->setProperty("focused", t.focused);
                       ++binds;
                     });
    grid.setItemCount(count);
    grid.resize(view);
    grid.show();
  }
  // Items shown by the live tiles of `row`, in order.
  std::vector<int> shown(int row) const {
    std::vector<int> out;
    vireo::ItemList* l = grid.rowList(row);
    if (!l) return out;
    for (int i : l->liveIndexes()) out.push_back(l->itemWidget(i)->property("shows").toInt());
    return out;
  }
  std::vector<int> focused() const {
    std::vector<int> out;
    for (int row : grid.liveRows())
      for (int index : shown(row))
        if (grid.tileWidget(index)->property("focused").toBool()) out.push_back(index);
    return out;
  }
  GridList grid;
  int binds = 0;
};

class GridAnimations : public ::testing::Test {
 protected:
  void SetUp() override { vireo::AnimatedValue::setAnimationsEnabled(false); }
  void TearDown() override { vireo::AnimatedValue::setAnimationsEnabled(true); }
};

struct ShapeCase {
  int count;
  int rows;
  std::vector<int> lengths;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.count << " items"; }

class GridShapes : public GridAnimations, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(GridShapes, RowsOfTwelveWithTheRestInTheLastRow) {
  const ShapeCase& c = GetParam();
  Grid g(12, c.count, QSize(1400, 3 * kRow));
  EXPECT_EQ(g.grid.rowCount(), c.rows);
  std::vector<int> lengths;
  for (int r = 0; r < c.rows; ++r) lengths.push_back(g.grid.rowLength(r));
  EXPECT_EQ(lengths, c.lengths);
  EXPECT_EQ(g.grid.rowLength(c.rows), 0);
  EXPECT_EQ(g.grid.liveRows().size(), static_cast<size_t>(c.rows));
  for (int r = 0; r < c.rows; ++r) {
    std::vector<int> expected(lengths[static_cast<size_t>(r)]);
    std::iota(expected.begin(), expected.end(), r * 12);
    EXPECT_EQ(g.shown(r), expected) << "row " << r;
  }
  EXPECT_EQ(g.grid.tileWidget(c.count), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Counts, GridShapes,
                         ::testing::Values(ShapeCase{0, 0, {}}, ShapeCase{12, 1, {12}}, ShapeCase{13, 2, {12, 1}},
                                           ShapeCase{6, 1, {6}}));

TEST_F(GridAnimations, MakesRowsAndTilesOnlyNearTheViewAndReusesThem) {
  // 100 rows of 12 in a view three rows high and five tiles wide.
  Grid g(12, 1200);
  const std::vector<int> first = g.grid.liveRows();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 0);
  EXPECT_LE(first.back(), 3) << "rows made: the three in view and one below";
  EXPECT_LT(g.shown(0).size(), 12u) << "tiles past the row's view are not made";
  auto liveTiles = [&] {
    size_t n = 0;
    for (int row : g.grid.liveRows()) n += g.shown(row).size();
    return static_cast<int>(n);
  };

  ItemScrollController rows;
  g.grid.setController(&rows);
  rows.jumpTo(60);
  const std::vector<int> later = g.grid.liveRows();
  EXPECT_EQ(later.front(), 59);
  EXPECT_LE(later.back(), 63);
  const std::vector<int> row60 = g.shown(60);
  ASSERT_FALSE(row60.empty());
  EXPECT_EQ(row60.front(), 720) << "reused tiles show their new items";
  // Rows and tiles that left the view serve the new ones: no more are made than show.
  EXPECT_EQ(g.grid.madeRows(), static_cast<int>(later.size()));
  EXPECT_EQ(g.grid.madeTiles(), liveTiles());
  const int madeRows = g.grid.madeRows();
  const int madeTiles = g.grid.madeTiles();
  rows.jumpTo(90);
  EXPECT_EQ(g.shown(90).front(), 1080);
  EXPECT_EQ(g.grid.madeRows(), madeRows);
  EXPECT_EQ(g.grid.madeTiles(), madeTiles);

  // A row's own controller scrolls it; tiles far right are made then.
  g.grid.rowController(90)->jumpTo(11);
  const std::vector<int> scrolled = g.shown(90);
  ASSERT_FALSE(scrolled.empty());
  EXPECT_EQ(scrolled.back(), 1091);
  EXPECT_EQ(std::count(scrolled.begin(), scrolled.end(), 1080), 0);
}

TEST_F(GridAnimations, RowsKeepTheirPlaceWhenTheyComeBackAndWhenGivenNewControllers) {
  Grid g(12, 1200);
  ItemScrollController rows;
  g.grid.setController(&rows);
  g.grid.rowController(1)->scrollTo(8, 500, vireo::curves::fastOutSlowIn, 0.04);
  const double place = g.grid.rowList(1)->offset();
  EXPECT_GT(place, 0);
  rows.jumpTo(50);
  ASSERT_EQ(g.grid.rowList(1), nullptr);
  rows.jumpTo(0);
  ASSERT_NE(g.grid.rowList(1), nullptr);
  EXPECT_DOUBLE_EQ(g.grid.rowList(1)->offset(), place);

  // A screen rebuilds its row controllers after each page: rows stay where they were, and
  // a scroll asked of a new controller before the grid has it still happens.
  std::vector<std::unique_ptr<ItemScrollController>> mine;
  std::vector<ItemScrollController*> given;
  for (int r = 0; r < 100; ++r) {
    mine.push_back(std::make_unique<ItemScrollController>());
    given.push_back(mine.back().get());
  }
  given[2]->jumpTo(5, 0.04);
  g.grid.setRowControllers(given);
  EXPECT_DOUBLE_EQ(g.grid.rowList(1)->offset(), place);
  EXPECT_EQ(g.grid.rowController(1), given[1]);
  EXPECT_DOUBLE_EQ(g.grid.rowList(2)->offset(), g.grid.rowList(2)->offsetForItem(5, 0.04));
}

// A row's widget reused for a shorter row (the last one, which fits) stands at that row's
// start, and the rows it showed before keep their places for when they come back.
TEST_F(GridAnimations, ARowWidgetReusedForAShortRowLeavesTheRowsItShowedWhereTheyWere) {
  // Rows of 12 tiles 100 wide in a view 500 wide (each row reaches 1280), the last of 3.
  Grid g(12, 12 * 20 + 3, QSize(500, kRow));
  ItemScrollController rows;
  g.grid.setController(&rows);
  ASSERT_EQ(g.grid.liveRows(), (std::vector<int>{0, 1}));
  for (int row : {0, 1}) g.grid.rowController(row)->jumpTo(11);
  const double place = g.grid.rowList(0)->offset();
  ASSERT_GT(place, 0);
  ASSERT_DOUBLE_EQ(g.grid.rowList(1)->offset(), place);

  // Both widgets now show rows 19 and 20: the short one fits, from its first tile.
  rows.jumpTo(20);
  ASSERT_EQ(g.grid.liveRows(), (std::vector<int>{19, 20}));
  EXPECT_DOUBLE_EQ(g.grid.rowList(20)->offset(), 0.0);
  EXPECT_EQ(g.shown(20), (std::vector<int>{240, 241, 242}));
  EXPECT_EQ(g.grid.tileWidget(240)->x(), kInset);

  rows.jumpTo(0);
  for (int row : {0, 1}) {
    ASSERT_NE(g.grid.rowList(row), nullptr);
    EXPECT_DOUBLE_EQ(g.grid.rowList(row)->offset(), place) << "row " << row;
  }
  EXPECT_EQ(g.shown(0).back(), 11);
}

TEST_F(GridAnimations, TheFocusShowsOnOneTileAndTapsReportTheirTile) {
  Grid g(12, 30, QSize(1400, 3 * kRow));
  g.grid.setFocusedTile(-2, 1);
  EXPECT_TRUE(g.focused().empty()) << "the focus is above the grid";
  g.grid.setFocusedTile(1, 3);
  EXPECT_EQ(g.focused(), std::vector<int>{15});
  const int binds = g.binds;
  g.grid.setFocusedTile(1, 4);
  EXPECT_EQ(g.focused(), std::vector<int>{16});
  EXPECT_EQ(g.binds - binds, 2) << "only the tiles that lost and took the focus are bound again";

  std::vector<GridTile> taps;
  g.grid.setOnTap([&](const GridTile& t) { taps.push_back(t); });
  QWidget* tile = g.grid.tileWidget(26);
  ASSERT_NE(tile, nullptr);
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].index, 26);
  EXPECT_EQ(taps[0].row, 2);
  EXPECT_EQ(taps[0].column, 2);
}

struct RowsLeftCase {
  const char* name;
  int count;
  int fromRow, toRow;
  GridList::Move move;
  std::vector<int> reported;
};

void PrintTo(const RowsLeftCase& c, std::ostream* os) { *os << c.name; }

class GridRowsLeft : public GridAnimations, public ::testing::WithParamInterface<RowsLeftCase> {};

TEST_P(GridRowsLeft, DownReportsTheRowsLeftBelowTheFocus) {
  const RowsLeftCase& c = GetParam();
  Grid g(12, c.count);
  g.grid.setFocusedTile(c.fromRow, 0);
  std::vector<int> reported;
  g.grid.setOnRowsLeft([&](int left) { reported.push_back(left); });
  g.grid.setFocusedTile(c.toRow, 0, c.move);
  EXPECT_EQ(reported, c.reported);
}

using Move = GridList::Move;
INSTANTIATE_TEST_SUITE_P(
    Moves, GridRowsLeft,
    ::testing::Values(RowsLeftCase{"five rows, down into row 2", 60, 1, 2, Move::Down, {2}},
                      RowsLeftCase{"two rows, down from the bar to the filter row", 24, -2, -1, Move::Down, {2}},
                      RowsLeftCase{"three rows, down into row 0", 30, -1, 0, Move::Down, {2}},
                      RowsLeftCase{"down into the last row", 36, 1, 2, Move::Down, {0}},
                      RowsLeftCase{"up is not reported", 60, 3, 2, Move::Other, {}},
                      RowsLeftCase{"a tap is not reported", 60, 0, 3, Move::Other, {}}));

TEST_F(GridAnimations, PagesAppendRowsAndAReloadStartsOver) {
  Grid g(12, 24, QSize(1400, 3 * kRow));
  ItemScrollController rows;
  g.grid.setController(&rows);
  g.grid.rowController(0)->jumpTo(6);
  const double place = g.grid.rowList(0)->offset();

  // A page of 12 more: a third row; what was there stays.
  g.grid.setItemCount(36);
  EXPECT_EQ(g.grid.rowCount(), 3);
  EXPECT_EQ(g.grid.liveRows().size(), 3u);
  EXPECT_EQ(g.shown(2).front(), 24);
  EXPECT_DOUBLE_EQ(g.grid.rowList(0)->offset(), place);

  // A last row that grows shows its new tiles.
  g.grid.setItemCount(40);
  g.grid.setItemCount(45);
  EXPECT_EQ(g.shown(3), (std::vector<int>{36, 37, 38, 39, 40, 41, 42, 43, 44}));

  // A reload empties the grid first: the new items start from the first tile.
  g.grid.setItemCount(0);
  EXPECT_TRUE(g.grid.liveRows().empty());
  g.grid.setItemCount(13);
  EXPECT_EQ(g.grid.rowCount(), 2);
  EXPECT_DOUBLE_EQ(g.grid.rowList(0)->offset(), 0.0);
  EXPECT_EQ(g.shown(1), std::vector<int>{12});
}

}  // namespace
