// Every skin's home on screen: the places where the focus rests and nothing is drawn (the
// continue-watching position with an empty list, between the carousel and row 0, and bar
// column 0, where the back arrow takes a pointer only), the rows panel's height with the
// focus above the content and in it, with and without a continue-watching row, and the
// glow around a carousel page.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWheelEvent>

#include <vireo/carousel.h>
#include <vireo/timers.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/continue_watching_row.h"
#include "skin/home_screen.h"
#include "skin/nav_bar.h"
#include "skin/slide_carousel.h"
#include "skin/up_arrow.h"
#include "list_view.h"
#include "skins_env.h"

using skintest::ScreenTest;

namespace {

QString oneRecord() {
  const QJsonObject poster{{"id", 501}, {"title", "Movie A"}, {"type", "movie"}, {"sources", QJsonArray{}}};
  const QJsonObject record{
      {"videoId", "v501"},
      {"poster", poster},
      {"sources", QJsonArray{QJsonObject{{"id", 1}, {"type", "mp4"}, {"url", "https://127.0.0.1:9/a.mp4"}}}},
      {"position", 10},
      {"duration", 100},
      {"timestamp", "2024-05-01T10:00:00.000"}};
  return QString::fromUtf8(QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Compact));
}

class HomePositions : public ScreenTest, public ::testing::WithParamInterface<const skin::SkinParams*> {
 protected:
  const skin::SkinParams& params() const { return *GetParam(); }

  // The skin's home on the demo front page.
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

// Half the page less 80 while the focus is above the content, half the page and 280 once it
// is in it; a continue-watching row takes its room inside the panel and changes neither.
TEST_P(HomePositions, RowsPanelHeight) {
  struct Case {
    const char* where;
    bool record;
    std::initializer_list<int> keys;
    int row;
    int height;
  };
  const Case cases[] = {
      {"bar, no record", false, {}, -2, 280},
      {"carousel, no record", false, {Qt::Key_Down}, -1, 280},
      {"row 0, no record", false, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 0, 640},
      {"bar, a record", true, {}, -2, 280},
      {"carousel, a record", true, {Qt::Key_Down}, -1, 280},
      {"continue-watching card", true, {Qt::Key_Down, Qt::Key_Down}, -3, 280},
      {"row 0, a record", true, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 0, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    if (c.record) skintest::storeContinueWatching(params().continueWatching.preferenceKey, oneRecord());
    else vireo::Preferences::instance().remove(params().continueWatching.preferenceKey);
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    ASSERT_TRUE(testenv::waitUntil([&] {
      home->flushBuild();
      return home->continueWatching.size() == (c.record ? 1 : 0);
    }));
    for (int k : c.keys) press(k);
    home->flushBuild();
    ASSERT_EQ(home->focusedRow, c.row);
    QWidget* panel = home->rowsPanel();
    EXPECT_EQ(panel->geometry(), QRect(0, 720 - c.height, 1280, c.height));
    skin::ContinueWatchingRow* cw = home->continueWatchingRow();
    EXPECT_EQ(cw->isVisible(), c.record);
    if (c.record) {
      EXPECT_EQ(cw->parentWidget(), panel);
      EXPECT_EQ(cw->y(), 0);
      EXPECT_GT(cw->height(), 155);
    }
  }
}

// With the focus in the rows the carousel has faded out and the bar has slid away: neither
// takes a tap then. A tap on the up arrow, as the window brings it, moves the focus to the
// carousel with the column kept; a tap where a pill stood does nothing. Shown again, the
// bar's pills and back arrow answer their taps.
TEST_P(HomePositions, TapsReachWhatShows) {
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  ASSERT_GE(home->rows.size(), 2);
  vireo::FakeClock clock;
  QWidget* window = nav.get();
  skin::NavBar* bar = home->bar();
  QList<QPoint> pillPlaces;
  for (skin::BarItem* pill : bar->pills()) pillPlaces.append(pill->mapTo(window, pill->rect().center()));
  // Row 1, its third poster.
  for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) press(k);
  ASSERT_EQ(home->focusedRow, 1);
  ASSERT_EQ(home->focusedColumn, 2);
  ASSERT_FALSE(bar->isShown());
  for (const QPoint& at : pillPlaces) {
    testenv::tapThroughWindow(window, at);
    home->flushBuild();
    EXPECT_EQ(home->focusedRow, 1);
    EXPECT_EQ(home->focusedColumn, 2);
  }
  clock.advance(500);
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(top<skin::HomeState>(), home);

  skin::UpArrow* arrow = home->upArrow();
  testenv::tapThroughWindow(arrow, arrow->rect().center());
  home->flushBuild();
  EXPECT_EQ(home->focusedRow, -1);
  EXPECT_EQ(home->focusedColumn, 2);
  ASSERT_TRUE(bar->isShown());

  for (skin::BarItem* pill : bar->pills()) {
    SCOPED_TRACE(pill->objectName().toStdString());
    testenv::tapThroughWindow(pill, pill->rect().center());
    EXPECT_TRUE(pill->isFocusedLook());
  }
  if (skin::BarItem* back = bar->backButton()) {
    testenv::tapThroughWindow(back, back->rect().center());
    EXPECT_EQ(topType(), QStringLiteral("AndroidTVLauncher2"));
  }
}

// Slid out of view, the bar takes no tap. Halvex's bar box still reaches over the up arrow's
// upper edge then: a tap there, with the focus in the rows, reaches the arrow.
using SlidOutBar = HomePositions;
TEST_P(SlidOutBar, LetsATapThroughToTheUpArrow) {
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  ASSERT_GE(home->rows.size(), 2);
  vireo::FakeClock clock;
  for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) press(k);
  ASSERT_EQ(home->focusedRow, 1);
  ASSERT_EQ(home->focusedColumn, 1);
  skin::NavBar* bar = home->bar();
  ASSERT_FALSE(bar->isShown());
  QWidget* window = nav.get();
  skin::UpArrow* arrow = home->upArrow();
  const QRect barBox(bar->mapTo(window, QPoint()), bar->size());
  const QRect arrowBox(arrow->mapTo(window, QPoint()), arrow->size());
  const QRect both = barBox.intersected(arrowBox);
  ASSERT_FALSE(both.isEmpty()) << "the slid-out bar no longer reaches over the arrow";
  testenv::tapThroughWindow(window, both.center());
  home->flushBuild();
  EXPECT_EQ(home->focusedRow, -1);
  EXPECT_EQ(home->focusedColumn, 1);
}

INSTANTIATE_TEST_SUITE_P(Halvex, SlidOutBar, ::testing::Values(&Halvex::skinParams()),
                         [](const ::testing::TestParamInfo<const skin::SkinParams*>& info) {
                           return info.param->name.toStdString();
                         });

// A wheel turn over `w` that moves its content up by `px`.
void wheelDown(QWidget* w, int px) {
  const QPointF at = QRectF(w->rect()).center();
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(0, -px), QPoint(0, -px), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w, &e);
}

// Down into row 0 leaves the list of rows where it is while row 0 shows; once a pointer has
// scrolled the list past row 0's top (the up arrow's tap after a lower row, the wheel), the
// list brings row 0 back, whole, into view.
TEST_P(HomePositions, RowZeroInViewWhenEntered) {
  enum class Away { None, UpArrow, Wheel, WheelALittle };
  const struct {
    const char* name;
    Away away;
  } cases[] = {{"list not scrolled", Away::None},
               {"up arrow tapped on row 3", Away::UpArrow},
               {"wheel", Away::Wheel},
               {"wheel, a little", Away::WheelALittle}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    ASSERT_GE(home->rows.size(), 4);
    vireo::ItemList* list = home->rowsList();
    switch (c.away) {
      case Away::None:
        for (int k : {Qt::Key_Down, Qt::Key_Down}) press(k);
        break;
      case Away::UpArrow:
        for (int i = 0; i < 6; ++i) press(Qt::Key_Down);
        ASSERT_EQ(home->focusedRow, 3);
        testenv::tapThroughWindow(home->upArrow(), home->upArrow()->rect().center());
        home->flushBuild();
        ASSERT_EQ(home->focusedRow, -1);
        press(Qt::Key_Down);
        break;
      case Away::Wheel:
      case Away::WheelALittle:
        for (int k : {Qt::Key_Down, Qt::Key_Down}) press(k);
        wheelDown(list, c.away == Away::Wheel ? 360 : 40);
        break;
    }
    ASSERT_EQ(home->focusedRow, -3);
    const double before = list->offset();
    ASSERT_EQ(before > list->itemStart(0), c.away != Away::None) << before;
    const int asked = home->listController->requestCount();
    press(Qt::Key_Down);
    ASSERT_EQ(home->focusedRow, 0);
    EXPECT_TRUE(testenv::wholeInView(list, 0));
    if (c.away == Away::None) {
      EXPECT_EQ(list->offset(), before);
      EXPECT_EQ(home->listController->requestCount(), asked);
    }
  }
}

// A vertical wheel turn over a poster of row 0, as the window brings it, scrolls the list
// of rows, with the focus above the rows and in them; neither the row nor the focus moves.
TEST_P(HomePositions, TheWheelOverAPosterScrollsTheRows) {
  const struct {
    const char* where;
    std::initializer_list<int> keys;
    int row;
  } cases[] = {{"focus on the bar", {}, -2}, {"focus in row 0", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    ASSERT_GE(home->rows.size(), 4);
    for (int k : c.keys) press(k);
    home->flushBuild();
    ASSERT_EQ(home->focusedRow, c.row);
    const int column = home->focusedColumn;
    vireo::ItemList* list = home->rowsList();
    ASSERT_TRUE(list->itemWidget(0));
    EXPECT_TRUE(testenv::aTurnDownOverATileScrollsTheRows(list, list->itemWidget(0)->findChild<vireo::ItemList*>()));
    EXPECT_EQ(home->focusedRow, c.row);
    EXPECT_EQ(home->focusedColumn, column);
  }
}

class CarouselGlow : public HomePositions {};

// The glow surrounds the whole page, its 48-px clear sides included: in the middle of a
// clear side it shows nearly as strong as over the page, not as the fading edge of a glow
// around the picture alone; with the focus elsewhere nothing is there.
TEST_P(CarouselGlow, SurroundsThePagesClearSides) {
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded && !home->slides.isEmpty());
  skin::SlideWidget* slides = home->carousel();
  // The page in the middle: the widest in view.
  auto centrePage = [&] {
    skin::SlidePage* best = nullptr;
    for (QWidget* w : slides->carousel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      auto* page = qobject_cast<skin::SlidePage*>(w);
      if (page && page->isVisible() && (!best || page->width() > best->width())) best = page;
    }
    return best;
  };
  auto glowAt = [&](QPoint at) {
    QImage img(slides->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    slides->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor c = img.pixelColor(at);
    const QColor glow = params().carouselGlow;
    // The glow's own hue: its strongest channel.
    return glow.blue() > glow.red() ? c.blue() : c.red();
  };
  press(Qt::Key_Down);
  ASSERT_EQ(home->focusedRow, -1);
  ASSERT_TRUE(slides->glowing());
  skin::SlidePage* page = centrePage();
  ASSERT_TRUE(page);
  const QRect box = page->geometry();
  ASSERT_EQ(page->frameRect().left(), 48);
  const QPoint side(box.left() + 24, box.center().y());
  const int full = std::max(params().carouselGlow.red(), params().carouselGlow.blue()) * 77 / 255;
  EXPECT_GT(glowAt(side), full * 2 / 3) << "of " << full;
  press(Qt::Key_Up);
  ASSERT_FALSE(slides->glowing());
  EXPECT_LT(glowAt(side), 6);
}

INSTANTIATE_TEST_SUITE_P(Skins, CarouselGlow,
                         ::testing::Values(&Brisolt::skinParams(), &Halvex::skinParams(), &Quorrin::skinParams(),
                                           &Ostrel::skinParams()),
                         [](const ::testing::TestParamInfo<const skin::SkinParams*>& info) {
                           return info.param->name.toStdString();
                         });

}  // namespace
