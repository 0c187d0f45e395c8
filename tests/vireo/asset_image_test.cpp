// Pictures shipped with the application are read whatever their file is called: by the
// format their name gives, and by their content when the name is wrong or gives none.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <vireo/network_image.h>
#include <vireo/platform.h>

#include "test_env.h"

namespace {

struct AssetCase {
  const char* name;
  const char* file;     // as stored in the asset folder
  const char* written;  // the format of its bytes, or nullptr for bytes that are no picture
  bool decodes;
};
void PrintTo(const AssetCase& c, std::ostream* os) { *os << c.name; }

class AssetImage : public ::testing::TestWithParam<AssetCase> {
 protected:
  void SetUp() override {
    savedRoot = vireo::Assets::root();
    root = testenv::scratchDir();
    vireo::Assets::setRoot(root);
  }
  void TearDown() override { vireo::Assets::setRoot(savedRoot); }
  QString savedRoot, root;
};

TEST_P(AssetImage, ReadsWhatTheBytesHold) {
  const AssetCase& c = GetParam();
  const QString key = QStringLiteral("images/") + QString::fromLatin1(c.file);
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/images")));
  if (c.written) {
    QImage drawn(30, 20, QImage::Format_RGB32);
    drawn.fill(QColor(200, 40, 10));
    ASSERT_TRUE(drawn.save(vireo::Assets::path(key), c.written));
  } else {
    QFile f(vireo::Assets::path(key));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
  }
  const QImage img = vireo::assetImage(key);
  ASSERT_EQ(!img.isNull(), c.decodes);
  if (!c.decodes) return;
  EXPECT_EQ(img.size(), QSize(30, 20));
  const QColor middle = img.pixelColor(15, 10);
  EXPECT_NEAR(middle.red(), 200, 8);
  EXPECT_NEAR(middle.green(), 40, 8);
  EXPECT_NEAR(middle.blue(), 10, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AssetImage,
    ::testing::Values(AssetCase{"png", "a.png", "PNG", true}, AssetCase{"capital_suffix", "b.PNG", "PNG", true},
                      AssetCase{"jpeg", "c.jpg", "JPEG", true},
                      AssetCase{"jpeg_named_png", "d.png", "JPEG", true},
                      AssetCase{"png_named_jpg", "e.jpg", "PNG", true},
                      AssetCase{"no_suffix", "f", "PNG", true},
                      AssetCase{"unknown_suffix", "g.asset", "PNG", true},
                      AssetCase{"no_picture", "h.png", nullptr, false}),
    [](const ::testing::TestParamInfo<AssetCase>& i) { return std::string(i.param.name); });

}  // namespace
