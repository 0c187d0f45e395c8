#include "vireo/memory.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cstdlib>  // defines __GLIBC__ where it applies
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "vireo/timers.h"
#include "vireo/worker.h"

namespace vireo {
namespace {
// Buffers this large or larger are mapped apart from the heap.
constexpr qsizetype kMappedApart = 1024 * 1024;

// On the UI thread of an application that is not closing: where a wait may be put off or
// a job started ahead of need.
bool onLiveUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown();
}
}  // namespace

void mapLargeBuffersApart() {
#if defined(__GLIBC__)
  // A fixed threshold also turns off the allocator's raising of it.
  static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, kMappedApart) == 1; }();
  (void)once;
#endif
}

void limitArenas() {
#if defined(__GLIBC__)
  static const bool once = [] { return mallopt(M_ARENA_MAX, 2) == 1; }();
  (void)once;
#endif
}

namespace {
std::atomic<int> gReturns{0};
// 0: none under way; 1: one under way; 2: one under way and another asked for.
std::atomic<int> gReturnState{0};

void returnFreedMemoryNow() {
  for (;;) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    gReturns.fetch_add(1);
    int running = 1;
    if (gReturnState.compare_exchange_strong(running, 0)) return;
    gReturnState.store(1);  // asked for again meanwhile: once more
  }
}

void returnFreedMemoryBeside() {
  int state = gReturnState.load();
  for (;;) {
    if (state == 2) return;
    if (gReturnState.compare_exchange_weak(state, state + 1)) break;
  }
  if (state == 0) QThreadPool::globalInstance()->start(returnFreedMemoryNow);
}
}  // namespace

void returnFreedMemorySoon() {
  if (!onLiveUiThread()) {
    returnFreedMemoryBeside();
    return;
  }
  // The hand-back holds each heap's lock while it walks it, and the UI thread's next
  // allocation waits for it: a millisecond inside a key's frame. It waits until the UI
  // thread has gone a while without asking (a walk along a row asks every few moves).
  static QPointer<Timer> pause;
  if (pause) pause->cancel();
  pause = Timer::singleShot(QCoreApplication::instance(), kQuietBeforeReturnMs, [] { returnFreedMemoryBeside(); });
}

int freedMemoryReturns() { return gReturns.load(); }

namespace {
QMutex gReleaseLock;
std::vector<QImage> gToRelease;
std::atomic<int> gReleased{0};
}  // namespace

void releaseApart(QImage&& image) {
  QImage held = std::move(image);
  // A shared picture only loses a holder here; a small one came from the heap.
  if (held.isNull() || !held.isDetached() || held.sizeInBytes() < kMappedApart) return;
  if (!onLiveUiThread()) return;
  bool first = false;
  {
    QMutexLocker lock(&gReleaseLock);
    first = gToRelease.empty();
    gToRelease.push_back(std::move(held));
  }
  // One job takes whatever has gathered by the time it runs.
  if (!first) return;
  startAheadOfNeed("releasing", [] {
    std::vector<QImage> batch;
    {
      QMutexLocker lock(&gReleaseLock);
      batch.swap(gToRelease);
    }
    const int count = static_cast<int>(batch.size());
    batch.clear();
    gReleased.fetch_add(count);
  });
}

int picturesReleasedApart() { return gReleased.load(); }

}  // namespace vireo
