// Lists that build widgets for the items in view only, and the controllers that scroll
// them to an item.
#include <gtest/gtest.h>

#include <QWidget>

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

}  // namespace
