// carousel_frames: frame times of the Brisolt home's carousel while it turns by itself
// (every 4 s, 800 ms per turn) with the focus on it, so that every page in view glows and
// the centre page is enlarged, next to frames of an empty window of the same size, in the
// same run. Offscreen; the slide pictures are full-size JPEGs from an in-process fixture
// server.
//
//   carousel_frames [--size 1280x720] [--turns N]
//
// A frame is the work the event loop does for one 16 ms tick. Printed on standard error:
// p50, p99 and the worst frame of each series (the app's console lines go to standard
// output).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdio>

#include <vireo/carousel.h>
#include <vireo/navigator.h>

#include "Brisolt/Screens/skin.h"
#include "fixture_home.h"
#include "frame_series.h"
#include "skin/slide_carousel.h"
#include "main.h"

namespace {

using toolhome::frame;
using toolhome::Series;

constexpr int kSlides = 6;

void makeImages(const QString& dir) {
  QDir().mkpath(dir + "/covers");
  for (int i = 0; i < kSlides; ++i) {
    QImage img(QSize(1280, 720), QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1280, 720);
    g.setColorAt(0, QColor::fromHsv((i * 53) % 360, 160, 140));
    g.setColorAt(1, QColor::fromHsv((i * 53 + 120) % 360, 200, 40));
    p.fillRect(img.rect(), g);
    p.end();
    img.save(dir + QStringLiteral("/covers/%1.jpg").arg(i), "JPG", 85);
  }
}

QByteArray frontPage() {
  QJsonArray slides, genres, posters;
  for (int i = 0; i < kSlides; ++i) {
    const QJsonObject poster{{"id", i + 1},
                             {"title", QStringLiteral("Slide %1").arg(i)},
                             {"type", i % 2 ? "serie" : "movie"},
                             {"year", 2020 + i},
                             {"rating", 3.5},
                             {"duration", "1h 50m"},
                             {"genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "Drama"}}}},
                             {"sources", QJsonArray{}}};
    slides.append(QJsonObject{{"title", QStringLiteral("Slide %1").arg(i)},
                              {"image", QStringLiteral("{{HTTPS_BASE}}/images/covers/%1.jpg").arg(i)},
                              {"poster", poster}});
    posters.append(poster);
  }
  genres.append(QJsonObject{{"id", 1}, {"title", "Drama"}, {"posters", posters}});
  return QJsonDocument(QJsonObject{{"slides", slides}, {"genres", genres}}).toJson(QJsonDocument::Compact);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  QApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");

  const toolhome::FrameArgs options = toolhome::frameArgs(app.arguments(), "--turns", 4, 1);
  const QSize size = options.size;
  const int turns = options.count;

  const QString imagesDir = home.path() + QStringLiteral("/images");
  makeImages(imagesDir);
  fixture::Options o;
  o.imagesDir = imagesDir.toStdString();
  const std::unique_ptr<fixture::Server> server = toolhome::startServer(o, home);
  if (!server) {
    std::fprintf(stderr, "carousel_frames: the fixture server did not start\n");
    return 1;
  }
  server->setContent("/first/", 200, frontPage().toStdString());

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;

  Series empty = toolhome::emptyWindowFrames(size, clock, tick);

  vireo::Navigator nav;
  auto* state = toolhome::openAndWait<skin::HomeState>(nav, size, vireo::make<Brisolt::Home>(QColor(61, 139, 255)),
                                                       [](const skin::HomeState& s) { return s.loaded; }, clock, tick);
  if (!state) {
    std::fprintf(stderr, "carousel_frames: the home did not load\n");
    return 1;
  }
  // The focus on the carousel: every page in view glows.
  toolhome::sendKey(nav, Qt::Key_Down);
  vireo::Carousel* carousel = state->carousel()->carousel();
  // Let the pictures arrive and decode before measuring.
  for (int i = 0; i < 120; ++i) frame(clock, tick);

  Series turning{"carousel: frames of a turn", {}};
  Series still{"carousel: frames between turns", {}};
  int seen = 0;
  bool wasTurning = false;
  QElapsedTimer wait;
  wait.start();
  while (seen < turns && wait.elapsed() < (turns + 2) * 4500) {
    const bool before = carousel->isTurning();
    const double ms = frame(clock, tick);
    const bool after = carousel->isTurning();
    (before || after ? turning : still).ms.push_back(ms);
    if (wasTurning && !after) ++seen;
    wasTurning = after;
  }

  std::fprintf(stderr, "Brisolt carousel, %dx%d, %d slides, %d autoplay turns, focus on the carousel (glow %s)\n",
               size.width(), size.height(), kSlides, seen, state->carousel()->glowing() ? "on" : "off");
  empty.print();
  turning.print();
  still.print();
  return seen == turns ? 0 : 1;
}
