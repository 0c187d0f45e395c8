// Work done ahead of need runs below the UI thread: at a lower priority, and with a long
// time slice where the kernel takes one, so that the UI thread waking on the same core
// takes it at once.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>

#include <vireo/worker.h>

#include "test_env.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>

namespace {

TEST(WorkAheadOfNeed, RunsBelowTheUiThread) {
  std::atomic<bool> done{false};
  int nice = 0;
  unsigned long long slice = 0;
  QThread* ranOn = nullptr;
  vireo::startAheadOfNeed("rank test", [&] {
    errno = 0;
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    slice = vireo::timeSliceOfThisThread();
    ranOn = QThread::currentThread();
    done = true;
  });
  ASSERT_TRUE(testenv::waitUntil([&] { return done.load(); }));
  EXPECT_NE(ranOn, QThread::currentThread());
  EXPECT_EQ(nice, 10);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 0) << "the UI thread keeps its rank";
  const unsigned long long uiSlice = vireo::timeSliceOfThisThread();
  if (uiSlice == 0) GTEST_SKIP() << "this kernel keeps no slice per thread";
  EXPECT_EQ(slice, 20'000'000ull);
  EXPECT_GT(slice, uiSlice) << "the worker's slice outlasts the UI thread's";
}

}  // namespace
#endif
