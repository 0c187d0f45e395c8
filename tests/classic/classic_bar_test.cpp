// The classic bar on the shared one: the logo the "api_logo" preference names, looked up
// again at every rebuild, and the tabs after the logo's box with "Search" leading.
#include <vireo/preferences.h>

#include "classic_env.h"
#include "skin/style.h"
#include "Classic/Screens/skin.h"

using namespace classictest;

namespace {

TEST_F(ClassicTest, BarLogoFollowsThePreference) {
  struct Case {
    QString value;  // empty: no preference
    int width;      // the logo's box
  };
  const std::vector<Case> cases = {{QString(), 170},
                                   {QStringLiteral("assets/images/other.png"), 170},
                                   {QStringLiteral("https://127.0.0.1:9/img/logo.png"), 150},
                                   {QStringLiteral("ftp://127.0.0.1:9/logo.png"), 170},
                                   {QStringLiteral("http://127.0.0.1:9/img/logo.png"), 150}};
  auto& prefs = vireo::Preferences::instance();
  NavigationWidget bar(-2, 1, 1, Qt::black);
  bar.resize(1280, 110);
  bar.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    if (c.value.isEmpty()) prefs.remove(QStringLiteral("api_logo"));
    else prefs.setString(QStringLiteral("api_logo"), c.value);
    bar.setFocusPair(-2, 2);  // a rebuild
    EXPECT_EQ(bar.logo()->geometry(), QRect(50, 20, c.width, 50));
    // Anything but a network address shows the app's own logo.
    EXPECT_EQ(bar.logo()->source(), c.width == 170 ? QStringLiteral("assets/images/logo.png") : c.value);
    // The tabs do not move with the logo's width.
    EXPECT_EQ(bar.pill(0)->x(), 270);
  }
}

TEST_F(ClassicTest, BarTabsInColumnOrder) {
  NavigationWidget bar(-2, 0, 2, Qt::black);
  bar.resize(1280, 110);
  bar.show();
  EXPECT_FALSE(bar.backButton());
  EXPECT_TRUE(bar.rightIcons().isEmpty());
  const QStringList texts = {QStringLiteral("Search"), QStringLiteral("Home"), QStringLiteral("Movie"),
                             QStringLiteral("Shows")};
  int right = 270 - 6;
  for (int tab = 0; tab < 4; ++tab) {
    SCOPED_TRACE(tab);
    EXPECT_EQ(bar.tabText(tab), texts[tab]);
    const QRect r = bar.pill(tab)->geometry();
    // Six apart, give or take the pixel a place between pixels takes.
    EXPECT_NEAR(r.left(), right + 6, 1);
    EXPECT_EQ(r.top(), 25);
    EXPECT_EQ(r.height(), 40);
    right = r.right() + 1;
  }
  // "Search" holds its icon before the text.
  EXPECT_GT(bar.pill(0)->width(), bar.pill(3)->width() + 20);
  // The own page's tab is bright with black text, focused or not.
  EXPECT_EQ(bar.pill(2)->background().rgba(), skin::white(70).rgba());
  EXPECT_EQ(bar.pill(2)->foreground().rgba(), QColor(Qt::black).rgba());
  EXPECT_TRUE(bar.tabFocused(0));
  bar.setFocusPair(-2, 2);
  EXPECT_EQ(bar.pill(2)->background().rgba(), QColor(Qt::white).rgba());
  EXPECT_FALSE(bar.tabFocused(0));
}

}  // namespace
