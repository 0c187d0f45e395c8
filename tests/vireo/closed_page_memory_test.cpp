// A closed page leaves no memory behind: the pictures only it showed leave the picture
// cache (one the page beneath still shows stays), and what it freed goes back to the
// system instead of staying resident as holes in the heap.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QThreadPool>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fixture_server.h>
#include <vireo/memory.h>
#include <vireo/network_image.h>
#include <vireo/timers.h>

#include "test_env.h"
#include "test_screens.h"

namespace {

using vtest::Journal;
using vtest::ProbeState;
using vtest::Window;

class ClosedPage : public ::testing::Test {
 protected:
  void SetUp() override {
    vireo::Navigator::setAnimationsEnabled(false);
    const QString images = testenv::scratchDir();
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(images + QStringLiteral("/picture.png"), "PNG"));
    fixture::Options o;
    o.https = false;
    o.imagesDir = images.toStdString();
    server = std::make_unique<fixture::Server>(o);
    ASSERT_TRUE(server->start());
    vireo::ImageCache::instance().clearMemory();
  }

  // A page showing the picture at `query` in a 120 x 80 box.
  std::shared_ptr<vtest::ProbeScreen> pageShowing(const QString& name, const QString& query) {
    auto screen = vtest::probe(name, journal);
    const QString url = QString::fromStdString(server->httpBase()) + QStringLiteral("/images/picture.png?") + query;
    screen->onInit = [url](ProbeState* s) {
      auto* image = new vireo::NetworkImage(s);
      image->setObjectName(QStringLiteral("picture"));
      image->setGeometry(0, 0, 120, 80);
      image->setSource(url);
    };
    return screen;
  }
  static vireo::NetworkImage* pictureOf(vireo::State* s) {
    return s->findChild<vireo::NetworkImage*>(QStringLiteral("picture"));
  }

  std::unique_ptr<fixture::Server> server;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

struct PictureCase {
  const char* name;
  const char* pageQuery;  // the home shows "home"
  bool stays;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class ClosedPagePictures : public ClosedPage, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ClosedPagePictures, LeaveTheCacheUnlessStillShown) {
  const PictureCase& c = GetParam();
  vireo::ImageCache& cache = vireo::ImageCache::instance();
  Window w;
  w.nav->setHome(pageShowing(QStringLiteral("home"), QStringLiteral("home")));
  ASSERT_TRUE(testenv::waitUntil([&] { return pictureOf(w.nav->topState())->isLoaded(); }, 30000));
  const qint64 home = cache.decodedBytes();
  ASSERT_GT(home, 0);

  w.nav->push(pageShowing(QStringLiteral("page"), QString::fromLatin1(c.pageQuery)));
  QPointer<vireo::State> page = w.nav->topState();
  ASSERT_TRUE(testenv::waitUntil([&] { return pictureOf(page)->isLoaded(); }, 30000));
  const qint64 both = cache.decodedBytes();
  EXPECT_EQ(both > home, !c.stays);

  ASSERT_TRUE(w.nav->pop());
  const int returns = vireo::freedMemoryReturns();
  ASSERT_TRUE(testenv::waitUntil([&] { return !page && vireo::freedMemoryReturns() > returns; }));
  EXPECT_EQ(cache.decodedBytes(), home) << "the home's picture stays, the page's alone goes";
  EXPECT_TRUE(pictureOf(w.nav->topState())->isLoaded());
}

INSTANTIATE_TEST_SUITE_P(Pictures, ClosedPagePictures,
                         ::testing::Values(PictureCase{"its own picture", "page", false},
                                           PictureCase{"the home's picture too", "home", true}),
                         [](const auto& info) { return std::string(info.param.pageQuery); });

// Asked on the UI thread, the hand-back waits until the asks stop for a while: it holds
// the heap's locks, which the UI thread's allocations would wait for inside a frame.
TEST(FreedMemoryReturn, WaitsForAPauseInTheAsksAndFoldsThem) {
  QThreadPool::globalInstance()->waitForDone();
  vireo::FakeClock clock;
  const int returns = vireo::freedMemoryReturns();
  vireo::returnFreedMemorySoon();
  clock.advance(vireo::kQuietBeforeReturnMs - 100);
  vireo::returnFreedMemorySoon();  // asked again within the pause: put off
  clock.advance(vireo::kQuietBeforeReturnMs - 100);
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(vireo::freedMemoryReturns(), returns) << "ran while the asks went on";
  clock.advance(100);
  ASSERT_TRUE(testenv::waitUntil([&] { return vireo::freedMemoryReturns() > returns; }));
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(vireo::freedMemoryReturns(), returns + 1) << "the asks were folded into one";
}

// Under the address sanitizer malloc is the sanitizer's own, with rules of its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
long residentAnonKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Buffers of a page, each under the size that is mapped apart, so they come from the heap.
struct Buffers : QObject {
  using QObject::QObject;
  std::vector<void*> blocks;
  ~Buffers() override {
    for (void* b : blocks) std::free(b);
  }
};

TEST_F(ClosedPage, HandsWhatItFreedBackToTheSystem) {
  constexpr size_t kBlock = 256 * 1024;
  constexpr int kBlocks = 160;  // 40 MB
  // Small allocations that outlive the page between its buffers: the buffers freed are
  // holes inside the heap, not its top that the allocator gives back by itself.
  std::vector<void*> pins;
  Window w;
  w.nav->setHome(vtest::probe(QStringLiteral("home"), journal));
  auto page = vtest::probe(QStringLiteral("page"), journal);
  page->onInit = [&pins](ProbeState* s) {
    auto* held = new Buffers(s);
    for (int i = 0; i < kBlocks; ++i) {
      void* b = std::malloc(kBlock);
      std::memset(b, 1, kBlock);
      held->blocks.push_back(b);
      pins.push_back(std::malloc(64));
    }
  };
  const long before = residentAnonKb();
  w.nav->push(page);
  const long open = residentAnonKb();
  ASSERT_GT(open, before + 30 * 1024) << "the page's buffers are resident while it is open";

  ASSERT_TRUE(w.nav->pop());
  EXPECT_TRUE(testenv::waitUntil([&] { return residentAnonKb() < before + 10 * 1024; }))
      << "still resident: " << (residentAnonKb() - before) / 1024 << " MB more than before the page";
  for (void* p : pins) std::free(p);
}
#endif

}  // namespace
