// Picture addresses from the server load only over http and https: a path, "file:" or
// "qrc:" shows the error picture and no file is opened; the app's own pictures load by
// their asset names.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <sys/inotify.h>
#include <unistd.h>

#include <vireo/network_image.h>
#include <vireo/paint.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>

#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "skins_env.h"
#include "Classic/Screens/home.h"

namespace {

QByteArray png(const QColor& colour, QSize size = QSize(24, 16)) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// Counts the files opened in one folder (inotify), so a test can tell that none was.
class OpenWatch {
 public:
  explicit OpenWatch(const QString& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(dir).constData(), IN_OPEN);
  }
  ~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  int opens() {
    alignas(inotify_event) char buf[4096];
    int n = 0;
    for (;;) {
      const ssize_t len = ::read(fd_, buf, sizeof buf);
      if (len <= 0) return n;
      for (ssize_t i = 0; i < len;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
        if (e->mask & IN_OPEN) ++n;
        i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

 private:
  int fd_;
};

// An ImagePainter in a widget, as the painted tiles hold one.
class PaintedPicture : public QWidget {
 public:
  vireo::ImagePainter image;
};

class ServerPictures : public skintest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    savedRoot = vireo::Assets::root();
    const QString dir = testenv::scratchDir();
    outside = dir + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QDir().mkpath(dir + QStringLiteral("/assets"));
    const QByteArray picture = png(Qt::green);
    for (const QString& f : {outside + QStringLiteral("/x.png"), dir + QStringLiteral("/assets/own.png")}) {
      QFile file(f);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(picture);
    }
    vireo::Assets::setRoot(dir + QStringLiteral("/assets"));
    QDirIterator it(QStringLiteral(":/qt-project.org"), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (it.hasNext()) resource = it.next();
  }
  void TearDown() override {
    vireo::Assets::setRoot(savedRoot);
    ScreenTest::TearDown();
  }

  QString savedRoot, outside, resource;
};

TEST_F(ServerPictures, OnlyNetworkAddressesLoad) {
  ASSERT_FALSE(resource.isEmpty()) << "no built-in resource picture to try";
  ASSERT_FALSE(QImage(resource).isNull());
  OpenWatch watch(outside);
  ASSERT_TRUE(watch.ok());
  const QStringList refused = {
      outside + QStringLiteral("/x.png"),
      QStringLiteral("../outside/x.png"),
      QStringLiteral("file://") + outside + QStringLiteral("/x.png"),
      QStringLiteral("FILE://") + outside + QStringLiteral("/x.png"),
      QStringLiteral("qrc") + resource,
      resource,
      QStringLiteral("own.png"),  // one of the app's pictures, named by the server
      QStringLiteral("http:") + outside + QStringLiteral("/x.png"),
      QString(),
  };
  QWidget window;
  window.resize(200, 200);
  window.show();
  for (const QString& address : refused) {
    SCOPED_TRACE(address.toStdString());
    auto* shown = new vireo::NetworkImage(&window);
    shown->resize(50, 50);
    shown->show();
    shown->setSource(address);
    auto* painted = new PaintedPicture();
    painted->setParent(&window);
    painted->image.setSource(address);
    painted->image.ensure(painted);
    bool cacheDone = false, cacheGotImage = true;
    vireo::ImageCache::instance().load(address, &window, [&](const QImage& img) {
      cacheDone = true;
      cacheGotImage = !img.isNull();
    });
    ASSERT_TRUE(testenv::waitUntil([&] { return cacheDone; }, 5000));
    EXPECT_FALSE(cacheGotImage);
    EXPECT_TRUE(shown->hasFailed());
    EXPECT_FALSE(shown->isLoaded());
    EXPECT_EQ(painted->image.status(), vireo::ImagePainter::Status::Failed);
    EXPECT_EQ(watch.opens(), 0);
  }

  // The same picture by the app's own asset name loads; a name that leaves the asset
  // folder does not.
  auto* own = new vireo::NetworkImage(&window);
  own->setAsset(QStringLiteral("own.png"));
  EXPECT_TRUE(own->isLoaded());
  PaintedPicture ownPainted;
  ownPainted.image.setAsset(QStringLiteral("own.png"));
  EXPECT_EQ(ownPainted.image.status(), vireo::ImagePainter::Status::Loaded);
  ownPainted.image.setAsset(QStringLiteral("../outside/x.png"));
  EXPECT_EQ(ownPainted.image.status(), vireo::ImagePainter::Status::Failed);
  EXPECT_EQ(watch.opens(), 0);
}

TEST_F(ServerPictures, HttpAndHttpsLoad) {
  fixture::Server& server = skintest::server();
  server.setAnswer("/pictures/a.png", 200, png(Qt::blue).toStdString(), "image/png");
  server.setAnswer("/pictures/b.png", 200, png(Qt::yellow).toStdString(), "image/png");
  QWidget window;
  window.resize(200, 200);
  window.show();
  for (const std::string& base : {server.httpBase(), server.httpsBase()}) {
    for (const char* path : {"/pictures/a.png", "/pictures/b.png"}) {
      const QString address = QString::fromStdString(base + path);
      SCOPED_TRACE(address.toStdString());
      vireo::ImageCache::instance().clearMemory();
      auto* shown = new vireo::NetworkImage(&window);
      shown->resize(50, 50);
      shown->show();
      shown->setSource(address);
      ASSERT_TRUE(testenv::waitUntil([&] { return shown->isLoaded() || shown->hasFailed(); }));
      EXPECT_TRUE(shown->isLoaded());
      auto* painted = new PaintedPicture();
      painted->setParent(&window);
      vireo::ImageCache::instance().clearMemory();
      painted->image.setSource(address);
      painted->image.ensure(painted);
      ASSERT_TRUE(testenv::waitUntil([&] {
        return painted->image.status() == vireo::ImagePainter::Status::Loaded ||
               painted->image.status() == vireo::ImagePainter::Status::Failed;
      }));
      EXPECT_EQ(painted->image.status(), vireo::ImagePainter::Status::Loaded);
    }
  }
}

// Screens hand their server addresses to the same rule.
TEST_F(ServerPictures, ScreensShowTheErrorPictureForAPath) {
  OpenWatch watch(outside);
  const QString path = outside + QStringLiteral("/x.png");
  Poster poster;
  poster.id = 1;
  poster.title = QStringLiteral("Banner");
  poster.cover = path;
  nav->setHome(vireo::make<Korvane::MovieDetailScreen>(poster));
  auto* banner = nav->topState()->findChild<vireo::NetworkImage*>(QStringLiteral("bannerImage"));
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->hasFailed());

  // The classic bar's logo from the store: an address that is not the web's shows the
  // app's own logo.
  vireo::Preferences::instance().setString(QStringLiteral("api_logo"), QStringLiteral("file://") + path);
  nav->setHome(vireo::make<Home>(QColor(Qt::black)));
  auto* logo = nav->topState()->findChild<skin::BarItem*>(QStringLiteral("barLogo"));
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->source(), QStringLiteral("assets/images/logo.png"));
  EXPECT_EQ(watch.opens(), 0);
}


// Pictures are held at the size they are drawn, device pixels included: a 300 x 450
// poster on a 100 x 170 tile costs 100 x 170 pixels, and the same picture shown larger
// is decoded again at that size, not stretched from the small copy.
TEST_F(ServerPictures, PicturesAreHeldAtTheSizeTheyAreDrawn) {
  fixture::Server& server = skintest::server();
  server.setAnswer("/pictures/poster.png", 200, png(Qt::darkCyan, QSize(300, 450)).toStdString(), "image/png");
  const QString url = QString::fromStdString(server.httpsBase() + "/pictures/poster.png");
  vireo::ImageCache& cache = vireo::ImageCache::instance();
  cache.clearMemory();
  ASSERT_EQ(cache.decodedBytes(), 0);

  QWidget window;
  window.resize(600, 600);
  window.show();
  auto* tile = new skin::PosterTile(&window);
  tile->setGeometry(0, 0, skin::PosterTile::kWidth, skin::PosterTile::kHeight);
  tile->setBackdrop(Qt::black);
  Poster poster;
  poster.id = 7;
  poster.image = url;
  tile->setPoster(poster);
  tile->show();
  const vireo::ImageShape onTile = vireo::ImageShape::drawnAt(QSizeF(100, 170), 1.0, vireo::ImageFit::Cover, 7, Qt::black);
  ASSERT_TRUE(testenv::waitUntil([&] {
    tile->repaint();
    return cache.peek(url, onTile) != nullptr;
  }));
  EXPECT_EQ(cache.peek(url, onTile)->size(), QSize(100, 170));
  EXPECT_EQ(cache.decodedBytes(), 100 * 170 * 4);
  EXPECT_EQ(cache.peek(url), nullptr) << "the whole picture was decoded and kept";
  // Drawn opaque: the corners are the page's black, not holes to blend.
  const QImage composed = *cache.peek(url, onTile);
  EXPECT_FALSE(composed.hasAlphaChannel());
  EXPECT_EQ(composed.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(composed.pixelColor(50, 85), QColor(Qt::darkCyan));

  auto* large = new vireo::NetworkImage(&window);
  large->setGeometry(200, 0, 200, 340);
  large->show();
  large->setSource(url);
  const vireo::ImageShape onLarge = vireo::ImageShape::drawnAt(QSizeF(200, 340), 1.0, vireo::ImageFit::Cover);
  ASSERT_TRUE(testenv::waitUntil([&] { return large->isLoaded(); }));
  ASSERT_TRUE(cache.peek(url, onLarge));
  EXPECT_EQ(cache.peek(url, onLarge)->size(), QSize(200, 340));
  EXPECT_EQ(cache.decodedBytes(), 100 * 170 * 4 + 200 * 340 * 4);

  // On a screen of two device pixels per point the same tile takes four times the pixels.
  PaintedPicture sharp;
  sharp.image.setSource(url);
  QImage canvas(QSize(200, 340), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(2.0);
  ASSERT_TRUE(testenv::waitUntil([&] {
    QPainter p(&canvas);
    return sharp.image.paintRounded(p, QRectF(0, 0, 100, 170), 7, vireo::ImageFit::Cover, &sharp, Qt::black);
  }));
  EXPECT_EQ(sharp.image.image().size(), QSize(200, 340));
  EXPECT_EQ(sharp.image.image().devicePixelRatio(), 2.0);
  EXPECT_EQ(cache.decodedBytes(), 100 * 170 * 4 + 2 * 200 * 340 * 4);
}

// The pictures held are bounded by their decoded bytes: the oldest go first, and a
// picture that was dropped is decoded again when it is drawn again.
TEST_F(ServerPictures, DecodedPicturesStayWithinTheirBound) {
  fixture::Server& server = skintest::server();
  server.setAnswer("/pictures/large.png", 200, png(Qt::darkRed, QSize(1600, 1600)).toStdString(), "image/png");
  const QString url = QString::fromStdString(server.httpsBase() + "/pictures/large.png");
  vireo::ImageCache& cache = vireo::ImageCache::instance();
  cache.clearMemory();
  QObject context;
  auto loadAt = [&](int side) {
    bool done = false;
    QImage got;
    cache.load(url, vireo::ImageShape::drawnAt(QSizeF(side, side), 1.0, vireo::ImageFit::Cover), &context,
               [&](const QImage& img) {
                 got = img;
                 done = true;
               });
    EXPECT_TRUE(testenv::waitUntil([&] { return done; }));
    return got;
  };
  const int first = 1000;
  for (int side = first; side < first + 12; ++side) {
    EXPECT_EQ(loadAt(side).size(), QSize(side, side));
    EXPECT_LE(cache.decodedBytes(), vireo::ImageCache::kDecodedBudget);
  }
  const auto held = [&](int side) {
    return cache.peek(url, vireo::ImageShape::drawnAt(QSizeF(side, side), 1.0, vireo::ImageFit::Cover)) != nullptr;
  };
  EXPECT_FALSE(held(first));
  EXPECT_TRUE(held(first + 11));
  EXPECT_EQ(loadAt(first).size(), QSize(first, first));
  EXPECT_TRUE(held(first));
}

}  // namespace
