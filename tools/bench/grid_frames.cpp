// grid_frames: frame times of the Korvane movies grid while the focus walks down 100 rows
// of 12 posters, the next page asked for and appended on the way (pages of 36 posters),
// next to frames of an empty window of the same size, in the same run. Offscreen; the
// posters' pictures are left out (their tiles show the failed-picture look), so the
// figures are the grid's own work: keys, rebuilds, rows built as they come into view,
// scrolls and painting.
//
//   grid_frames [--size 1280x720] [--rows N] [--where] [--slowest N] [--server-inside]
//
// Printed on standard error: p50, p99 and the worst frame of each series, and per frame the
// UI thread's own CPU time, its wait for a core and the rest (the steadier figures on a busy
// machine).
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

#include <vireo/navigator.h>

#include "Korvane/Screens/skin.h"
#include "fixture_home.h"
#include "frame_ledger.h"
#include "frame_series.h"
#include "main.h"

namespace {

using toolhome::frame;
using toolhome::Series;

constexpr int kPage = 36;

std::string page(int pageNo) {
  QJsonArray a;
  for (int i = 0; i < kPage; ++i) {
    const int id = pageNo * kPage + i;
    a.append(QJsonObject{{"id", id},
                         {"title", QStringLiteral("Poster %1").arg(id)},
                         {"type", "movie"},
                         {"label", "New"},
                         {"sublabel", id % 3 ? "HD" : "4K"},
                         {"image", QStringLiteral("{{HTTPS_BASE}}/images/none/%1.jpg").arg(id)},
                         {"sources", QJsonArray{}}});
  }
  return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  toolhome::LedgerApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");

  const toolhome::FrameArgs options = toolhome::frameArgs(app.arguments(), "--rows", 100, 3);
  const QSize size = options.size;
  const int rows = options.count;
  // The server answers from a process of its own, as a real one does from its machine: its
  // work (it compresses every answer with brotli) is then not the measured process's.
  // `--server-inside` keeps it in this process, to compare with.
  const bool inside = app.arguments().contains(QStringLiteral("--server-inside"));
  const int pages = (rows * 12 + kPage - 1) / kPage + 1;
  const auto server = toolhome::ServerProcess::start(
      fixture::Options{}, home,
      [&](fixture::Server& s) {
        for (int p = 0; p < pages; ++p)
          s.setContent(QStringLiteral("/movie/by/filtres/0/created/%1/").arg(p).toStdString(), 200, page(p));
        s.setContent("/genre/all/", 200, "[]");
      },
      !inside);
  if (!server) {
    std::fprintf(stderr, "grid_frames: the fixture server did not start\n");
    return 1;
  }
  std::fprintf(stderr, "the fixture server runs %s\n", server->separate() ? "in a process of its own" : "in this process");

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;

  Series empty = toolhome::emptyWindowFrames(size, clock, tick);

  vireo::Navigator nav;
  auto* grid = toolhome::openAndWait<skin::GridState>(nav, size, vireo::make<Korvane::Movies>(QColor(200, 30, 60)),
                                                      [](const skin::GridState& s) { return s.loaded; }, clock, tick);
  if (!grid) {
    std::fprintf(stderr, "grid_frames: the grid did not load\n");
    return 1;
  }

  toolhome::KeyWalk walk{{"grid: frames with a key press", {}},
                        {"grid: frames of scrolls and fades", {}},
                        {"grid: every frame", {}}};
  auto press = [&](int qtKey) {
    const char* name = qtKey == Qt::Key_Down ? "Down" : qtKey == Qt::Key_Left ? "Left" : "Right";
    const std::string what = std::string(name) + " from row " + std::to_string(grid->focusedRow) + " column " +
                             std::to_string(grid->focusedColumn);
    toolhome::ledgerPress(walk, app, nav, qtKey, what, clock, tick);
  };
  press(Qt::Key_Down);
  for (int r = 0; r < rows; ++r) {
    press(Qt::Key_Down);
    press(r % 2 ? Qt::Key_Left : Qt::Key_Right);
  }
  const int reached = grid->focusedRow;

  std::fprintf(stderr, "Korvane movies grid, %dx%d, walked to row %d of %d (%d pages asked for)\n", size.width(),
               size.height(), reached, grid->rowCount(), grid->moreLoads());
  toolhome::printLoad();
  empty.print();
  walk.print();
  return reached + 1 >= rows ? 0 : 1;
}
