// Moving values advance on the display's frames (one a refresh period, not more), stop
// having frames once nothing moves, and tell who waits for stillness when it comes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cmath>

#include <vireo/curves.h>
#include <vireo/frames.h>

#include "test_env.h"

namespace {

TEST(AnimationPace, FramesComeAtTheDisplaysRefreshAndStopWhenStill) {
  ASSERT_TRUE(vireo::AnimatedValue::animationsEnabled());
  const double hz = QGuiApplication::primaryScreen()->refreshRate();
  const double period = vireo::AnimatedValue::framePeriodMs();
  EXPECT_NEAR(period, 1000.0 / (hz >= 20 && hz <= 500 ? hz : 60.0), 0.01);

  vireo::AnimatedValue value(0.0);
  bool finished = false;
  value.setOnFinished([&] { finished = true; });
  const qint64 before = vireo::AnimatedValue::frames();
  QElapsedTimer clock;
  clock.start();
  value.animateTo(1.0, 250);
  ASSERT_TRUE(testenv::waitUntil([&] { return finished; }));
  const double elapsed = clock.nsecsElapsed() / 1e6;
  const qint64 frames = vireo::AnimatedValue::frames() - before;
  EXPECT_GE(frames, 1);
  // However late the machine runs them, never more frames than the display refreshed.
  EXPECT_LE(frames, static_cast<qint64>(std::ceil(elapsed / period)) + 1) << elapsed << " ms";
  EXPECT_EQ(value.value(), 1.0);

  EXPECT_EQ(vireo::AnimatedValue::runningCount(), 0);
  const qint64 still = vireo::AnimatedValue::frames();
  bool wokeStill = false;
  vireo::AnimatedValue::whenStill(nullptr, [&] { wokeStill = true; });
  ASSERT_TRUE(testenv::waitUntil([&] { return wokeStill; }));
  EXPECT_EQ(vireo::AnimatedValue::frames(), still) << "a frame with nothing moving";
}

TEST(AnimationPace, StillnessWaitsForTheLastMove) {
  QObject context;
  vireo::AnimatedValue a(0.0), b(0.0);
  int wakes = 0;
  a.animateTo(1.0, 60);
  b.animateTo(1.0, 200);
  // Asked twice for one context: woken once.
  vireo::AnimatedValue::whenStill(&context, [&] {
    ++wakes;
    EXPECT_FALSE(b.isRunning());
    EXPECT_FALSE(a.isRunning());
  });
  vireo::AnimatedValue::whenStill(&context, [&] { ++wakes; });
  bool gone = false;
  {
    QObject closed;
    vireo::AnimatedValue::whenStill(&closed, [&] { gone = true; });
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return wakes > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(wakes, 1);
  EXPECT_FALSE(gone) << "woke a context that was gone";
}

// A frame that paints while a display frame is overdue (the UI thread was busy past it, as
// with a key's handling) moves the values first, so one pass paints both.
TEST(AnimationPace, AFrameMovesTheValuesThatFellDueBeforeItPaints) {
  vireo::AnimatedValue value(0.0);
  value.animateTo(1.0, 60000, vireo::curves::linear);
  // Busy for a few display frames: the next one is due, its timer not yet served.
  QThread::msleep(static_cast<unsigned long>(std::ceil(3 * vireo::AnimatedValue::framePeriodMs())));
  ASSERT_EQ(value.value(), 0.0);
  const qint64 ticks = vireo::AnimatedValue::frames();
  double seenAtFrame = -1;
  vireo::Frames::addPostFrameCallback([&] { seenAtFrame = value.value(); });
  // Posted events only: the frame, not the timers.
  QCoreApplication::sendPostedEvents();
  EXPECT_GT(seenAtFrame, 0.0) << "the frame painted the value as it was before the display frame";
  EXPECT_EQ(vireo::AnimatedValue::frames(), ticks + 1);
  value.jumpTo(1.0);
}

}  // namespace
