// Buffers of a megabyte and more go back to the system when freed, even after a larger
// one was freed before (by the allocator's own rule it would then carve them from the
// heap and keep their pages): a page or a player that frees its pictures and frames
// leaves nothing behind.
#include <gtest/gtest.h>

#include <QImage>
#include <QThread>
#include <cstdlib>
#include <atomic>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <vireo/memory.h>
#include <vireo/network_image.h>

#include "test_env.h"

namespace {

// Under the address sanitizer malloc is the sanitizer's own, with rules of its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
size_t mappedBytes() { return mallinfo2().hblkhd; }

void* touched(size_t bytes) {
  void* p = std::malloc(bytes);
  static_cast<volatile char*>(p)[0] = 1;
  return p;
}

// Takes up the heap's free chunks with allocations under the mapped-apart size, so that a
// large buffer can come only from the heap's top or a mapping of its own: a test before
// may have freed more than the large buffer in one piece. Gives what it took, to free.
std::vector<void*> fillHeapHoles() {
  std::vector<void*> taken;
  constexpr size_t kPiece = 512 * 1024;
  // No more than the heap holds free: pieces too large for the holes left come from its top.
  const size_t freeBytes = mallinfo2().fordblks;
  while (taken.size() * kPiece < freeBytes && mallinfo2().fordblks > kPiece) taken.push_back(std::malloc(kPiece));
  return taken;
}

TEST(LargeBuffers, AreMappedApartOnceThePictureCacheIsUp) {
  vireo::ImageCache::instance();
  malloc_trim(0);  // whatever the process freed before is not at the heap's top to be reused
  const std::vector<void*> holes = fillHeapHoles();
  // Larger than any hole the heap has at this point, smaller than where the allocator stops raising.
  constexpr size_t kBig = 24 * 1024 * 1024;
  std::free(touched(kBig));
  const size_t before = mappedBytes();
  void* second = touched(kBig - 4096);
  const size_t during = mappedBytes();
  std::free(second);
  EXPECT_GE(during, before + kBig - 4096) << "the second buffer came from the heap";
  EXPECT_LE(mappedBytes(), before) << "freeing it handed its pages back";
  for (void* p : holes) std::free(p);
}

#endif

// A picture let go on the UI thread is freed on the releasing thread when this was its
// last holder and it is large enough to be mapped apart; otherwise it goes (or stays) at once.
struct ReleaseCase {
  const char* name;
  int side;         // pixels a side; 4 bytes each
  bool keepCopy;    // another holder remains
  bool fromWorker;  // let go on a thread that is not the UI thread
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

struct Freed {
  std::atomic<bool> done{false};
  std::atomic<QThread*> on{nullptr};
};

class ReleaseApart : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseApart, FreesOnlyALastLargeHolderOffTheUiThread) {
  const ReleaseCase& c = GetParam();
  const int bytesPerLine = c.side * 4;
  auto* data = static_cast<uchar*>(std::malloc(static_cast<size_t>(bytesPerLine) * c.side));
  auto freed = std::make_shared<Freed>();
  auto* hook = new std::shared_ptr<Freed>(freed);
  QImage image(
      data, c.side, c.side, bytesPerLine, QImage::Format_ARGB32,
      [](void* info) {
        auto* f = static_cast<std::shared_ptr<Freed>*>(info);
        (*f)->on = QThread::currentThread();
        (*f)->done = true;
        delete f;
      },
      hook);
  image.fill(Qt::red);
  std::unique_ptr<QImage> copy;
  if (c.keepCopy) copy = std::make_unique<QImage>(image);
  const int released = vireo::picturesReleasedApart();
  QThread* caller = QThread::currentThread();

  if (c.fromWorker) {
    std::unique_ptr<QThread> worker(QThread::create([&] {
      caller = QThread::currentThread();
      vireo::releaseApart(std::move(image));
    }));
    worker->start();
    worker->wait();
  } else {
    vireo::releaseApart(std::move(image));
  }
  EXPECT_TRUE(image.isNull()) << "the caller no longer holds it";

  const bool apart = c.side * c.side * 4 >= 1024 * 1024 && !c.keepCopy && !c.fromWorker;
  if (c.keepCopy) {
    EXPECT_FALSE(freed->done) << "the other holder still has it";
    EXPECT_EQ(copy->pixel(0, 0), QColor(Qt::red).rgba());
    copy.reset();
  }
  if (apart) {
    // The count goes up once the batch is freed: waited for too, or it could land in the next case.
    ASSERT_TRUE(testenv::waitUntil([&] { return freed->done.load() && vireo::picturesReleasedApart() > released; }));
  }
  ASSERT_TRUE(freed->done) << "freed at once";
  EXPECT_EQ(freed->on != caller, apart);
  EXPECT_EQ(vireo::picturesReleasedApart() > released, apart);
  std::free(data);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseApart,
                         ::testing::Values(ReleaseCase{"LastHolderOfALargePicture", 1024, false, false},
                                           ReleaseCase{"AnotherHolderRemains", 1024, true, false},
                                           ReleaseCase{"ASmallPicture", 64, false, false},
                                           ReleaseCase{"LetGoOnAWorker", 1024, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
