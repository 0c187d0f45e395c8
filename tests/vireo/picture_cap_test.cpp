// Pictures are held to the answer cap: one larger than 64 MiB, announced or not, is the
// error picture with a console line, and is stopped while it arrives.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <fixture_server.h>
#include <vireo/network_image.h>
#include <vireo/print.h>

#include "test_env.h"

namespace {

struct PictureCase {
  const char* name;
  const char* path;
  bool loads;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureCap : public ::testing::TestWithParam<PictureCase> {
 protected:
  void SetUp() override {
    const QString images = testenv::scratchDir();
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
    // Sent in chunks without a length: only the bytes that arrive can tell.
    server->failPath("/images/endless.png", fixture::Failure{fixture::FailKind::HugeBody, 200, 0, qint64(80) << 20});
  }
  std::unique_ptr<fixture::Server> server;
};

TEST_P(PictureCap, APictureOverTheCapIsTheErrorPictureWithAConsoleLine) {
  const PictureCase& c = GetParam();
  const QString address = QString::fromStdString(server->httpBase() + c.path);
  vireo::PrintCapture printed;
  QWidget window;
  window.resize(100, 100);
  auto* shown = new vireo::NetworkImage(&window);
  shown->resize(50, 50);
  shown->setSource(address);
  window.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return shown->isLoaded() || shown->hasFailed(); }, 30000));
  EXPECT_EQ(shown->isLoaded(), c.loads);
  const QString line = QStringLiteral("Picture not loaded: The answer is larger than 64 MiB; it was not read (") +
                       address + QLatin1Char(')');
  EXPECT_EQ(printed.lines().contains(line), !c.loads) << printed.lines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureCap,
                         ::testing::Values(PictureCase{"small", "/images/small.png", true},
                                           PictureCase{"announced_80_mib", "/images/big.png", false},
                                           PictureCase{"endless_80_mib", "/images/endless.png", false}),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

}  // namespace
