// Overlapping loads: only the newest answer is applied, one load is in flight at a time,
// and a load that ends in any way frees its slot.
#include <gtest/gtest.h>

#include <QStringList>

#include <vireo/newest.h>
#include <vireo/step.h>
#include <vireo/timers.h>

#include "test_env.h"
#include "test_screens.h"

namespace {

using vireo::NewestAnswer;

// A screen's loads, each answered (or failing) after a delay of the fake clock.
struct Loads {
  NewestAnswer newest;
  QStringList applied;
  int stale = 0;
};

vireo::Step<> load(vtest::ProbeState* state, Loads* loads, NewestAnswer::Ticket ticket, int ms, QString answer) {
  co_await vireo::delay(state, ms);
  if (answer.isEmpty()) co_return;  // the request failed
  if (!ticket.current()) {
    ++loads->stale;
    co_return;
  }
  loads->applied.append(answer);
}

class Newest : public ::testing::Test {
 protected:
  void SetUp() override {
    vireo::Navigator::setAnimationsEnabled(false);
    w.nav->setHome(vtest::probe(QStringLiteral("Loads"), std::make_shared<vtest::Journal>()));
  }
  void replace(int ms, const char* answer) { load(w.top(), &loads, loads.newest.replace(), ms, answer); }
  // False when the page was refused.
  bool next(int ms, const char* answer) {
    std::optional<NewestAnswer::Ticket> t = loads.newest.next();
    if (!t) return false;
    load(w.top(), &loads, std::move(*t), ms, answer);
    return true;
  }
  vireo::FakeClock clock;
  vtest::Window w;
  Loads loads;
};

// Whichever comes first, only the answer of the load asked for last is applied.
TEST_F(Newest, AStaleAnswerIsDroppedWhicheverComesFirst) {
  replace(300, "slow first");
  replace(100, "quick second");
  clock.advance(100);
  EXPECT_EQ(loads.applied, QStringList{QStringLiteral("quick second")});
  clock.advance(200);
  EXPECT_EQ(loads.applied, QStringList{QStringLiteral("quick second")});
  EXPECT_EQ(loads.stale, 1);

  replace(100, "quick third");
  replace(300, "slow fourth");
  clock.advance(100);
  EXPECT_TRUE(loads.newest.busy()) << "a stale load that ends keeps the newest one's slot";
  clock.advance(200);
  EXPECT_EQ(loads.applied, (QStringList{QStringLiteral("quick second"), QStringLiteral("slow fourth")}));
  EXPECT_EQ(loads.stale, 2);
  EXPECT_FALSE(loads.newest.busy());
}

TEST_F(Newest, ASecondPageIsRefusedWhileOneIsInFlightAndAllowedOnceItCame) {
  ASSERT_TRUE(next(100, "page 1"));
  EXPECT_FALSE(next(10, "page 1 again"));
  clock.advance(100);
  EXPECT_EQ(loads.applied, QStringList{QStringLiteral("page 1")});
  ASSERT_TRUE(next(100, "page 2"));
  clock.advance(100);
  EXPECT_EQ(loads.applied, (QStringList{QStringLiteral("page 1"), QStringLiteral("page 2")}));
}

// A reload takes the slot from a page in flight, whose answer is then stale; no page goes
// out until the reload has come.
TEST_F(Newest, AReloadOvertakesAPageInFlight) {
  ASSERT_TRUE(next(300, "old page"));
  replace(100, "reloaded");
  EXPECT_FALSE(next(10, "page during the reload"));
  clock.advance(100);
  EXPECT_EQ(loads.applied, QStringList{QStringLiteral("reloaded")});
  ASSERT_TRUE(next(300, "next page"));
  clock.advance(300);
  EXPECT_EQ(loads.applied, (QStringList{QStringLiteral("reloaded"), QStringLiteral("next page")}));
  EXPECT_EQ(loads.stale, 1);
}

// A failed page or reload, and one cut short by its screen closing, free the slot.
TEST_F(Newest, ALoadThatFailsOrIsCutShortFreesTheSlot) {
  ASSERT_TRUE(next(100, ""));
  EXPECT_TRUE(loads.newest.busy());
  clock.advance(100);
  EXPECT_FALSE(loads.newest.busy());
  replace(100, "");
  clock.advance(100);
  EXPECT_FALSE(loads.newest.busy());
  ASSERT_TRUE(next(100, "after failures"));
  clock.advance(100);
  EXPECT_EQ(loads.applied, QStringList{QStringLiteral("after failures")});

  w.nav->push(vtest::probe(QStringLiteral("Closing"), std::make_shared<vtest::Journal>()));
  load(w.top(), &loads, *loads.newest.next(), 100, "never");
  EXPECT_TRUE(loads.newest.busy());
  w.nav->pop();
  EXPECT_TRUE(testenv::waitUntil([&] { return !loads.newest.busy(); }));
  clock.advance(1000);
  EXPECT_EQ(loads.applied, QStringList{QStringLiteral("after failures")});
}

}  // namespace
