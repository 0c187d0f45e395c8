// How the bar draws its pills for each pair of "current page" and "focused".
#include <gtest/gtest.h>

#include "Korvane/Screens/navigation_widget.h"
#include "skin/style.h"

namespace {

TEST(BarLook, PillColours) {
  struct Case {
    bool search;
    bool current;
    bool focused;
    QColor background;
    QColor foreground;
  };
  const std::vector<Case> cases = {
      {false, false, false, Qt::transparent, skin::white(60)},
      {false, false, true, skin::white(24), Qt::white},
      {false, true, false, skin::white(24), skin::white(60)},
      {false, true, true, Qt::white, Qt::black},
      {true, false, false, Qt::transparent, skin::white(60)},
      {true, false, true, skin::white(24), Qt::white},
      {true, true, false, skin::white(70), Qt::black},
      {true, true, true, Qt::white, Qt::black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "search " << c.search << " current " << c.current << " focused " << c.focused);
    skin::BarItem item(c.search ? skin::BarItem::Kind::SearchPill : skin::BarItem::Kind::Pill, nullptr);
    item.setLook(c.current, c.focused);
    EXPECT_EQ(item.background().rgba(), c.background.rgba());
    EXPECT_EQ(item.foreground().rgba(), c.foreground.rgba());
  }
}

// The bar lights the pill of the focus pair only on the bar row, marks its own page, and
// slides out of view while the focus is in the content.
TEST(BarLook, FollowsTheScreensFocus) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  Korvane::NavigationWidget bar(-2, 3, 1, Qt::black);
  bar.resize(1280, 110);
  EXPECT_TRUE(bar.pill(3)->isFocusedLook());
  EXPECT_TRUE(bar.pill(1)->isCurrent());
  EXPECT_FALSE(bar.pill(1)->isFocusedLook());
  bar.setFocusPair(-1, 3);  // the carousel: same column, but not on the bar
  EXPECT_FALSE(bar.pill(3)->isFocusedLook());
  EXPECT_DOUBLE_EQ(bar.shift(), 0.0);
  bar.setFocusPair(-2, 0);  // column 0 lights nothing
  for (skin::BarItem* p : bar.pills()) EXPECT_FALSE(p->isFocusedLook());
  bar.setFocusPair(2, 4);
  EXPECT_DOUBLE_EQ(bar.shift(), 100.0);
  EXPECT_EQ(bar.y(), -100);
  bar.setFocusPair(-3, 0);
  EXPECT_EQ(bar.y(), 0);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

}  // namespace
