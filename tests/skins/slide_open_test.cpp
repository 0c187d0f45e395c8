// One press, one page: on every skin's home, Enter twice fast on the carousel and a double
// tap on the control that opens a slide each push the slide's page once. The second open
// is already on its way when the first page covers the home, and must find it covered.
// A press held on that control holds the carousel until it is let go.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <functional>

#include <vireo/carousel.h>
#include <vireo/timers.h>

#include "Brisolt/Screens/slide_widget.h"
#include "Halvex/Screens/slide_widget.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/slide_widget.h"
#include "skin/home_screen.h"
#include "skins_env.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

// Two movie slides, so that the page in front is a movie's.
std::string frontPage() {
  auto poster = [](int id) {
    return QJsonObject{{"id", id},
                       {"title", QStringLiteral("Poster %1").arg(id)},
                       {"type", "movie"},
                       {"image", QStringLiteral("{{HTTPS_BASE}}/images/posters/%1.jpg").arg(id)},
                       {"sources", QJsonArray{}}};
  };
  const QJsonObject body{{"slides", QJsonArray{QJsonObject{{"title", "One"}, {"poster", poster(400)}},
                                               QJsonObject{{"title", "Two"}, {"poster", poster(401)}}}},
                         {"channels", QJsonArray{}},
                         {"genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}, {"posters", QJsonArray{poster(100)}}}}}};
  return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

struct Skin {
  const char* name;
  const skin::SkinParams* params;
  // What a pointer taps on the page in front to open its slide.
  std::function<QWidget*(QWidget* page)> tapTarget;
};

void PrintTo(const Skin& s, std::ostream* os) { *os << s.name; }

template <class Page>
std::function<QWidget*(QWidget*)> watchButtonOf() {
  return [](QWidget* page) -> QWidget* {
    auto* p = qobject_cast<Page*>(page);
    return p ? p->watchButton() : nullptr;
  };
}

std::vector<Skin> skins() {
  return {
      {"Korvane", &Korvane::skinParams(), watchButtonOf<Korvane::SlideItemWidget>()},
      {"Ostrel", &Ostrel::skinParams(), watchButtonOf<Ostrel::SlideItemWidget>()},
      {"Brisolt", &Brisolt::skinParams(), watchButtonOf<Brisolt::SlideItemWidget>()},
      {"Halvex", &Halvex::skinParams(), [](QWidget* page) -> QWidget* { return qobject_cast<Halvex::SlideItemWidget*>(page); }},
      {"Quorrin", &Quorrin::skinParams(),
       [](QWidget* page) -> QWidget* {
         auto* p = qobject_cast<Quorrin::SlideItemWidget*>(page);
         return p ? p->watch() : nullptr;
       }},
  };
}

class SlideOpensOnce : public ScreenTest, public ::testing::WithParamInterface<Skin> {
 protected:
  skin::HomeState* open() {
    server().setContent("/first/", 200, frontPage());
    nav->setHome(GetParam().params->routes.home(QColor(20, 120, 60)));
    auto* home = top<skin::HomeState>();
    if (vireo::FakeClock* clock = vireo::FakeClock::current()) clock->advance(0);
    if (home) {
      EXPECT_TRUE(testenv::waitUntil([&] { return home->loaded || home->errorVisible; }));
      home->flushBuild();
    }
    return home;
  }
};

TEST_P(SlideOpensOnce, EnterTwiceFast) {
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  press(Qt::Key_Down);
  ASSERT_EQ(home->focusedRow, -1);
  press(Qt::Key_Return);
  clock.advance(20);
  press(Qt::Key_Return);
  clock.advance(500);
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_NE(nav->topState(), home);
}

TEST_P(SlideOpensOnce, DoubleTap) {
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  QWidget* target = GetParam().tapTarget(home->carousel()->carousel()->pageWidgetAtSlot(0));
  ASSERT_TRUE(target);
  QTest::mouseClick(target, Qt::LeftButton);
  clock.advance(80);
  QTest::mouseClick(target, Qt::LeftButton);
  clock.advance(500);
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_NE(nav->topState(), home);
  // Back on the home, a tap opens again.
  nav->pop();
  ASSERT_EQ(nav->topState(), home);
  target = GetParam().tapTarget(home->carousel()->carousel()->pageWidgetAtSlot(0));
  ASSERT_TRUE(target);
  QTest::mouseClick(target, Qt::LeftButton);
  clock.advance(500);
  EXPECT_EQ(nav->depth(), 2);
}

using SlideHold = SlideOpensOnce;

// A press on the control that opens the slide in front, as the window brings it, pauses the
// turning for as long as it is held; let go off the control, it opens nothing and a fresh
// period starts. A tap on it still opens the slide's page.
TEST_P(SlideHold, APressOnTheSlidesButtonHoldsTheCarousel) {
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  vireo::Carousel* carousel = home->carousel()->carousel();
  const int period = carousel->options().autoPlayIntervalMs;
  ASSERT_TRUE(carousel->options().autoPlay);
  const double from = carousel->position();
  QWidget* target = GetParam().tapTarget(carousel->pageWidgetAtSlot(static_cast<int>(std::lround(from))));
  ASSERT_TRUE(target);
  QWindow* window = target->window()->windowHandle();
  auto inWindow = [&](QWidget* w, QPoint p) { return window->mapFromGlobal(w->mapToGlobal(p)); };
  const QPoint on = inWindow(target, target->rect().center());
  QTest::mousePress(window, Qt::LeftButton, {}, on);
  EXPECT_TRUE(carousel->touched());
  clock.advance(3 * period + 100);
  EXPECT_EQ(carousel->position(), from) << "turned while held";
  // Let go just below the control: straight down, so that no page is dragged either.
  QTest::mouseRelease(window, Qt::LeftButton, {}, on + QPoint(0, target->height() / 2 + 10));
  EXPECT_FALSE(carousel->touched());
  clock.advance(period - 100);
  EXPECT_EQ(carousel->position(), from);
  clock.advance(200 + carousel->options().autoPlayAnimationMs + 100);
  EXPECT_EQ(carousel->position(), from + 1) << "no fresh period after the release";
  EXPECT_EQ(nav->depth(), 1);

  target = GetParam().tapTarget(carousel->pageWidgetAtSlot(static_cast<int>(std::lround(carousel->position()))));
  ASSERT_TRUE(target);
  QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(target, target->rect().center()));
  clock.advance(500);
  EXPECT_EQ(nav->depth(), 2);
}

INSTANTIATE_TEST_SUITE_P(Skins, SlideHold, ::testing::ValuesIn(skins()),
                         [](const ::testing::TestParamInfo<Skin>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Skins, SlideOpensOnce, ::testing::ValuesIn(skins()),
                         [](const ::testing::TestParamInfo<Skin>& info) { return std::string(info.param.name); });

}  // namespace
