// The shared test helpers themselves, where a fault of theirs would show up as a fault of
// whatever test used them.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <optional>

#include <vireo/timers.h>

#include "test_env.h"

namespace {

QCoro::Task<int> slowSeven(QObject* owner, std::shared_ptr<bool> finished) {
  co_await vireo::delay(owner, 300);
  *finished = true;
  co_return 7;
}

QCoro::Task<void> slowNothing(QObject* owner, std::shared_ptr<bool> finished) {
  co_await vireo::delay(owner, 300);
  *finished = true;
}

// A task the helper gave up on finishes later, into state of its own: a write into the
// stack of the call that gave up would be caught by the address sanitizer.
TEST(TestEnv, ATaskGivenUpOnFinishesLaterWithoutTheCallThatRanIt) {
  QObject owner;
  auto finished = std::make_shared<bool>(false);
  EXPECT_EQ(testenv::run(slowSeven(&owner, finished), 10), std::nullopt);
  EXPECT_FALSE(*finished);
  EXPECT_TRUE(testenv::waitUntil([&] { return *finished; }));

  *finished = false;
  EXPECT_FALSE(testenv::runVoid(slowNothing(&owner, finished), 10));
  EXPECT_TRUE(testenv::waitUntil([&] { return *finished; }));

  // Given time, the same tasks give their results.
  EXPECT_EQ(testenv::run(slowSeven(&owner, finished)), std::optional<int>(7));
  EXPECT_TRUE(testenv::runVoid(slowNothing(&owner, finished)));
}

}  // namespace
