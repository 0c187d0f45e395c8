// How the bar draws its pills for each pair of "current page" and "focused".
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/style.h"
#include <vireo/paint.h>
#include <vireo/platform.h>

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
  bar.setFocusPair(-2, 0);  // column 0 lights nothing, not even the back arrow
  for (skin::BarItem* p : bar.pills()) EXPECT_FALSE(p->isFocusedLook());
  EXPECT_FALSE(bar.backButton()->isFocusedLook());
  QImage img(bar.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  bar.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  const QRect back = bar.backButton()->geometry();
  EXPECT_LT(qGray(img.pixel(back.left() + 5, back.center().y())), 100);  // a dark disc, not a white one
  bar.setFocusPair(2, 4);
  EXPECT_DOUBLE_EQ(bar.shift(), 100.0);
  EXPECT_EQ(bar.y(), -100);
  bar.setFocusPair(-3, 0);
  EXPECT_EQ(bar.y(), 0);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// The logo box's height: a share of the window's height by the window's width, capped by
// the bar's row of 50.
TEST(BarLook, SlotHeight) {
  skin::BarSlot slot;
  slot.wideHeightShare = 0.07;
  slot.narrowHeightShare = 0.4;
  struct Case {
    QSize window;
    qreal height;
  };
  const std::vector<Case> cases = {
      {{800, 600}, 50},    // narrow: 0.4 x 600 = 240, capped
      {{800, 100}, 40},    // narrow and low: 0.4 x 100
      {{801, 600}, 42},    // wide: 0.07 x 600
      {{801, 700}, 49},    // wide: 0.07 x 700
      {{1920, 1080}, 50},  // wide and high: 75.6, capped
      {{3840, 2160}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
    EXPECT_NEAR(slot.heightFor(c.window, 50), c.height, 1e-9);
  }
}

// A skin whose bar has its own icons, a slot after the pills, margins below the row, a
// diagonal background and a top edge above the window while in view.
struct OwnBar {
  OwnBar() {
    params.name = QStringLiteral("Own");
    auto& b = params.bar;
    b.pills = {{1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
               {2, QStringLiteral("Tv Shows"), 15, skin::BarTarget::Series},
               {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies}};
    b.searchColumn = 4;
    b.topMargin = 15;
    b.bottomMargin = 15;
    b.shownTop = -5;
    b.diagonalBackground = true;
    b.background = {Qt::black, QColor(25, 131, 219)};
    skin::BarSlot slot;
    slot.top = QColor(26, 95, 169);
    slot.bottom = QColor(53, 70, 85);
    slot.asset = QStringLiteral("assets/images/icon.png");
    b.slot = slot;
    b.rightIcons = {{QStringLiteral("barApps"), 0xe5c3, {}},
                    {QStringLiteral("barBookmark"), 0xe867, {}},
                    {QStringLiteral("barAccount"), 0, QStringLiteral("assets/images/profile.jpg")}};
  }
  skin::SkinParams params;
};

TEST(BarLook, OwnIconsSlotMarginsAndTop) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  const QString savedRoot = vireo::Assets::root();
  vireo::Assets::setRoot(qEnvironmentVariable("LUMORA_SOURCE_DIR"));
  OwnBar own;
  struct Case {
    QSize window;
    int slotHeight;
  };
  for (const Case& c : std::vector<Case>{{{1280, 720}, 50}, {{801, 600}, 42}, {{800, 600}, 50}, {{800, 100}, 40}}) {
    SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
    QWidget window;
    window.resize(c.window);
    skin::NavBar bar(own.params, -1, 1, 1, Qt::black, &window);
    bar.resize(c.window.width(), bar.barHeight() + 40);
    window.show();
    EXPECT_EQ(bar.barHeight(), 80);  // 15 above, the row of 50, 15 below
    EXPECT_EQ(bar.y(), -5);
    ASSERT_NE(bar.slotBox(), nullptr);
    EXPECT_EQ(bar.slotBox()->width(), 80);
    EXPECT_EQ(bar.slotBox()->height(), c.slotHeight);
    // Right after the "Movies" pill, centred on the row.
    EXPECT_EQ(bar.slotBox()->x(), bar.pill(3)->geometry().right() + 1 + 10);
    EXPECT_EQ(bar.slotBox()->geometry().center().y(), bar.pill(3)->geometry().center().y());
    QStringList names;
    for (skin::BarItem* i : bar.rightIcons()) names << i->objectName();
    EXPECT_EQ(names, (QStringList{"barApps", "barBookmark", "barAccount"}));
    EXPECT_TRUE(bar.rightIcons().last()->logoLoaded());
    // In order at the right end, the search pill before them; a window without room for
    // all leaves them after the search pill, running on past its edge.
    EXPECT_LT(bar.pill(4)->geometry().right(), bar.rightIcons()[0]->x());
    EXPECT_LT(bar.rightIcons()[0]->geometry().right(), bar.rightIcons()[1]->x());
    EXPECT_LT(bar.rightIcons()[1]->geometry().right(), bar.rightIcons()[2]->x());
    if (c.window.width() > 1000) {
      EXPECT_EQ(bar.rightIcons()[2]->geometry().right() + 1, c.window.width() - 50);
    }
    // A tap on an icon opens nothing and changes no look.
    QTest::mouseClick(bar.rightIcons()[0], Qt::LeftButton);
    EXPECT_EQ(bar.focusedRow(), -1);
    // Out of view while the focus is in the content, back at -5 when it leaves it.
    bar.setFocusPair(0, 0);
    EXPECT_EQ(bar.y(), -100);
    bar.setFocusPair(-2, 4);
    EXPECT_EQ(bar.y(), -5);
    EXPECT_TRUE(bar.pill(4)->isFocusedLook());
  }
  // The slot follows the window's height.
  QWidget window;
  window.resize(1280, 720);
  skin::NavBar bar(own.params, -1, 1, 1, Qt::black, &window);
  window.show();
  window.resize(1280, 600);
  EXPECT_EQ(bar.slotBox()->height(), 42);
  vireo::Assets::setRoot(savedRoot);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// The diagonal background lies behind the row and its margins only: black at the top
// left, blue at the bottom right, nothing below.
TEST(BarLook, DiagonalBackground) {
  OwnBar own;
  own.params.bar.slot.reset();
  own.params.bar.rightIcons.clear();
  own.params.bar.pills.clear();
  skin::NavBar bar(own.params, -1, 1, 1, Qt::black);
  bar.resize(1000, bar.barHeight() + 40);
  QImage img(bar.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  bar.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
  const QColor topLeft = img.pixelColor(0, 0);
  const QColor bottomRight = img.pixelColor(999, bar.barHeight() - 1);
  EXPECT_LT(topLeft.blue(), 10);
  EXPECT_GT(bottomRight.blue(), 200);
  EXPECT_GT(bottomRight.green(), 110);
  EXPECT_EQ(img.pixelColor(500, bar.barHeight() + 20).alpha(), 0);
}

// Every skin's bar on windows from wide to narrow: no two items overlap, the search pill
// comes after the page pills and before the icons, and where there is room the icons end
// at the right margin.
TEST(BarLook, NothingOverlapsOnANarrowWindow) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  for (const skin::SkinParams* p : {&Korvane::skinParams(), &Brisolt::skinParams(), &Halvex::skinParams(),
                                    &Quorrin::skinParams(), &Ostrel::skinParams()}) {
    for (int width : {1280, 900, 800, 640}) {
      SCOPED_TRACE(testing::Message() << p->name.toStdString() << " " << width);
      QWidget window;
      window.resize(width, 720);
      skin::NavBar bar(*p, -2, 1, 1, Qt::black, &window);
      bar.resize(width, bar.barHeight() + 40);
      window.show();
      QList<QWidget*> items{bar.backButton(), bar.logo()};
      for (skin::BarItem* pill : bar.pills()) items << pill;
      if (bar.slotBox()) items << bar.slotBox();
      for (skin::BarItem* icon : bar.rightIcons()) items << icon;
      for (int i = 0; i < items.size(); ++i)
        for (int j = i + 1; j < items.size(); ++j)
          EXPECT_FALSE(items[i]->geometry().intersects(items[j]->geometry()))
              << items[i]->objectName().toStdString() << " over " << items[j]->objectName().toStdString();
      skin::BarItem* search = bar.pill(p->bar.searchColumn);
      ASSERT_TRUE(search);
      for (skin::BarItem* pill : bar.pills())
        if (pill != search) {
          EXPECT_LT(pill->geometry().right(), search->x());
        }
      ASSERT_FALSE(bar.rightIcons().isEmpty());
      EXPECT_LT(search->geometry().right(), bar.rightIcons().first()->x());
      if (width == 1280) {
        EXPECT_EQ(bar.rightIcons().last()->geometry().right() + 1, width - p->bar.sideMargin);
      }
    }
  }
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// Korvane keeps its bar: bell and person, no slot, nothing below the row, top edge 0.
TEST(BarLook, KorvaneKeepsItsValues) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  Korvane::NavigationWidget bar(-1, 1, 1, Qt::black);
  bar.resize(1280, 110);
  EXPECT_EQ(bar.barHeight(), 70);
  EXPECT_EQ(bar.y(), 0);
  EXPECT_EQ(bar.slotBox(), nullptr);
  QStringList names;
  for (skin::BarItem* i : bar.rightIcons()) names << i->objectName();
  EXPECT_EQ(names, (QStringList{"barNotifications", "barPerson"}));
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// Halvex's apps icon is drawn from the outlined Material set (its bookmark outline is a glyph
// of the filled set); the outlined font is there and holds it.
TEST(BarLook, HalvexAppsIconIsOutlined) {
  Halvex::NavigationWidget bar(-2, 1, 1, Qt::black);
  auto* apps = bar.findChild<skin::BarItem*>(QStringLiteral("barApps"));
  auto* bookmark = bar.findChild<skin::BarItem*>(QStringLiteral("barBookmark"));
  ASSERT_TRUE(apps && bookmark);
  EXPECT_EQ(apps->glyphSet(), vireo::IconSet::MaterialOutlined);
  EXPECT_EQ(bookmark->glyphSet(), vireo::IconSet::Material);
  const QFont font = vireo::iconFont(apps->glyphSet(), 24);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Material Icons Outlined"));
  EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(char32_t(0xe5c3)));
}

}  // namespace
