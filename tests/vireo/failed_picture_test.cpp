// A picture that failed to load is remembered for the run: every later showing of the
// same address is the error picture at once, without a new request; another address is
// fetched as usual. A picture whose server could not be reached at all is asked for
// again at its next showing.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <fixture_server.h>
#include <vireo/network_image.h>

#include "test_env.h"

namespace {

struct FailedCase {
  const char* name;
  const char* path;
};
void PrintTo(const FailedCase& c, std::ostream* os) { *os << c.name; }

class FailedPicture : public ::testing::TestWithParam<FailedCase> {
 protected:
  void SetUp() override {
    images = testenv::scratchDir();
    QImage img(24, 16, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(images + QStringLiteral("/small.png"), "PNG"));
    // Sparse: its length is announced without 80 MiB being written anywhere.
    QFile big(images + QStringLiteral("/big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(80) << 20));
    big.close();
    fixture::Options o;
    o.https = false;
    o.imagesDir = images.toStdString();
    server = std::make_unique<fixture::Server>(o);
    ASSERT_TRUE(server->start());
    server->failPath("/images/endless.png", fixture::Failure{fixture::FailKind::HugeBody, 200, 0, qint64(80) << 20});
    server->setAnswer("/images/text.png", 200, "<html>no picture here</html>", "image/png");
    server->failPath("/images/refused.png", fixture::Failure{fixture::FailKind::Status, 403});
    server->failPath("/images/dropped.png", fixture::Failure{fixture::FailKind::Drop});
    window.resize(200, 200);
    window.show();
  }

  QString address(const char* path) const { return QString::fromStdString(server->httpBase() + path); }

  vireo::NetworkImage* shownImage(const QString& source) {
    auto* shown = new vireo::NetworkImage(&window);
    shown->resize(50, 50);
    shown->show();
    shown->setSource(source);
    return shown;
  }

  // Asks the server for a good picture and waits for it: what was asked before it has
  // reached the server by then.
  void roundTrip() {
    vireo::NetworkImage* sentinel = shownImage(address("/images/small.png") + QStringLiteral("?n=%1").arg(++sentinels));
    ASSERT_TRUE(testenv::waitUntil([&] { return sentinel->isLoaded() || sentinel->hasFailed(); }, 30000));
    ASSERT_TRUE(sentinel->isLoaded());
  }

  QString images;
  std::unique_ptr<fixture::Server> server;
  QWidget window;
  int sentinels = 0;
};

TEST_P(FailedPicture, IsNotFetchedAgain) {
  const char* path = GetParam().path;
  const QString source = address(path);
  vireo::ImageCache& cache = vireo::ImageCache::instance();
  vireo::NetworkImage* first = shownImage(source);
  ASSERT_TRUE(testenv::waitUntil([&] { return first->isLoaded() || first->hasFailed(); }, 30000));
  ASSERT_TRUE(first->hasFailed());
  // The network stack itself may resend a GET whose connection dropped: what counts is
  // that nothing comes after the failure.
  const int asked = server->countRequests("GET", path);
  ASSERT_GE(asked, 1);

  // Shown again (a rotation coming back to it, another screen), fetched ahead, loaded
  // through the cache at another size: the error picture at once, nothing sent.
  for (int turn = 0; turn < 3; ++turn) {
    vireo::NetworkImage* again = shownImage(source);
    EXPECT_TRUE(again->hasFailed()) << "turn " << turn;
    cache.precache(source);
    bool answered = false;
    cache.load(source, vireo::ImageShape::drawnAt(QSizeF(30 + turn, 30), 1.0, vireo::ImageFit::Cover), &window,
               [&](const QImage& img) { answered = img.isNull(); });
    EXPECT_TRUE(answered) << "the cache did not answer with the failure at once";
  }
  roundTrip();
  EXPECT_EQ(server->countRequests("GET", path), asked);

  // Another address is another picture.
  vireo::NetworkImage* changed = shownImage(source + QStringLiteral("?v=2"));
  ASSERT_TRUE(testenv::waitUntil([&] { return changed->isLoaded() || changed->hasFailed(); }, 30000));
  EXPECT_GT(server->countRequests("GET", path), asked);
}

TEST_F(FailedPicture, OfAServerThatWasDownIsAskedForAgain) {
  // The server stops: its port refuses connections until it is back.
  const int port = server->httpPort();
  const QString source = address("/images/small.png");
  server->stop();
  vireo::NetworkImage* whileDown = shownImage(source);
  ASSERT_TRUE(testenv::waitUntil([&] { return whileDown->isLoaded() || whileDown->hasFailed(); }, 30000));
  EXPECT_TRUE(whileDown->hasFailed());

  fixture::Options o;
  o.https = false;
  o.httpPort = port;
  o.imagesDir = images.toStdString();
  server = std::make_unique<fixture::Server>(o);
  ASSERT_TRUE(server->start());
  // The next showing (another screen with the same picture) asks again and shows it.
  vireo::NetworkImage* back = shownImage(source);
  ASSERT_TRUE(testenv::waitUntil([&] { return back->isLoaded() || back->hasFailed(); }, 30000));
  EXPECT_TRUE(back->isLoaded());
  EXPECT_EQ(server->countRequests("GET", "/images/small.png"), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedPicture,
                         ::testing::Values(FailedCase{"announced_over_the_cap", "/images/big.png"},
                                           FailedCase{"endless_over_the_cap", "/images/endless.png"},
                                           FailedCase{"not_a_picture", "/images/text.png"},
                                           FailedCase{"refused", "/images/refused.png"},
                                           FailedCase{"connection_dropped", "/images/dropped.png"}),
                         [](const ::testing::TestParamInfo<FailedCase>& i) { return std::string(i.param.name); });

}  // namespace
