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
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace {

struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;
  std::uint64_t deadline;
  std::uint64_t period;
  std::uint32_t utilMin;
  std::uint32_t utilMax;
};

// The calling thread's slice as the kernel reports it: 0 where it keeps none per thread.
std::uint64_t sliceOfThisThread() {
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return 0;
  return attr.runtime;
}

TEST(WorkAheadOfNeed, RunsBelowTheUiThread) {
  std::atomic<bool> done{false};
  int nice = 0;
  std::uint64_t slice = 0;
  QThread* ranOn = nullptr;
  vireo::startAheadOfNeed("rank test", [&] {
    errno = 0;
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    slice = sliceOfThisThread();
    ranOn = QThread::currentThread();
    done = true;
  });
  ASSERT_TRUE(testenv::waitUntil([&] { return done.load(); }));
  EXPECT_NE(ranOn, QThread::currentThread());
  EXPECT_EQ(nice, 10);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 0) << "the UI thread keeps its rank";
  const std::uint64_t uiSlice = sliceOfThisThread();
  if (uiSlice == 0) GTEST_SKIP() << "this kernel keeps no slice per thread";
  EXPECT_EQ(slice, 20'000'000u);
  EXPECT_GT(slice, uiSlice) << "the worker's slice outlasts the UI thread's";
}

}  // namespace
#endif
