// Lists that build widgets for the items in view only, and the controllers that scroll
// them to an item.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <ostream>

#include <vireo/curves.h>
#include <vireo/item_scroll.h>

#include "test_env.h"

namespace {

TEST(Curves, KnownPoints) {
  EXPECT_DOUBLE_EQ(vireo::curves::linear.transform(0.3), 0.3);
  for (const vireo::Curve& c : {vireo::curves::fastOutSlowIn, vireo::curves::easeInOut, vireo::curves::easeInOutQuart}) {
    EXPECT_DOUBLE_EQ(c.transform(0.0), 0.0);
    EXPECT_DOUBLE_EQ(c.transform(1.0), 1.0);
    EXPECT_NEAR(c.transform(0.5), c.toEasing().valueForProgress(0.5), 1e-3);
  }
  // Symmetric curves pass through the middle.
  EXPECT_NEAR(vireo::curves::easeInOut.transform(0.5), 0.5, 1e-6);
  // Fast out: most of the way in the first half.
  EXPECT_GT(vireo::curves::fastOutSlowIn.transform(0.5), 0.75);
}

struct ListFixture {
  QWidget window;
  vireo::ItemList* list;
  ListFixture(int count, vireo::Axis axis = vireo::Axis::Horizontal) {
    window.resize(1000, 200);
    list = new vireo::ItemList(axis, &window);
    list->setGeometry(0, 0, 1000, 200);
    list->setPadding(40, 40);
    list->setItemExtent(110);
    list->setCacheExtent(0);
    list->setDelegate([](QWidget* p) { return new QWidget(p); },
                      [](QWidget* w, int i) { w->setProperty("index", i); });
    list->setItemCount(count);
    window.show();
  }
};

TEST(ItemList, BuildsOnlyItemsInView) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  ListFixture f(50);
  // 40 + 9 x 110 = 1030: items 0 to 8 reach into a view 1000 wide.
  EXPECT_EQ(f.list->liveIndexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const int made = f.list->madeCount();
  f.list->jumpToOffset(2000);
  const std::vector<int> live = f.list->liveIndexes();
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(live.front(), 17);  // (2000 - 40) / 110 = 17.8
  EXPECT_EQ(f.list->itemWidget(live.front())->property("index").toInt(), 17);
  // Widgets that left the view serve the items that came into it.
  EXPECT_LE(f.list->madeCount(), made + 1);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

TEST(ItemList, ScrollToAnItemWithAlignment) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  ListFixture f(50);
  vireo::ItemScrollController c;
  f.list->setController(&c);
  c.scrollTo(10, 500, vireo::curves::fastOutSlowIn, 0.04);
  // Item 10 starts at 40 + 1100; its leading edge lands 4 % into the view.
  EXPECT_DOUBLE_EQ(f.list->offset(), 1140 - 40);
  c.scrollTo(0, 500, vireo::curves::fastOutSlowIn, 0.04);
  EXPECT_DOUBLE_EQ(f.list->offset(), 0.0);  // never before the start
  c.scrollTo(49, 500, vireo::curves::fastOutSlowIn, 0.04);
  // A row goes no further than its end: the last item closes the view, with no blank after it.
  EXPECT_DOUBLE_EQ(f.list->offset(), 40 + 50 * 110 + 40 - 1000);
  EXPECT_DOUBLE_EQ(f.list->offset(), f.list->maxOffset());
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// A row shorter than its view never scrolls, whichever item is asked for, so none of its
// items leaves the view; a vertical list still brings its last item to the top.
TEST(ItemList, AShortRowStaysWhole) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  ListFixture f(3);
  vireo::ItemScrollController c;
  f.list->setController(&c);
  for (int i : {1, 2}) {
    c.scrollTo(i, 500, vireo::curves::fastOutSlowIn, 0.04);
    EXPECT_DOUBLE_EQ(f.list->offset(), 0.0) << "item " << i;
    EXPECT_EQ(f.list->liveIndexes(), (std::vector<int>{0, 1, 2}));
    EXPECT_GE(f.list->itemWidget(0)->x(), 0);
  }
  // A list asked to stand past its end before it had its size comes back when it gets it.
  QWidget window;
  window.resize(1000, 200);
  auto* late = new vireo::ItemList(vireo::Axis::Horizontal, &window);
  late->setPadding(40, 40);
  late->setItemExtent(110);
  late->setItemCount(20);
  late->setGeometry(0, 0, 100, 200);
  window.show();
  late->jumpToOffset(5000);
  EXPECT_DOUBLE_EQ(late->offset(), 40 + 20 * 110 + 40 - 100);
  late->setGeometry(0, 0, 1000, 200);
  EXPECT_DOUBLE_EQ(late->offset(), 40 + 20 * 110 + 40 - 1000);

  ListFixture v(3, vireo::Axis::Vertical);
  vireo::ItemScrollController vc;
  v.list->setController(&vc);
  vc.scrollTo(2, 500, vireo::curves::easeInOutQuart, 0.0);
  EXPECT_DOUBLE_EQ(v.list->offset(), 40 + 2 * 110);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

TEST(ItemList, AnimatedScrollEndsAtItsTarget) {
  ListFixture f(50);
  vireo::ItemScrollController c;
  f.list->setController(&c);
  c.scrollTo(5, 120, vireo::curves::easeInOutQuart, 0.0);
  EXPECT_TRUE(f.list->isScrolling());
  EXPECT_DOUBLE_EQ(f.list->targetOffset(), 40 + 5 * 110);
  ASSERT_TRUE(testenv::waitUntil([&] { return !f.list->isScrolling(); }));
  EXPECT_DOUBLE_EQ(f.list->offset(), 40 + 5 * 110);
}

// A request made before a list has its size, or for a list built again later, lands
// once the list is there; a controller moved to another list leaves the first alone.
TEST(ItemList, ControllersFollowTheirItems) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  vireo::ItemScrollController a, b;
  a.scrollTo(3, 500, vireo::curves::fastOutSlowIn, 0.0);  // no list yet
  ListFixture f(50);
  f.list->setController(&a);
  EXPECT_DOUBLE_EQ(f.list->offset(), 40 + 3 * 110);
  // The list widget now shows b's items: it takes b's place (0), and a keeps where it was.
  f.list->setController(&b);
  EXPECT_DOUBLE_EQ(f.list->offset(), 0.0);
  a.scrollTo(7, 500, vireo::curves::fastOutSlowIn, 0.0);
  EXPECT_DOUBLE_EQ(f.list->offset(), 0.0);
  f.list->setController(&a);
  EXPECT_DOUBLE_EQ(f.list->offset(), 40 + 7 * 110);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// A list whose content gets shorter comes back within its new extent at once, as its items
// are cut (setItemCount) or replaced by others (resetItems); one that grows or keeps its
// length stays where it stood, a vertical one past its end (its last item on top) too.
struct ShrinkCase {
  const char* name;
  vireo::Axis axis;
  int from;
  double offset;  // where the list stands before the change
  int to;
  double expected;
};

void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class ItemListShrinks : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ItemListShrinks, ComesBackWithinItsNewExtent) {
  const ShrinkCase& c = GetParam();
  vireo::AnimatedValue::setAnimationsEnabled(false);
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "cut");
    ListFixture f(c.from, c.axis);
    vireo::ItemScrollController controller;
    f.list->setController(&controller);
    f.list->jumpToOffset(c.offset);
    ASSERT_DOUBLE_EQ(f.list->offset(), c.offset);
    if (replaced) f.list->resetItems(c.to);
    else f.list->setItemCount(c.to);
    EXPECT_DOUBLE_EQ(f.list->offset(), c.expected);
    EXPECT_DOUBLE_EQ(f.list->targetOffset(), c.expected);
    // What stands in view is the new items, the last one reaching as far as it did.
    const std::vector<int> live = f.list->liveIndexes();
    if (c.to == 0) {
      EXPECT_TRUE(live.empty());
    } else {
      ASSERT_FALSE(live.empty());
      EXPECT_LT(live.back(), c.to);
      const QRect last = f.list->itemWidget(live.back())->geometry();
      const int viewEnd = c.axis == vireo::Axis::Horizontal ? f.list->width() : f.list->height();
      const int lastEnd = c.axis == vireo::Axis::Horizontal ? last.right() + 1 : last.bottom() + 1;
      if (c.expected < c.offset && f.list->contentExtent() >= f.list->viewExtent()) {
        EXPECT_EQ(lastEnd + 40, viewEnd) << "no blank after the last item and its padding";
      }
      EXPECT_GT(lastEnd, 0);
    }
    // The controller keeps the new place: the same items built again stand there.
    ListFixture again(c.to, c.axis);
    again.list->setController(&controller);
    EXPECT_DOUBLE_EQ(again.list->offset(), c.expected);
  }
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// Horizontal: a view 1000 wide, 40 + 110 per item + 40 (50 items reach 4580).
// Vertical: a view 200 high; item 49 on top stands at 5430, past the end (5380).
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemListShrinks,
    ::testing::Values(ShrinkCase{"row_cut_still_past_its_place", vireo::Axis::Horizontal, 50, 2000, 30, 2000},
                      ShrinkCase{"row_cut_before_its_place", vireo::Axis::Horizontal, 50, 2000, 10, 40 + 1100 + 40 - 1000},
                      ShrinkCase{"row_cut_to_fit", vireo::Axis::Horizontal, 50, 2000, 5, 0},
                      ShrinkCase{"row_emptied", vireo::Axis::Horizontal, 50, 2000, 0, 0},
                      ShrinkCase{"row_grown", vireo::Axis::Horizontal, 50, 2000, 80, 2000},
                      ShrinkCase{"row_same_length", vireo::Axis::Horizontal, 50, 2000, 50, 2000},
                      ShrinkCase{"column_cut_within", vireo::Axis::Vertical, 50, 1000, 20, 1000},
                      ShrinkCase{"column_past_its_end_cut", vireo::Axis::Vertical, 50, 5430, 40, 40 + 4400 + 40 - 200},
                      ShrinkCase{"column_past_its_end_grown", vireo::Axis::Vertical, 50, 5430, 60, 5430},
                      ShrinkCase{"column_past_its_end_same_length", vireo::Axis::Vertical, 50, 5430, 50, 5430},
                      ShrinkCase{"column_emptied", vireo::Axis::Vertical, 50, 1000, 0, 0}),
    [](const ::testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

// A scroll under way past the new end stops at it rather than running on into blank space.
TEST(ItemList, AScrollUnderWayPastANewEndStopsAtIt) {
  ListFixture f(50);
  vireo::ItemScrollController c;
  f.list->setController(&c);
  c.scrollTo(30, 60000, vireo::curves::linear, 0.0);
  ASSERT_TRUE(f.list->isScrolling());
  f.list->setItemCount(12);
  EXPECT_FALSE(f.list->isScrolling());
  EXPECT_DOUBLE_EQ(f.list->offset(), f.list->maxOffset());
  EXPECT_DOUBLE_EQ(f.list->maxOffset(), 40 + 12 * 110 + 40 - 1000);
}

// A widget that counts the wheel turns that reach it: what the lists inside it left.
class TurnCatcher : public QWidget {
 public:
  using QWidget::QWidget;
  int turns = 0;

 protected:
  void wheelEvent(QWheelEvent* e) override {
    ++turns;
    e->accept();
  }
};

// A page of rows as the homes and grids build it: a vertical list of rows 150 high in a
// view 400 high, each row a horizontal list of tiles 110 wide in a view 1000 wide. Row 0
// holds 3 tiles (it fits), every other row 30 (it overflows). The page catches what
// every list leaves.
struct RowsPage {
  TurnCatcher window;
  vireo::ItemList* rows;
  RowsPage() {
    window.resize(1000, 400);
    rows = new vireo::ItemList(vireo::Axis::Vertical, &window);
    rows->setGeometry(window.rect());
    rows->setItemExtent(150);
    rows->setDelegate(
        [](QWidget* parent) {
          auto* row = new vireo::ItemList(vireo::Axis::Horizontal, parent);
          row->setItemExtent(110);
          row->setDelegate([](QWidget* p) { return new QWidget(p); }, [](QWidget*, int) {});
          return row;
        },
        [](QWidget* row, int i) { static_cast<vireo::ItemList*>(row)->setItemCount(i == 0 ? 3 : 30); });
    rows->setItemCount(8);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The row under `at`, in the window's coordinates.
  vireo::ItemList* rowAt(QPoint at) const {
    for (int i : rows->liveIndexes())
      if (rows->itemWidget(i)->geometry().contains(at)) return static_cast<vireo::ItemList*>(rows->itemWidget(i));
    return nullptr;
  }
};

constexpr QPoint kDown(0, -360);  // three notches down
constexpr QPoint kUp(0, 360);
constexpr QPoint kRight(-360, 0);  // a sideways swipe that moves a row's content left
constexpr QPoint kLeft(360, 0);

// A turn goes to the innermost list that can move along the turn's own axis; a list that
// cannot (a row under a vertical turn, a row that fits, a list at its end) leaves it to
// the list around it, and the page when none is left.
TEST(ItemList, AWheelTurnGoesToTheListThatCanMoveAlongIt) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  struct Case {
    const char* name;
    QPoint at;     // where the pointer lies: over a tile
    QPoint angle;  // the turn
    double rowsFrom = 0.0;
    double rowFrom = 0.0;
    double rowsTo = 0.0;  // where the lists stand after it
    double rowTo = 0.0;
    bool reachesPage = false;
  };
  // 8 rows of 150 in a view of 400: the rows stand at most 800 down. A row of 30 is 3300
  // wide in a view of 1000: at most 2300 along. Row 0 lies under `fits` while the rows
  // stand at their start; a row of 30 always lies under `overflows`.
  const QPoint fits(165, 75), overflows(165, 225);
  const Case cases[] = {
      {"down over a row that fits", fits, kDown, 0, 0, 360, 0},
      {"down over a row that overflows", overflows, kDown, 0, 0, 360, 0},
      {"up over a row", overflows, kUp, 500, 0, 140, 0},
      {"right over a row that overflows", overflows, kRight, 0, 0, 0, 360},
      {"left over a row that overflows", overflows, kLeft, 0, 500, 0, 140},
      {"right over a row that fits", fits, kRight, 0, 0, 0, 0, true},
      {"right over a row at its end", overflows, kRight, 0, 2300, 0, 2300, true},
      {"down, the rows at their end", overflows, kDown, 800, 0, 800, 0, true},
      {"down, the rows nearly at their end", overflows, kDown, 700, 0, 800, 0},
      {"up, the rows at their start", overflows, kUp, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowsPage page;
    page.rows->jumpToOffset(c.rowsFrom);
    vireo::ItemList* row = page.rowAt(c.at);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->itemCount(), c.at == fits ? 3 : 30);
    row->jumpToOffset(c.rowFrom);
    testenv::wheelThroughWindow(&page.window, c.at, c.angle);
    EXPECT_DOUBLE_EQ(page.rows->offset(), c.rowsTo);
    EXPECT_DOUBLE_EQ(row->offset(), c.rowTo);
    EXPECT_EQ(page.window.turns, c.reachesPage ? 1 : 0);
  }
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// A list with no list around it scrolls under the turn along its axis; a vertical list
// inside another takes the turn until its end, then leaves it to the outer one.
TEST(ItemList, AWheelTurnScrollsAListAloneAndANestedOneToItsEnd) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  ListFixture vertical(20, vireo::Axis::Vertical);
  testenv::wheelThroughWindow(vertical.list, QPoint(500, 100), kDown);
  EXPECT_DOUBLE_EQ(vertical.list->offset(), 360);
  ListFixture horizontal(20);
  testenv::wheelThroughWindow(horizontal.list, QPoint(500, 100), kRight);
  EXPECT_DOUBLE_EQ(horizontal.list->offset(), 360);
  testenv::wheelThroughWindow(horizontal.list, QPoint(500, 100), kDown);
  EXPECT_DOUBLE_EQ(horizontal.list->offset(), 360) << "a row takes no vertical turn";

  // A picker's list of 10 lines of 40 in a box 300 high, inside a page list.
  QWidget window;
  window.resize(400, 400);
  auto* outer = new vireo::ItemList(vireo::Axis::Vertical, &window);
  outer->setGeometry(window.rect());
  outer->setItemExtent(300);
  outer->setDelegate(
      [](QWidget* parent) {
        auto* inner = new vireo::ItemList(vireo::Axis::Vertical, parent);
        inner->setItemExtent(40);
        inner->setClampsToContent(true);
        inner->setDelegate([](QWidget* p) { return new QWidget(p); }, [](QWidget*, int) {});
        inner->setItemCount(10);
        return inner;
      },
      [](QWidget*, int) {});
  outer->setItemCount(5);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* inner = static_cast<vireo::ItemList*>(outer->itemWidget(0));
  ASSERT_TRUE(inner);
  testenv::wheelThroughWindow(&window, QPoint(200, 100), kDown);
  EXPECT_DOUBLE_EQ(inner->offset(), 100);  // 400 of lines in a view of 300: its end
  EXPECT_DOUBLE_EQ(outer->offset(), 0);
  testenv::wheelThroughWindow(&window, QPoint(200, 100), kDown);
  EXPECT_DOUBLE_EQ(inner->offset(), 100);
  EXPECT_DOUBLE_EQ(outer->offset(), 360);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

}  // namespace
