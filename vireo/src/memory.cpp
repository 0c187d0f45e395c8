#include "vireo/memory.h"

#include <QThreadPool>
#include <atomic>
#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vireo {

void mapLargeBuffersApart() {
#if defined(__GLIBC__)
  // A fixed threshold also turns off the allocator's raising of it.
  static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1; }();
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
}  // namespace

void returnFreedMemorySoon() {
  int state = gReturnState.load();
  for (;;) {
    if (state == 2) return;
    if (gReturnState.compare_exchange_weak(state, state + 1)) break;
  }
  if (state == 0) QThreadPool::globalInstance()->start(returnFreedMemoryNow);
}

int freedMemoryReturns() { return gReturns.load(); }

}  // namespace vireo
