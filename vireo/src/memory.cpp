#include "vireo/memory.h"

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

}  // namespace vireo
