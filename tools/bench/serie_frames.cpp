// serie_frames: frame times of the classic series page while the remote focus moves over
// its seasons, episodes, cast and related rows, over its blurred cover and, in the same
// run, over a plain black page (the same page with the backdrop off) and an empty window.
//
//   serie_frames [--size 1280x720] [--rounds N] [--large] [--where] [--slowest N]
//
// The page has 4 seasons of 12 episodes, 14 actors and 20 related titles, and the focus
// moves 8 columns along each row; with --large, 30 seasons of 50 episodes, 50 actors and 50
// related titles (the home's 30 x 50), 24 columns along each row.
//
// Printed on standard error: p50, p99 and the worst frame of key frames, of the frames
// after a key and of every frame for each page, next to an empty window's, with the
// machine's load average; then, per page, the UI thread's own CPU time per frame, its wait
// for a core and the time it was blocked. `--slowest N` lists the N frames that took the UI
// thread the most CPU, with what they did.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

#include <vireo/navigator.h>

#include "fixture_home.h"
#include "frame_ledger.h"
#include "frame_series.h"
#include "details/serie.h"
#include "main.h"

namespace {

using toolhome::frame;
using toolhome::Series;

// The page's size; `--large` makes it as large as the 30 x 50 home of home_frames.
int kSeasons = 4;
int kEpisodes = 12;
int kCast = 14;
int kRelated = 20;
int kColumns = 8;  // moves along each row per round

QString image(const QString& path) { return QStringLiteral("{{HTTPS_BASE}}/images/") + path; }

QByteArray seasons() {
  QJsonArray list;
  for (int s = 0; s < kSeasons; ++s) {
    QJsonArray episodes;
    for (int e = 0; e < kEpisodes; ++e)
      episodes.append(QJsonObject{{"id", s * 100 + e},
                                  {"title", QStringLiteral("Episode %1").arg(e + 1)},
                                  {"description", QStringLiteral("Season %1, episode %2.").arg(s + 1).arg(e + 1)},
                                  {"image", image(QStringLiteral("stills/%1.jpg?e=%2-%3").arg(e % 10).arg(s).arg(e))},
                                  {"sources", QJsonArray{}}});
    list.append(QJsonObject{{"id", s + 1}, {"title", QStringLiteral("Season %1").arg(s + 1)}, {"episodes", episodes}});
  }
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray cast() {
  QJsonArray list;
  for (int i = 0; i < kCast; ++i)
    list.append(QJsonObject{{"id", i + 1},
                            {"name", QStringLiteral("Actor %1").arg(i)},
                            {"role", "Lead"},
                            {"image", image(QStringLiteral("stills/%1.jpg?a=%2").arg(i % 10).arg(i))}});
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray related() {
  QJsonArray list;
  for (int i = 0; i < kRelated; ++i)
    list.append(QJsonObject{{"id", 500 + i},
                            {"title", QStringLiteral("Related %1").arg(i)},
                            {"type", "serie"},
                            {"image", image(QStringLiteral("stills/%1.jpg?r=%2").arg(i % 10).arg(i))},
                            {"sources", QJsonArray{}}});
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The same page with its backdrop off: what the blur costs per frame.
class PlainSerie : public Serie {
 public:
  using Serie::Serie;
  vireo::State* createState() const override {
    SerieFlags f = SerieFlags::classic();
    f.backdropSigma = 0;
    return new SerieState(f);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  toolhome::LedgerApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");

  const toolhome::FrameArgs options = toolhome::frameArgs(app.arguments(), "--rounds", 3, 1);
  const QSize size = options.size;
  const int rounds = options.count;
  if (app.arguments().contains(QStringLiteral("--large"))) {
    kSeasons = 30;
    kEpisodes = 50;
    kCast = 50;
    kRelated = 50;
    kColumns = 24;
  }

  const QString images = home.path() + QStringLiteral("/images");
  QDir().mkpath(images + QStringLiteral("/stills"));
  for (int i = 0; i < 10; ++i) toolhome::drawPicture(QSize(480, 270), i, images + QStringLiteral("/stills/%1.jpg").arg(i));
  toolhome::drawPicture(QSize(1920, 1080), 42, images + QStringLiteral("/cover.jpg"));
  fixture::Options o;
  o.imagesDir = images.toStdString();
  const std::unique_ptr<fixture::Server> server = toolhome::startServer(o, home);
  if (!server) {
    std::fprintf(stderr, "serie_frames: the fixture server did not start\n");
    return 1;
  }
  const QString base = QString::fromStdString(server->httpsBase());
  server->setContent("/season/by/serie/1/", 200, seasons().replace("{{HTTPS_BASE}}", base.toUtf8()).toStdString());
  server->setContent("/role/by/poster/1/", 200, cast().replace("{{HTTPS_BASE}}", base.toUtf8()).toStdString());
  server->setContent("/movie/random/2/", 200, related().replace("{{HTTPS_BASE}}", base.toUtf8()).toStdString());

  Poster show;
  show.id = 1;
  show.title = QStringLiteral("Frames");
  show.type = QStringLiteral("serie");
  show.description = QStringLiteral("A series for timing frames.");
  show.image = base + QStringLiteral("/images/stills/1.jpg");
  show.cover = base + QStringLiteral("/images/cover.jpg");
  Genre g;
  g.id = 2;
  g.title = QStringLiteral("Drama");
  show.genres = {g};

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;

  Series empty = toolhome::emptyWindowFrames(size, clock, tick);
  auto run = [&](std::shared_ptr<const vireo::Screen> screen, toolhome::KeyWalk& walk) -> bool {
    vireo::Navigator nav;
    auto* state = toolhome::openAndWait<SerieState>(
        nav, size, std::move(screen),
        [](const SerieState& s) { return !s.seasonsLoading && !s.castLoading && !s.relatedLoading; }, clock, tick);
    // Pictures (and the blurred cover) arrive before timing starts.
    if (!state || state->seasonList.isEmpty() || !toolhome::settle(clock, tick)) return false;
    auto press = [&](int key) {
      const char* name = key == Qt::Key_Up ? "Up" : key == Qt::Key_Down ? "Down" : key == Qt::Key_Left ? "Left" : "Right";
      const std::string what = std::string(name) + " from row " + std::to_string(state->focusedRow) + " column " +
                               std::to_string(state->focusedColumn);
      toolhome::ledgerPress(walk, app, nav, key, what, clock, tick);
    };
    for (int r = 0; r < rounds; ++r) {
      for (int row = 0; row < 4; ++row) {
        press(Qt::Key_Down);
        for (int c = 0; c < kColumns; ++c) press(r % 2 ? Qt::Key_Left : Qt::Key_Right);
      }
      for (int row = 0; row < 4; ++row) press(Qt::Key_Up);
    }
    return true;
  };

  toolhome::KeyWalk plain = toolhome::KeyWalk::named("black page");
  toolhome::KeyWalk blurred = toolhome::KeyWalk::named("blurred cover");
  if (!run(vireo::make<PlainSerie>(QColor(30, 60, 90), show), plain) ||
      !run(vireo::make<Serie>(QColor(30, 60, 90), show), blurred)) {
    std::fprintf(stderr, "serie_frames: the page did not load\n");
    return 1;
  }
  std::fprintf(stderr, "Series page, %dx%d, %d seasons of %d episodes, %d actors, %d related, %d moves a row, %d rounds\n",
               size.width(), size.height(), kSeasons, kEpisodes, kCast, kRelated, kColumns, rounds);
  toolhome::printLoad();
  empty.print();
  plain.print();
  blurred.print();
  return 0;
}
