// The places on every skin's home where the focus rests and nothing is drawn, on screen:
// the continue-watching position with an empty list (between the carousel and row 0),
// and bar column 0, where the back arrow takes a pointer only.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/continue_watching_row.h"
#include "skin/home_screen.h"
#include "skin/nav_bar.h"
#include "skin/slide_carousel.h"
#include "skins_env.h"

using skintest::ScreenTest;

namespace {

class HomePositions : public ScreenTest, public ::testing::WithParamInterface<const skin::SkinParams*> {
 protected:
  const skin::SkinParams& params() const { return *GetParam(); }

  // The skin's home on the demo front page, with no continue-watching record stored.
  skin::HomeState* open() {
    nav->setHome(params().routes.home(QColor(30, 60, 90)));
    auto* home = top<skin::HomeState>();
    if (!home) return nullptr;
    EXPECT_TRUE(testenv::waitUntil([&] { return home->loaded || home->errorVisible; }));
    home->flushBuild();
    return home;
  }

  // Whether anything of the bar shows the focus: a pill, or the back arrow (lit, it would
  // be a white disc).
  static bool barLightsSomething(skin::NavBar* bar) {
    for (skin::BarItem* pill : bar->pills())
      if (pill->isFocusedLook()) return true;
    if (bar->backButton()->isFocusedLook()) return true;
    QImage img(bar->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    bar->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect back = bar->backButton()->geometry();
    // Inside the disc, clear of the arrow.
    return qGray(img.pixel(back.left() + 5, back.center().y())) > 100;
  }
};

// Down from the carousel enters the continue-watching position although the list is empty:
// nothing is highlighted there, the next Down reaches row 0, and Up from row 0 comes back.
TEST_P(HomePositions, EmptyContinueWatchingPosition) {
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  ASSERT_FALSE(home->rows.isEmpty());
  ASSERT_TRUE(home->continueWatching.isEmpty());
  press(Qt::Key_Down);
  ASSERT_EQ(home->focusedRow, -1);
  EXPECT_TRUE(home->carousel()->glowing());

  press(Qt::Key_Down);
  EXPECT_EQ(home->focusedRow, -3);
  EXPECT_EQ(home->focusedColumn, 0);
  EXPECT_FALSE(home->carousel()->glowing());
  EXPECT_FALSE(home->continueWatchingRow()->isVisible());
  EXPECT_TRUE(home->bar()->isShown());
  EXPECT_FALSE(barLightsSomething(home->bar()));
  // Enter there, and Left and Right, change nothing.
  for (int key : {Qt::Key_Return, Qt::Key_Right, Qt::Key_Left}) {
    press(key);
    EXPECT_EQ(home->focusedRow, -3);
    EXPECT_EQ(home->focusedColumn, 0);
  }
  EXPECT_EQ(nav->depth(), 1);

  press(Qt::Key_Down);
  EXPECT_EQ(home->focusedRow, 0);
  EXPECT_EQ(home->focusedColumn, 0);
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, -3);
  EXPECT_EQ(home->focusedColumn, 0);
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, -1);
  EXPECT_TRUE(home->carousel()->glowing());
}

// Bar column 0 lights nothing, and Enter, keypad Enter and Select there do nothing; the
// back arrow still leaves for the launcher when tapped.
TEST_P(HomePositions, BarColumnZero) {
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  ASSERT_EQ(home->focusedRow, -2);
  EXPECT_TRUE(barLightsSomething(home->bar()));  // the Home pill
  press(Qt::Key_Left);
  ASSERT_EQ(home->focusedColumn, 0);
  EXPECT_FALSE(barLightsSomething(home->bar()));
  const QString type = topType();
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select}) {
    SCOPED_TRACE(key);
    press(key);
    EXPECT_EQ(topType(), type);
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(home->focusedRow, -2);
    EXPECT_EQ(home->focusedColumn, 0);
  }
  QTest::mouseClick(home->bar()->backButton(), Qt::LeftButton);
  EXPECT_EQ(topType(), QStringLiteral("AndroidTVLauncher2"));
}

INSTANTIATE_TEST_SUITE_P(Skins, HomePositions,
                         ::testing::Values(&Korvane::skinParams(), &Brisolt::skinParams(), &Halvex::skinParams(),
                                           &Quorrin::skinParams(), &Ostrel::skinParams()),
                         [](const ::testing::TestParamInfo<const skin::SkinParams*>& info) {
                           return info.param->name.toStdString();
                         });

}  // namespace
