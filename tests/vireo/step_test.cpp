// A screen's steps: what runs after a request or a delay while the screen is mounted, and
// what does not once it closed.
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <optional>
#include <stdexcept>

#include <fixture_server.h>
#include <vireo/frames.h>
#include <vireo/http.h>
#include <vireo/print.h>
#include <vireo/step.h>
#include <vireo/timers.h>

#include "test_env.h"
#include "test_screens.h"

namespace {

using vtest::ProbeState;
using vtest::Window;

// What one step did; `frameEnded` is set by a local of the step's frame as it goes.
struct Trace {
  bool started = false;
  bool continued = false;
  bool frameEnded = false;
  int value = 0;
};

struct FrameEnd {
  std::shared_ptr<Trace> trace;
  ~FrameEnd() { trace->frameEnded = true; }
};

vireo::Step<int> requestStatus(ProbeState* state, QUrl url, std::shared_ptr<Trace> trace) {
  FrameEnd end{trace};
  trace->started = true;
  const vireo::HttpResult r = co_await vireo::Http::get(url, {}, state);
  trace->continued = true;
  trace->value = r.ok() ? r.response->statusCode : -1;
  co_return trace->value;
}

vireo::Step<> waitDelay(ProbeState* state, int ms, std::shared_ptr<Trace> trace) {
  FrameEnd end{trace};
  trace->started = true;
  co_await vireo::delay(state, ms);
  trace->continued = true;
  state->value = 1;
}

// A step awaiting another: the outer one applies what the inner one answered.
vireo::Step<> applyStatus(ProbeState* state, QUrl url, std::shared_ptr<Trace> outer, std::shared_ptr<Trace> inner) {
  FrameEnd end{outer};
  outer->started = true;
  const int status = co_await requestStatus(state, url, inner);
  outer->continued = true;
  outer->value = status;
  state->value = status;
}

enum class Wait { Request, Delay, NestedRequest };

struct StepCase {
  const char* name;
  Wait wait;
  bool closeWhileWaiting;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class Steps : public ::testing::TestWithParam<StepCase> {
 protected:
  void SetUp() override {
    vireo::Navigator::setAnimationsEnabled(false);
    fixture::Options options;
    options.https = false;
    server = std::make_unique<fixture::Server>(options);
    ASSERT_TRUE(server->start());
  }
  QUrl url(const char* path) const { return QUrl(QString::fromStdString(server->httpBase() + path)); }
  std::shared_ptr<vtest::Journal> journal = std::make_shared<vtest::Journal>();
  std::unique_ptr<fixture::Server> server;
};

TEST_P(Steps, ContinueWhileMountedAndEndAtTheirWaitOnceTheScreenClosed) {
  const StepCase& c = GetParam();
  std::optional<vireo::FakeClock> clock;
  if (c.wait == Wait::Delay) clock.emplace();
  server->setAnswer("/slow", 200, "{}");
  // Slow enough to be cut when closing, quick enough to come while mounted.
  server->failPath("/slow", fixture::Failure{fixture::FailKind::SlowBody, 200, c.closeWhileWaiting ? 30000 : 200});
  auto trace = std::make_shared<Trace>();
  auto inner = std::make_shared<Trace>();
  auto page = vtest::probe(QStringLiteral("Loader"), journal);
  page->onInit = [&](ProbeState* s) {
    switch (c.wait) {
      case Wait::Request: requestStatus(s, url("/slow"), trace); break;
      case Wait::Delay: waitDelay(s, 250, trace); break;
      case Wait::NestedRequest: applyStatus(s, url("/slow"), trace, inner); break;
    }
  };
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("Below"), journal));
  w.nav->push(page);
  QPointer<ProbeState> state = w.top();
  ASSERT_TRUE(trace->started);
  EXPECT_FALSE(trace->continued);
  if (c.wait != Wait::Delay) {
    ASSERT_TRUE(testenv::waitUntil([&] { return server->countRequests("GET", "/slow") == 1; }));
  }

  if (!c.closeWhileWaiting) {
    if (clock) clock->advance(250);
    ASSERT_TRUE(testenv::waitUntil([&] { return trace->frameEnded; }, 15000));
    EXPECT_TRUE(trace->continued);
    EXPECT_EQ(trace->value, c.wait == Wait::Delay ? 0 : 200);
    EXPECT_EQ(state->value, c.wait == Wait::Request ? 0 : c.wait == Wait::Delay ? 1 : 200);
    if (c.wait == Wait::NestedRequest) {
      EXPECT_TRUE(inner->continued);
      EXPECT_TRUE(inner->frameEnded);
    }
    return;
  }

  vireo::PrintCapture printed;
  ASSERT_TRUE(w.nav->pop());
  // A request ends while the screen closes; a delay from the event loop after it.
  if (c.wait != Wait::Delay) {
    EXPECT_TRUE(trace->frameEnded);
  }
  if (clock) clock->advance(1000);
  ASSERT_TRUE(testenv::waitUntil([&] { return trace->frameEnded; }));
  EXPECT_FALSE(trace->continued);
  if (c.wait == Wait::NestedRequest) {
    EXPECT_FALSE(inner->continued);
    EXPECT_TRUE(inner->frameEnded);
  }
  if (state) {
    EXPECT_EQ(state->value, 0);
  }
  EXPECT_FALSE(printed.contains(QStringLiteral("ended with an error")));
  EXPECT_TRUE(testenv::waitUntil([&] { return !state; }));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, Steps,
    ::testing::Values(StepCase{"request_mounted", Wait::Request, false}, StepCase{"request_closed", Wait::Request, true},
                      StepCase{"delay_mounted", Wait::Delay, false}, StepCase{"delay_closed", Wait::Delay, true},
                      StepCase{"nested_mounted", Wait::NestedRequest, false},
                      StepCase{"nested_closed", Wait::NestedRequest, true}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

class ClosedScreen : public ::testing::Test {
 protected:
  void SetUp() override { vireo::Navigator::setAnimationsEnabled(false); }
  std::shared_ptr<vtest::Journal> journal = std::make_shared<vtest::Journal>();
};

// Code of a closed screen that starts a step or a timer anyway (a late key, a dispose):
// the step ends at its first wait, and the timer never fires.
TEST_F(ClosedScreen, AStepOrTimerStartedAfterItClosedRunsNothingAfterItsWait) {
  vireo::FakeClock clock;
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("Below"), journal));
  w.nav->push(vtest::probe(QStringLiteral("Closing"), journal));
  QPointer<ProbeState> state = w.top();
  ASSERT_TRUE(w.nav->pop());
  ASSERT_TRUE(state);
  auto delayed = std::make_shared<Trace>();
  auto requested = std::make_shared<Trace>();
  waitDelay(state, 10, delayed);
  requestStatus(state, QUrl(QStringLiteral("http://127.0.0.1:9/never")), requested);
  EXPECT_TRUE(requested->frameEnded);  // refused unsent, so at once
  bool fired = false;
  vireo::Timer* t = vireo::Timer::singleShot(state, 10, [&] { fired = true; });
  EXPECT_FALSE(t->isActive());
  clock.advance(100);
  EXPECT_TRUE(testenv::waitUntil([&] { return delayed->frameEnded; }));
  EXPECT_FALSE(delayed->continued);
  EXPECT_FALSE(requested->continued);
  EXPECT_FALSE(fired);
  EXPECT_EQ(clock.pendingTimers(), 0);
}

// A callback after the next frame runs for a screen still mounted (covered or not), and not
// for one closed meanwhile.
TEST_F(ClosedScreen, RunsNoCallbackAfterTheNextFrame) {
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("Below"), journal));
  QPointer<ProbeState> below = w.top();
  w.nav->push(vtest::probe(QStringLiteral("Closing"), journal));
  QPointer<ProbeState> closing = w.top();
  int belowRan = 0, closingRan = 0;
  below->afterFrame([&] { ++belowRan; });
  closing->afterFrame([&] { ++closingRan; });
  ASSERT_TRUE(w.nav->pop());
  ASSERT_TRUE(closing);  // not yet deleted: only being closed stops its callback
  vireo::Frames::pump();
  EXPECT_EQ(belowRan, 1);
  EXPECT_EQ(closingRan, 0);
}

// Other errors are not a closed screen: an awaiting step hears them, and one nobody awaits
// says so on the console instead of vanishing.
vireo::Step<int> failing(ProbeState* state) {
  co_await vireo::delay(state, 5);
  throw std::runtime_error("boom");
}

vireo::Step<> catching(ProbeState* state, std::shared_ptr<Trace> trace) {
  try {
    trace->value = co_await failing(state);
  } catch (const std::runtime_error&) {
    trace->value = -1;
  }
  trace->continued = true;
}

TEST_F(ClosedScreen, OtherErrorsReachTheAwaitingStepOrTheConsole) {
  vireo::FakeClock clock;
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("Home"), journal));
  auto trace = std::make_shared<Trace>();
  vireo::PrintCapture printed;
  catching(w.top(), trace);
  failing(w.top());
  clock.advance(5);
  EXPECT_TRUE(trace->continued);
  EXPECT_EQ(trace->value, -1);
  EXPECT_TRUE(printed.contains(QStringLiteral("A screen's step ended with an error: boom")));
}

}  // namespace
