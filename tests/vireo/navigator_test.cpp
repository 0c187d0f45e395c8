// The navigator: the page stack, back actions, observers and the life of states, and
// the timers and delays bound to them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QPointer>
#include <QTest>

#include <fixture_server.h>
#include <vireo/frames.h>
#include <vireo/http.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "test_env.h"
#include "test_screens.h"

namespace {

using vtest::Journal;
using vtest::ProbeState;
using vtest::Window;

class Navigator : public ::testing::Test {
 protected:
  void SetUp() override { vireo::Navigator::setAnimationsEnabled(false); }
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<vtest::ProbeScreen> probe(const QString& name) { return vtest::probe(name, journal); }
};

TEST_F(Navigator, PushReplaceReplaceAllAndPopKeepTheStackAndDisposeEachStateOnce) {
  QPointer<ProbeState> a, b, c;
  {
    Window w;
    w.nav->setHome(probe(QStringLiteral("A")));
    a = w.top();
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(w.nav->topRoute()->name, QStringLiteral("/"));
    EXPECT_TRUE(a->mounted());
    EXPECT_TRUE(a->isVisible());

    w.nav->push(probe(QStringLiteral("B")));
    b = w.top();
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(w.nav->topRoute()->name.isEmpty());
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(a->mounted());

    w.nav->pushReplacement(probe(QStringLiteral("C")));
    c = w.top();
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_FALSE(b->mounted());
    EXPECT_EQ(journal->count(QStringLiteral("dispose B")), 1);

    EXPECT_TRUE(w.nav->pop());
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("A")});
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(journal->count(QStringLiteral("dispose C")), 1);
    EXPECT_FALSE(w.nav->pop()) << "the last page is never popped";
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("A")});

    w.nav->push(probe(QStringLiteral("D")));
    w.nav->push(probe(QStringLiteral("E")));
    w.nav->pushAndRemoveAll(probe(QStringLiteral("F")));
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("F")});
    for (const char* gone : {"A", "D", "E"})
      EXPECT_EQ(journal->count(QStringLiteral("dispose ") + QLatin1String(gone)), 1) << gone;

    // Removed states go away once the event loop turns.
    EXPECT_TRUE(testenv::waitUntil([&] { return !a && !b && !c; }));
    EXPECT_FALSE(w.nav->canPop());
  }
  // Closing the window disposes what is left, once.
  for (const char* name : {"A", "B", "C", "D", "E", "F"})
    EXPECT_EQ(journal->count(QStringLiteral("dispose ") + QLatin1String(name)), 1) << name;
  EXPECT_EQ(journal->count(QStringLiteral("init A")), 1);
}

TEST_F(Navigator, NamedRoutesAreBuiltFromTheTableAndAnUnknownNameChangesNothing) {
  Window w;
  w.nav->setRoutes({{QStringLiteral("/home"), [this] { return probe(QStringLiteral("Launcher")); }},
                    {QStringLiteral("/login"), [this] { return probe(QStringLiteral("Login")); }}});
  w.nav->setHome(probe(QStringLiteral("Splash")));
  EXPECT_TRUE(w.nav->pushNamed(QStringLiteral("/login")));
  EXPECT_EQ(w.nav->topRoute()->name, QStringLiteral("/login"));
  EXPECT_EQ(w.topName(), QStringLiteral("Login"));
  EXPECT_TRUE(w.nav->pushReplacementNamed(QStringLiteral("/home")));
  EXPECT_EQ(w.names(), (QStringList{QStringLiteral("Splash"), QStringLiteral("Launcher")}));
  EXPECT_EQ(w.nav->topRoute()->name, QStringLiteral("/home"));

  vireo::PrintCapture capture;
  EXPECT_FALSE(w.nav->pushNamed(QStringLiteral("/nowhere")));
  EXPECT_FALSE(w.nav->pushReplacementNamed(QStringLiteral("/nowhere")));
  EXPECT_EQ(w.names(), (QStringList{QStringLiteral("Splash"), QStringLiteral("Launcher")}));
  EXPECT_TRUE(capture.contains(QStringLiteral("/nowhere")));
}

struct Recorder : vireo::NavigatorObserver {
  QStringList calls;
  static QString label(vireo::Route* r) {
    if (!r) return QStringLiteral("-");
    return r->screen->typeName() + (r->name.isEmpty() ? QString() : QStringLiteral("@") + r->name);
  }
  void didPush(vireo::Route* route, vireo::Route* previous) override {
    calls.append(QStringLiteral("push ") + label(route) + QStringLiteral(" over ") + label(previous));
  }
  void didPop(vireo::Route* route, vireo::Route* previous) override {
    calls.append(QStringLiteral("pop ") + label(route) + QStringLiteral(" to ") + label(previous));
  }
};

TEST_F(Navigator, ObserversHearEveryPushWithThePreviousRoute) {
  Window w;
  Recorder rec;
  w.nav->addObserver(&rec);
  EXPECT_EQ(rec.navigator, w.nav);
  w.nav->setRoutes({{QStringLiteral("/home"), [this] { return probe(QStringLiteral("Launcher")); }}});
  w.nav->setHome(probe(QStringLiteral("Splash")));
  w.nav->pushReplacementNamed(QStringLiteral("/home"));
  w.nav->pushReplacement(probe(QStringLiteral("Skin")));
  w.nav->push(probe(QStringLiteral("Detail")));
  w.nav->pop();
  w.nav->pushAndRemoveAll(probe(QStringLiteral("Other")));
  EXPECT_EQ(rec.calls, (QStringList{
                           QStringLiteral("push Splash@/ over -"),
                           QStringLiteral("push Launcher@/home over Splash@/"),
                           QStringLiteral("push Skin over Launcher@/home"),
                           QStringLiteral("push Detail over Skin"),
                           QStringLiteral("pop Detail to Skin"),
                           QStringLiteral("push Other over Skin"),
                       }));
}

enum class BackAction { Escape, BackKey, MouseBack };

struct BackCase {
  const char* name;
  BackAction action;
  bool allowPop;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class NavigatorBack : public Navigator, public ::testing::WithParamInterface<BackCase> {};

void perform(BackAction a, QWidget* target) {
  switch (a) {
    case BackAction::Escape: QTest::keyClick(target, Qt::Key_Escape); break;
    case BackAction::BackKey: QTest::keyClick(target, Qt::Key_Back); break;
    case BackAction::MouseBack: QTest::mouseClick(target, Qt::BackButton, {}, QPoint(5, 5)); break;
  }
}

TEST_P(NavigatorBack, IsTheSystemBackActionAndTheTopStateMayKeepItsRoute) {
  const BackCase& c = GetParam();
  Window w;
  w.nav->setHome(probe(QStringLiteral("Below")));
  auto top = probe(QStringLiteral("Top"));
  top->allowPop = c.allowPop;
  w.nav->push(top);
  ProbeState* s = w.top();
  ASSERT_TRUE(testenv::waitUntil([&] { return s->node->hasFocus(); }));
  // The key goes where a user's key goes: to the focused element, which ignores it.
  perform(c.action, QApplication::focusWidget() ? QApplication::focusWidget() : s->focus);
  EXPECT_EQ(journal->count(QStringLiteral("willPop Top")), 1);
  if (c.allowPop) {
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("Below")});
    EXPECT_EQ(journal->count(QStringLiteral("dispose Top")), 1);
  } else {
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("Below"), QStringLiteral("Top")}));
    EXPECT_EQ(journal->count(QStringLiteral("dispose Top")), 0);
  }
  // Back on the last page leaves it in place.
  if (c.allowPop) {
    perform(c.action, QApplication::focusWidget() ? QApplication::focusWidget() : w.top()->focus);
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("Below")});
  }
}

INSTANTIATE_TEST_SUITE_P(Actions, NavigatorBack,
                         ::testing::Values(BackCase{"escape_pops", BackAction::Escape, true},
                                           BackCase{"escape_kept", BackAction::Escape, false},
                                           BackCase{"back_key_pops", BackAction::BackKey, true},
                                           BackCase{"back_key_kept", BackAction::BackKey, false},
                                           BackCase{"mouse_back_pops", BackAction::MouseBack, true},
                                           BackCase{"mouse_back_kept", BackAction::MouseBack, false}),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

TEST_F(Navigator, FocusReturnsToThePageBelowAfterAPop) {
  Window w;
  w.nav->setHome(probe(QStringLiteral("Below")));
  ProbeState* below = w.top();
  ASSERT_TRUE(testenv::waitUntil([&] { return below->node->hasFocus(); }));
  w.nav->push(probe(QStringLiteral("Top")));
  ProbeState* top = w.top();
  ASSERT_TRUE(testenv::waitUntil([&] { return top->node->hasFocus(); }));
  w.nav->pop();
  EXPECT_TRUE(testenv::waitUntil([&] { return below->node->hasFocus(); }));
}

TEST_F(Navigator, SetStateAfterTheScreenClosedChangesNothing) {
  Window w;
  w.nav->setHome(probe(QStringLiteral("Below")));
  w.nav->push(probe(QStringLiteral("Top")));
  QPointer<ProbeState> s = w.top();
  s->flushBuild();
  const int builds = s->buildCount();
  w.nav->pop();
  ASSERT_TRUE(s);  // still there until the event loop turns
  bool ran = false;
  s->setState([&] { ran = true; s->value = 42; });
  s->flushBuild();
  EXPECT_FALSE(ran);
  EXPECT_EQ(s->value, 0);
  EXPECT_EQ(s->buildCount(), builds);
}

// A request started by a screen that closes before the answer arrives: the continuation
// finds the screen gone and changes nothing; nothing crashes.
TEST_F(Navigator, ALateAnswerAfterTheScreenClosedChangesNothing) {
  fixture::Options options;
  options.https = false;
  fixture::Server server(options);
  ASSERT_TRUE(server.start());
  server.setAnswer("/slow", 200, "{\"v\":1}");
  server.failPath("/slow", fixture::Failure{fixture::FailKind::SlowBody, 200, 600});
  const QUrl url(QString::fromStdString(server.httpBase() + "/slow"));

  struct Outcome {
    bool continued = false;
    bool sawState = true;
    int applied = 0;
  };
  auto outcome = std::make_shared<Outcome>();
  auto page = probe(QStringLiteral("Loader"));
  page->onInit = [url, outcome](ProbeState* state) {
    auto load = [](QPointer<ProbeState> self, QUrl u, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
      const vireo::HttpResult r = co_await vireo::Http::get(u);
      out->continued = true;
      out->sawState = static_cast<bool>(self);
      if (!self || !self->mounted()) co_return;
      self->setState([&] { self->value = r.ok() ? r.response->statusCode : -1; });
      ++out->applied;
    };
    load(state, url, outcome);
  };
  Window w;
  w.nav->setHome(probe(QStringLiteral("Below")));
  w.nav->push(page);
  QPointer<ProbeState> loader = w.top();
  ASSERT_TRUE(testenv::waitUntil([&] { return server.countRequests("GET", "/slow") == 1; }));
  w.nav->pop();
  ASSERT_TRUE(testenv::waitUntil([&] { return outcome->continued; }, 15000));
  EXPECT_FALSE(outcome->sawState);
  EXPECT_EQ(outcome->applied, 0);
  EXPECT_FALSE(loader);
  EXPECT_EQ(w.names(), QStringList{QStringLiteral("Below")});
}

class Timers : public Navigator {};

TEST_F(Timers, AFakeClockFiresDueTimersInOrder) {
  vireo::FakeClock clock;
  QObject owner;
  QStringList fired;
  vireo::Timer::periodic(&owner, 50, [&] { fired.append(QStringLiteral("p%1").arg(clock.now())); });
  vireo::Timer::singleShot(&owner, 120, [&] { fired.append(QStringLiteral("s%1").arg(clock.now())); });
  auto* cancelled = vireo::Timer::singleShot(&owner, 10, [&] { fired.append(QStringLiteral("cancelled")); });
  cancelled->cancel();
  clock.advance(49);
  EXPECT_TRUE(fired.isEmpty());
  clock.advance(151);
  EXPECT_EQ(fired, (QStringList{QStringLiteral("p50"), QStringLiteral("p100"), QStringLiteral("s120"),
                                QStringLiteral("p150"), QStringLiteral("p200")}));
  EXPECT_EQ(clock.now(), 200);
}

// What a screen's timers may do once it is closed: nothing, whatever the clock.
struct TimerCase {
  const char* name;
  bool fakeClock;
  int delayMs;
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimersOfAClosedScreen : public Navigator, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimersOfAClosedScreen, NeverFire) {
  const TimerCase& c = GetParam();
  std::optional<vireo::FakeClock> clock;
  if (c.fakeClock) clock.emplace();
  int fired = 0;
  auto page = probe(QStringLiteral("Timed"));
  page->onInit = [&fired, c](ProbeState* s) {
    vireo::Timer::singleShot(s, c.delayMs, [&fired] { ++fired; });
    vireo::Timer::periodic(s, std::max(1, c.delayMs), [&fired] { ++fired; });
  };
  Window w;
  w.nav->setHome(probe(QStringLiteral("Below")));
  w.nav->push(page);
  QPointer<ProbeState> timed = w.top();
  w.nav->pop();
  if (clock) clock->advance(10000);
  EXPECT_TRUE(testenv::waitUntil([&] { return !timed; }));
  if (clock) clock->advance(10000);
  // Give real timers of the same length a chance to show up.
  QPointer<QObject> marker = new QObject();
  bool markerFired = false;
  vireo::Timer::singleShot(marker, c.delayMs + 20, [&] { markerFired = true; });
  if (clock) clock->advance(c.delayMs + 20);
  EXPECT_TRUE(testenv::waitUntil([&] { return markerFired; }));
  delete marker.data();
  EXPECT_EQ(fired, 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TimersOfAClosedScreen,
                         ::testing::Values(TimerCase{"fake_clock", true, 100}, TimerCase{"real_zero", false, 0},
                                           TimerCase{"real_short", false, 5}),
                         [](const ::testing::TestParamInfo<TimerCase>& i) { return std::string(i.param.name); });

TEST_F(Timers, DelayIsTrueWhenItsTimeHasComeAndFalseWhenItsOwnerWentFirst) {
  vireo::FakeClock clock;
  auto waitFor = [](QObject* owner, int ms, std::optional<bool>* out) -> QCoro::Task<void> {
    *out = co_await vireo::delay(owner, ms);
  };
  {
    QObject owner;
    std::optional<bool> result;
    auto t = waitFor(&owner, 250, &result);
    clock.advance(249);
    EXPECT_FALSE(result.has_value());
    clock.advance(1);
    EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, std::optional<bool>(true));
  }
  {
    auto* owner = new QObject();
    std::optional<bool> result;
    auto t = waitFor(owner, 250, &result);
    delete owner;
    EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, std::optional<bool>(false));
    clock.advance(1000);
    EXPECT_EQ(result, std::optional<bool>(false));
  }
  {
    std::optional<bool> result;
    auto t = waitFor(nullptr, 250, &result);
    EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, std::optional<bool>(false));
  }
}

TEST_F(Timers, ADelayOfAScreenThatClosesEndsFalse) {
  vireo::FakeClock clock;
  std::optional<bool> result;
  auto page = probe(QStringLiteral("Waiting"));
  page->onInit = [&result](ProbeState* s) {
    auto wait = [](QObject* owner, std::optional<bool>* out) -> QCoro::Task<void> {
      *out = co_await vireo::delay(owner, 250);
    };
    wait(s, &result);
  };
  Window w;
  w.nav->setHome(probe(QStringLiteral("Below")));
  w.nav->push(page);
  w.nav->pop();
  clock.advance(1000);
  EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, std::optional<bool>(false));
}

TEST_F(Navigator, PostFrameCallbacksRunAfterTheNextFrameUnlessTheirContextIsGone) {
  int ran = 0;
  auto* context = new QObject();
  const int before = vireo::Frames::count();
  vireo::Frames::addPostFrameCallback([&] { ++ran; });
  vireo::Frames::addPostFrameCallback([&] { ran += 10; }, context);
  delete context;
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(testenv::waitUntil([&] { return vireo::Frames::count() > before; }));
  EXPECT_EQ(ran, 1);
}

// Counts the paints of one widget.
class PaintCounter : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// A window whose repaints are held paints nothing while any hold lasts, and what it was
// asked to paint meanwhile is painted once the last hold ends: not lost, since Qt asks
// no second time while a request is outstanding.
TEST(FramesPaintHold, WhatWasAskedMeanwhileIsPaintedWhenTheLastHoldEnds) {
  Window w;
  auto* counter = new PaintCounter(w.nav);
  counter->setGeometry(0, 0, 100, 100);
  counter->show();
  ASSERT_TRUE(testenv::waitUntil([&] { return counter->paints > 0; }, 5000));
  std::shared_ptr<void> first = vireo::Frames::holdPaints(&w.view, 60000);
  std::shared_ptr<void> second = vireo::Frames::holdPaints(&w.view, 60000);
  const int before = counter->paints;
  counter->update();
  vireo::Frames::pump();
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_EQ(counter->paints, before) << "held";
  first.reset();
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_EQ(counter->paints, before) << "one hold still lasts";
  second.reset();
  ASSERT_TRUE(testenv::waitUntil([&] { return counter->paints > before; }, 5000));
  // And the window goes on painting as asked.
  const int after = counter->paints;
  counter->update();
  EXPECT_TRUE(testenv::waitUntil([&] { return counter->paints > after; }, 5000));
}

// A hold nobody ends (its owner waits for something that never comes) ends at its limit;
// ending it afterwards, or after its window has gone, changes nothing.
TEST(FramesPaintHold, AHoldEndsAtItsLimitAndOutlivingItsWindowIsSafe) {
  std::shared_ptr<void> hold;
  {
    Window w;
    auto* counter = new PaintCounter(w.nav);
    counter->setGeometry(0, 0, 100, 100);
    counter->show();
    ASSERT_TRUE(testenv::waitUntil([&] { return counter->paints > 0; }, 5000));
    hold = vireo::Frames::holdPaints(&w.view, 150);
    const int before = counter->paints;
    counter->update();
    EXPECT_TRUE(testenv::waitUntil([&] { return counter->paints > before; }, 5000));
    const int after = counter->paints;
    counter->update();
    EXPECT_TRUE(testenv::waitUntil([&] { return counter->paints > after; }, 5000)) << "the ended hold holds nothing";
    std::shared_ptr<void> again = vireo::Frames::holdPaints(&w.view, 60000);
    hold.swap(again);
  }
  hold.reset();
  EXPECT_EQ(vireo::Frames::holdPaints(nullptr, 10), nullptr);
}

// A page whose first frame comes late (a heavy build, a window still being made) has
// faded in by as much when the fade first moves: the fade runs from the push, it does
// not start over once the page is drawn.
TEST(NavigatorFade, RunsFromThePushNotFromTheFirstTickAfterIt) {
  vireo::Navigator::setAnimationsEnabled(true);
  auto journal = std::make_shared<Journal>();
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("A"), journal));
  w.nav->push(vtest::probe(QStringLiteral("B"), journal), vireo::Transition::Default);
  QPointer<ProbeState> b = w.top();
  EXPECT_EQ(w.nav->fadedIn(b), 0.0);
  QThread::msleep(180);  // the UI thread busy right after the push
  // On a busy machine the first tick can come after the whole fade, which then ends at once.
  ASSERT_TRUE(testenv::waitUntil([&] { return w.nav->fadedIn(b) > 0.0; }, 5000));
  const qreal first = w.nav->fadedIn(b);
  EXPECT_GE(first, 0.7) << "180 ms of a 250 ms fade had passed";
  // And the fade still ends.
  EXPECT_TRUE(testenv::waitUntil([&] { return w.nav->fadedIn(b) == 1.0; }, 5000));
  vireo::Navigator::setAnimationsEnabled(false);
}

// The fade's last frame comes when its time is up, not at the animation's first tick after
// that (up to a display frame later, the page left dimmed meanwhile).
TEST(NavigatorFade, EndsWhenItsTimeIsUp) {
  vireo::Navigator::setAnimationsEnabled(true);
  vireo::FakeClock clock;
  auto journal = std::make_shared<Journal>();
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("A"), journal));
  w.nav->push(vtest::probe(QStringLiteral("B"), journal), vireo::Transition::Default);
  QPointer<ProbeState> b = w.top();
  // No event is handled in between: the animation's own ticks cannot end it here.
  clock.advance(249);
  EXPECT_LT(w.nav->fadedIn(b), 1.0);
  clock.advance(1);
  EXPECT_EQ(w.nav->fadedIn(b), 1.0);
  vireo::Navigator::setAnimationsEnabled(false);
}

// A page fades in from the navigator's black: the window shows the page darkened by what is
// left of the fade, and once it is over the page as it is, with nothing left over it. A
// page popped or covered while it fades in takes the fade with it.
TEST(NavigatorFade, ThePageShowsThroughThinningBlackAndNothingStaysOverIt) {
  vireo::Navigator::setAnimationsEnabled(true);
  auto journal = std::make_shared<Journal>();
  auto white = [&](const QString& name) {
    auto screen = vtest::probe(name, journal);
    screen->onInit = [](ProbeState* s) {
      QPalette p = s->palette();
      p.setColor(QPalette::Window, Qt::white);
      s->setPalette(p);
      s->setAutoFillBackground(true);
    };
    return screen;
  };
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("A"), journal));
  auto centre = [&] {
    const QImage shot = w.view.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
  };
  auto covers = [&] { return w.nav->findChildren<QWidget*>(QStringLiteral("fadeCover")).size(); };

  w.nav->push(white(QStringLiteral("B")), vireo::Transition::Default);
  QPointer<ProbeState> b = w.top();
  EXPECT_EQ(centre(), QColor(Qt::black)) << "the fade starts from black";
  // Somewhere in the middle: the page's white, darkened by what is left of the fade.
  ASSERT_TRUE(testenv::waitUntil([&] { return w.nav->fadedIn(b) >= 0.3; }, 5000));
  const qreal t = w.nav->fadedIn(b);
  const QColor mid = centre();
  if (t < 1.0) {
    EXPECT_NEAR(mid.red(), 255 * t, 40) << "faded in by " << t;
    EXPECT_EQ(mid.red(), mid.blue());
  }
  EXPECT_TRUE(testenv::waitUntil([&] { return w.nav->fadedIn(b) == 1.0; }, 5000));
  EXPECT_EQ(centre(), QColor(Qt::white));
  EXPECT_TRUE(testenv::waitUntil([&] { return covers() == 0; }, 5000));

  // What ends a fade under way: the page going, or another page shown over it.
  struct Case {
    const char* name;
    std::function<void()> then;
  };
  const Case cases[] = {
      {"popped", [&] { w.nav->pop(); }},
      {"replaced", [&] { w.nav->pushReplacement(white(QStringLiteral("D"))); }},
      {"covered by a page without a fade", [&] { w.nav->push(white(QStringLiteral("D"))); }},
      // Its own fade must not leave the first one's black behind.
      {"covered by a page fading in", [&] { w.nav->push(white(QStringLiteral("D")), vireo::Transition::Default); }},
      {"all removed", [&] { w.nav->pushAndRemoveAll(white(QStringLiteral("D"))); }},
      {"home set", [&] { w.nav->setHome(white(QStringLiteral("D"))); }},
  };
  auto visibleCovers = [&] {
    int n = 0;
    for (QWidget* c : w.nav->findChildren<QWidget*>(QStringLiteral("fadeCover"))) n += c->isVisible();
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.nav->push(vtest::probe(QStringLiteral("C"), journal), vireo::Transition::Default);
    QPointer<ProbeState> fading = w.top();
    ASSERT_EQ(w.nav->fadedIn(fading), 0.0);
    c.then();
    EXPECT_EQ(w.nav->fadedIn(fading), 1.0);
    EXPECT_LE(visibleCovers(), 1) << "one fade at a time";
    EXPECT_TRUE(testenv::waitUntil([&] { return covers() == 0; }, 5000));
    EXPECT_EQ(centre(), QColor(Qt::white));
  }
  vireo::Navigator::setAnimationsEnabled(false);
}

}  // namespace
