// classic_home_frames: frame times of the classic home while the focus walks along a genre
// row and back (each move cross-fades the background to the focused poster's cover and
// rewrites the summary), next to frames of an empty window of the same size, in the same
// run. Offscreen; posters and covers are pictures served by an in-process fixture server.
//
//   classic_home_frames [--size 1280x720] [--rounds N] [--large] [--where] [--slowest N]
//
// Six genre rows of 40 posters; with --large, 30 rows of 50, as large as the home of home_frames.
//
// Printed on standard error: p50, p99 and the worst frame of each series; per frame, the UI
// thread's own CPU time, its wait for a core and the time it was blocked; `--slowest N`
// lists the N frames that took the UI thread the most CPU, with what they spent it on.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

#include <vireo/navigator.h>

#include "fixture_home.h"
#include "frame_ledger.h"
#include "frame_series.h"
#include "Classic/Screens/home.h"
#include "main.h"

namespace {

using toolhome::frame;
using toolhome::Series;

int genreRows = 6;
int postersPerRow = 40;

void makeImages(const QString& dir) {
  QDir().mkpath(dir + "/posters");
  QDir().mkpath(dir + "/covers");
  for (int i = 0; i < 20; ++i) toolhome::drawPicture(QSize(300, 450), i, dir + QStringLiteral("/posters/%1.jpg").arg(i));
  for (int i = 0; i < 8; ++i) toolhome::drawPicture(QSize(1280, 720), i + 100, dir + QStringLiteral("/covers/%1.jpg").arg(i));
}

QJsonObject poster(int g, int i) {
  return QJsonObject{{"id", g * 1000 + i},
                     {"title", QStringLiteral("Poster %1.%2").arg(g).arg(i)},
                     {"type", i % 5 == 0 ? "serie" : "movie"},
                     {"label", "New"},
                     {"sublabel", i % 3 == 0 ? "4K" : "HD"},
                     {"description", QStringLiteral("The summary of poster %1.%2, long enough to wrap on two lines "
                                                    "under the title of the focused item.").arg(g).arg(i)},
                     {"year", 2000 + i},
                     {"imdb", 7.1},
                     {"image", QStringLiteral("{{HTTPS_BASE}}/images/posters/%1.jpg?p=%2-%3").arg(i % 20).arg(g).arg(i)},
                     {"cover", QStringLiteral("{{HTTPS_BASE}}/images/covers/%1.jpg").arg(i % 8)},
                     {"sources", QJsonArray{}}};
}

std::string frontPage() {
  QJsonArray slides, genres;
  for (int i = 0; i < 5; ++i)
    slides.append(QJsonObject{{"title", QStringLiteral("Slide %1").arg(i)},
                              {"image", QStringLiteral("{{HTTPS_BASE}}/images/covers/%1.jpg").arg(i)},
                              {"poster", poster(99, i)}});
  for (int g = 0; g < genreRows; ++g) {
    QJsonArray posters;
    for (int i = 0; i < postersPerRow; ++i) posters.append(poster(g, i));
    genres.append(QJsonObject{{"id", g + 1}, {"title", QStringLiteral("Genre %1").arg(g + 1)}, {"posters", posters}});
  }
  return QJsonDocument(QJsonObject{{"slides", slides}, {"genres", genres}}).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  toolhome::LedgerApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");

  const toolhome::FrameArgs options = toolhome::frameArgs(app.arguments(), "--rounds", 3, 1);
  if (app.arguments().contains(QStringLiteral("--large"))) {
    genreRows = 30;
    postersPerRow = 50;
  }
  const QSize size = options.size;
  const int rounds = options.count;
  const QString imagesDir = home.path() + QStringLiteral("/images");
  makeImages(imagesDir);
  fixture::Options o;
  o.imagesDir = imagesDir.toStdString();
  const std::unique_ptr<fixture::Server> server = toolhome::startServer(o, home);
  if (!server) {
    std::fprintf(stderr, "classic_home_frames: the fixture server did not start\n");
    return 1;
  }
  server->setContent("/first/", 200, frontPage());

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;
  Series empty = toolhome::emptyWindowFrames(size, clock, tick);

  vireo::Navigator nav;
  auto* state = toolhome::openAndWait<HomeState>(nav, size, vireo::make<Home>(QColor(0x1e, 0x3a, 0x5f)),
                                                 [](const HomeState& s) { return s.loaded; }, clock, tick);
  if (!state) {
    std::fprintf(stderr, "classic_home_frames: the home did not load\n");
    return 1;
  }
  // Bar, carousel, then the second genre row; a second to let the pictures arrive.
  for (int k = 0; k < 3; ++k) {
    toolhome::sendKey(nav, Qt::Key_Down);
    for (int i = 0; i < 5; ++i) frame(clock, tick);
  }
  for (int i = 0; i < 60; ++i) frame(clock, tick);
  const int row = state->focusedRow;

  toolhome::KeyWalk walk{{"home: frames with a key press", {}},
                        {"home: frames of scrolls and fades", {}},
                        {"home: every frame", {}}};
  auto press = [&](int qtKey) {
    toolhome::ledgerPress(walk, app, nav, qtKey, qtKey == Qt::Key_Right ? "Right" : "Left", clock, tick);
  };
  int furthest = 0;
  for (int r = 0; r < rounds; ++r) {
    for (int i = 1; i < postersPerRow; ++i) press(Qt::Key_Right);
    furthest = std::max(furthest, state->focusedColumn);
    for (int i = 1; i < postersPerRow; ++i) press(Qt::Key_Left);
  }

  std::fprintf(stderr, "classic home, %dx%d, %d rows of %d posters, row %d walked to column %d and back %d times (background: %s)\n",
               size.width(), size.height(), genreRows, postersPerRow, row, furthest, rounds,
               state->backgroundSource().isEmpty() ? "black" : "the focused poster's cover");
  toolhome::printLoad();
  empty.print();
  walk.print();
  return row >= 0 && furthest + 1 >= postersPerRow ? 0 : 1;
}
