// A network image asked for the error icon shows it, centred at its size over the
// placeholder colour, where its picture cannot be loaded; without it only the placeholder
// colour shows.
#include <gtest/gtest.h>

#include <QImage>

#include <fixture_server.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>

#include "test_env.h"

namespace {

const QColor kPlaceholder(0x30, 0x30, 0x30);

// The box around the pixels that are not the placeholder colour.
QRect drawnOver(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) != kPlaceholder) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(ErrorIcon, InPlaceOfAPictureThatCannotBeLoaded) {
  fixture::Options o;
  o.https = false;
  fixture::Server server(o);
  ASSERT_TRUE(server.start());
  server.setAnswer("/missing.png", 404, "not here", "text/plain");
  const QString missing = QString::fromStdString(server.httpBase() + "/missing.png");
  struct Case {
    const char* name;
    QString address;
    bool errorIcon;
  };
  const std::vector<Case> cases = {
      {"404 with the icon", missing, true},
      {"not a web address with the icon", QStringLiteral("file:///etc/hostname"), true},
      {"no address with the icon", QString(), true},
      {"404 without the icon", missing, false},
  };
  QWidget window;
  window.resize(300, 300);
  window.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* image = new vireo::NetworkImage(&window);
    image->resize(120, 80);
    image->setPlaceholderColor(kPlaceholder);
    image->setErrorIcon(c.errorIcon);
    image->show();
    image->setSource(c.address);
    ASSERT_TRUE(testenv::waitUntil([&] { return image->hasFailed(); }));
    const QRect icon = drawnOver(image->grab().toImage());
    if (!c.errorIcon) {
      EXPECT_TRUE(icon.isEmpty());
      continue;
    }
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_LE(icon.width(), vireo::kDefaultIconSize);
    EXPECT_LE(icon.height(), vireo::kDefaultIconSize);
    EXPECT_NEAR(QRectF(icon).center().x(), 60, 1.5);
    EXPECT_NEAR(QRectF(icon).center().y(), 40, 1.5);
    EXPECT_EQ(image->grab().toImage().pixelColor(icon.center().x() - 6, icon.center().y()), vireo::defaultIconColor());
  }
}

}  // namespace
