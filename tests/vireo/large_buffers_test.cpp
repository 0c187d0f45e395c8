// Buffers of a megabyte and more go back to the system when freed, even after a larger
// one was freed before (by the allocator's own rule it would then carve them from the
// heap and keep their pages): a page or a player that frees its pictures and frames
// leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <vireo/network_image.h>

namespace {

// Under the address sanitizer malloc is the sanitizer's own, with rules of its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
size_t mappedBytes() { return mallinfo2().hblkhd; }

void* touched(size_t bytes) {
  void* p = std::malloc(bytes);
  static_cast<volatile char*>(p)[0] = 1;
  return p;
}

TEST(LargeBuffers, AreMappedApartOnceThePictureCacheIsUp) {
  vireo::ImageCache::instance();
  malloc_trim(0);  // whatever the process freed before is not at the heap's top to be reused
  // Larger than any hole the heap has at this point, smaller than where the allocator stops raising.
  constexpr size_t kBig = 24 * 1024 * 1024;
  std::free(touched(kBig));
  const size_t before = mappedBytes();
  void* second = touched(kBig - 4096);
  const size_t during = mappedBytes();
  std::free(second);
  EXPECT_GE(during, before + kBig - 4096) << "the second buffer came from the heap";
  EXPECT_LE(mappedBytes(), before) << "freeing it handed its pages back";
}
#endif

}  // namespace
