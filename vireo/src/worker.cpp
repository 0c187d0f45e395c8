#include "vireo/worker.h"

#include <QPointer>
#include <map>
#include <string>

#include "thread_rank.h"

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace vireo::worker_detail {
namespace {
QPointer<QObject>& resumerObject() {
  static QPointer<QObject> r;
  return r;
}

// Run when the application object goes, while it still stands: a resumption queued then
// would be dropped with the application's events, and its coroutine never freed. A
// resumed step whose screen has closed ends at once; one that asks for more work is
// waited for in turn.
void finishWaits() {
  QObject* r = resumerObject().data();
  if (!r) return;
  for (int round = 0; round < 4; ++round) {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(r, QEvent::MetaCall);
  }
  delete r;
}
}  // namespace

QObject* resumer() {
  QPointer<QObject>& r = resumerObject();
  if (!r) {
    r = new QObject(QCoreApplication::instance());
    static bool routineAdded = false;
    if (!routineAdded && QCoreApplication::instance()) {
      qAddPostRoutine(finishWaits);
      routineAdded = true;
    }
  }
  return r;
}

}  // namespace vireo::worker_detail

namespace vireo {
namespace {
#ifdef Q_OS_LINUX
// The kernel's own layout of sched_attr; the C library has no wrapper for the call.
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
#endif
}  // namespace

void lowerThisThread() {
#ifdef Q_OS_LINUX
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  // Qt leaves a normal thread's niceness as it is on Linux. A worker of the same rank
  // kept its core for the rest of its slice (3 ms and more here) while the UI thread,
  // woken onto that core for a frame, stood ready behind it; a slice longer than the UI
  // thread's lets the UI thread in at once. Older kernels ignore the slice.
  constexpr int kNice = 10;
  constexpr std::uint64_t kSliceNs = 20'000'000;
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.policy = SCHED_OTHER;
  attr.nice = kNice;
  attr.runtime = kSliceNs;
  if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
#endif
}

unsigned long long timeSliceOfThisThread() {
#ifdef Q_OS_LINUX
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0) return attr.runtime;
#endif
  return 0;
}

void startAheadOfNeed(const char* name, std::function<void()> job) {
  static std::map<std::string, QThreadPool*>* pools = nullptr;
  if (!pools) {
    pools = new std::map<std::string, QThreadPool*>;
    // Fonts and painting must not outlive the application: what is under way ends first
    // (a pool waits for it as it goes), and what it hands back goes with the queued events.
    qAddPostRoutine([] {
      for (auto& [n, pool] : *pools) delete pool;
      delete pools;
      pools = nullptr;
    });
  }
  QThreadPool*& pool = (*pools)[name];
  if (!pool) {
    pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    pool->setThreadPriority(QThread::LowPriority);
  }
  pool->start([job = std::move(job)] {
    lowerThisThread();
    job();
  });
}
}  // namespace vireo
