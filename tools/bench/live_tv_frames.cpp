// live_tv_frames: frame times of the Ostrel live-TV grid while the focus walks down 200 rows
// of six channels, the next page asked for and appended on the way (pages of 30 channels),
// next to frames of an empty window of the same size, in the same run. Offscreen; the
// channels' pictures are left out (their tiles show the failed-picture look), so the
// figures are the grid's own work: keys, rebuilds, rows built as they come into view,
// scrolls and painting.
//
//   live_tv_frames [--size 1280x720] [--rows N] [--where] [--slowest N] [--server-inside]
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
#include <set>
#include <string>

#include <vireo/navigator.h>
#include <vireo/network_image.h>

#include "Ostrel/Screens/channels.h"
#include "fixture_home.h"
#include "frame_ledger.h"
#include "frame_series.h"
#include "main.h"

namespace {

using toolhome::frame;
using toolhome::Series;

constexpr int kPage = 30;

std::string page(int pageNo) {
  QJsonArray a;
  for (int i = 0; i < kPage; ++i) {
    const int id = pageNo * kPage + i + 1;
    a.append(QJsonObject{{"id", id},
                         {"title", QStringLiteral("Channel %1").arg(id)},
                         {"image", QStringLiteral("{{HTTPS_BASE}}/images/none/%1.png").arg(id)},
                         {"sources", QJsonArray{}},
                         {"categories", QJsonArray{}},
                         {"countries", QJsonArray{}}});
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

  const toolhome::FrameArgs options = toolhome::frameArgs(app.arguments(), "--rows", 200, 3);
  const QSize size = options.size;
  const int rows = options.count;
  // The server answers from a process of its own, as a real one does from its machine: its
  // work (it compresses every answer with brotli) is then not the measured process's.
  // `--server-inside` keeps it in this process, to compare with.
  const bool inside = app.arguments().contains(QStringLiteral("--server-inside"));
  const int pages = (rows * Ostrel::ChannelsState::kColumns + kPage - 1) / kPage + 1;
  const toolhome::RequestFile requests(home);
  fixture::Options o;
  requests.attach(o);
  const auto server = toolhome::ServerProcess::start(
      o, home,
      [&](fixture::Server& s) {
        for (int p = 0; p < pages; ++p)
          s.setContent(QStringLiteral("/channel/by/filtres/tv/0/0/%1/created/").arg(p).toStdString(), 200, page(p));
        s.setContent(QStringLiteral("/channel/by/filtres/tv/0/0/%1/created/").arg(pages).toStdString(), 200, "[]");
        s.setContent("/category/all/", 200, R"([{"id":1,"title":"News"},{"id":2,"title":"Sports"}])");
        s.setContent("/country/all/", 200, R"([{"id":1,"title":"France"},{"id":2,"title":"Japan"}])");
      },
      !inside);
  if (!server) {
    std::fprintf(stderr, "live_tv_frames: the fixture server did not start\n");
    return 1;
  }
  std::fprintf(stderr, "the fixture server runs %s\n", server->separate() ? "in a process of its own" : "in this process");

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;
  Series empty = toolhome::emptyWindowFrames(size, clock, tick);

  vireo::Navigator nav;
  auto* grid = toolhome::openAndWait<Ostrel::ChannelsState>(
      nav, size, std::make_shared<Ostrel::Channels>(), [](const Ostrel::ChannelsState& s) { return s.dataShown; },
      clock, tick);
  if (!grid) {
    std::fprintf(stderr, "live_tv_frames: the channels did not load\n");
    return 1;
  }

  toolhome::KeyWalk walk{{"live TV: frames with a key press", {}},
                        {"live TV: scroll and fade frames", {}},
                        {"live TV: every frame", {}}};
  auto press = [&](int qtKey) {
    const char* name = qtKey == Qt::Key_Down ? "Down" : qtKey == Qt::Key_Left ? "Left" : "Right";
    const std::string what = std::string(name) + " from row " + std::to_string(grid->focusedRow) + " column " +
                             std::to_string(grid->focusedColumn);
    toolhome::ledgerPress(walk, app, nav, qtKey, what, clock, tick);
  };
  press(Qt::Key_Down);  // bar to the filter row
  for (int r = 0; r < rows; ++r) {
    press(Qt::Key_Down);
    press(r % 2 ? Qt::Key_Left : Qt::Key_Right);
  }
  const int reached = grid->focusedRow;

  std::fprintf(stderr, "Ostrel live TV, %dx%d, walked to row %d of %d (%d pages asked for)\n", size.width(),
               size.height(), reached, grid->rowCount(), grid->moreLoads());
  // Each channel has its own logo: one request per logo shown, never one per tile bound.
  std::set<std::string> logos;
  int logoRequests = 0;
  for (const std::string& path : requests.paths())
    if (path.find("/images/") != std::string::npos) {
      ++logoRequests;
      logos.insert(path);
    }
  std::fprintf(stderr, "logos asked for: %d requests for %zu addresses; %lld pictures handed out, %.1f MB decoded held\n",
               logoRequests, logos.size(), static_cast<long long>(vireo::ImageCache::instance().arrivals()),
               vireo::ImageCache::instance().decodedBytes() / 1048576.0);
  toolhome::printLoad();
  empty.print();
  walk.print();
  return reached + 1 >= rows ? 0 : 1;
}
