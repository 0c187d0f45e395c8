// home_frames: frame times of the Korvane home while the remote focus moves across the
// rows and columns of a large home (30 genres of 50 posters, a channels row, slides and
// a continue-watching row), next to frames of an empty window of the same size, in the
// same run. Offscreen; each poster has its own image, served by a fixture server in a
// child process (its memory is not the app's) and decoded as the tiles come into view.
//
//   home_frames [--size 1280x720] [--rounds N] [--no-images] [--slowest N]
//
// A frame is the work the event loop does for one 16 ms tick: keys and rebuilds, moving
// values (scrolls, fades, borders) and painting what changed. Printed: p50, p99 and the
// worst frame of each series, on standard error (the console lines of the app go to
// standard output); then the resident memory at rest and after every row was scrolled.
// --slowest N lists the N slowest frames of the walk with what happened in them, and how
// the frames over the p99 split between key presses, pictures arriving and the rest.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include <vireo/curves.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/preferences.h>

#include "Korvane/Screens/skin.h"
#include "fixture_home.h"
#include "frame_series.h"
#include "main.h"
#include "process_stats.h"

namespace {

using toolhome::frame;
using toolhome::Series;

constexpr int kGenres = 30;
constexpr int kPosters = 50;

QString imagesDir;
bool noImages = false;

void makeImages(const QString& dir) {
  QDir().mkpath(dir + "/posters");
  QDir().mkpath(dir + "/covers");
  QDir().mkpath(dir + "/channels");
  for (int i = 0; i < 60; ++i) toolhome::drawPicture(QSize(300, 450), i, dir + QStringLiteral("/posters/%1.jpg").arg(i), QStringLiteral("Poster %1").arg(i));
  for (int i = 0; i < 8; ++i) toolhome::drawPicture(QSize(1280, 720), i + 100, dir + QStringLiteral("/covers/%1.jpg").arg(i), QStringLiteral("Slide %1").arg(i));
  for (int i = 0; i < 12; ++i) toolhome::drawPicture(QSize(300, 300), i + 200, dir + QStringLiteral("/channels/%1.png").arg(i), QStringLiteral("TV %1").arg(i));
}

QJsonObject poster(int g, int i) {
  // Every poster has its own address, so every tile decodes its own picture.
  const QString image = QStringLiteral("{{HTTPS_BASE}}/images/%1/%2.jpg?p=%3-%4")
                            .arg(noImages ? QStringLiteral("none") : QStringLiteral("posters"))
                            .arg((g * 7 + i) % 60)
                            .arg(g)
                            .arg(i);
  return QJsonObject{{"id", g * 1000 + i},
                     {"title", QStringLiteral("Poster %1.%2").arg(g).arg(i)},
                     {"type", i % 5 == 0 ? "serie" : "movie"},
                     {"label", "New"},
                     {"sublabel", i % 3 == 0 ? "4K" : "HD"},
                     {"image", image},
                     {"cover", QStringLiteral("{{HTTPS_BASE}}/images/covers/%1.jpg").arg(i % 8)},
                     {"sources", QJsonArray{}}};
}

QByteArray frontPage() {
  QJsonArray slides, channels, genres;
  for (int i = 0; i < 6; ++i)
    slides.append(QJsonObject{{"title", QStringLiteral("Slide %1").arg(i)},
                              {"image", QStringLiteral("{{HTTPS_BASE}}/images/covers/%1.jpg").arg(i)},
                              {"poster", poster(99, i)}});
  for (int i = 0; i < 12; ++i)
    channels.append(QJsonObject{{"id", i + 1},
                                {"title", QStringLiteral("TV %1").arg(i)},
                                {"image", QStringLiteral("{{HTTPS_BASE}}/images/channels/%1.png").arg(i)},
                                {"sources", QJsonArray{}},
                                {"categories", QJsonArray{}},
                                {"countries", QJsonArray{}}});
  for (int g = 0; g < kGenres; ++g) {
    QJsonArray posters;
    for (int i = 0; i < kPosters; ++i) posters.append(poster(g, i));
    genres.append(QJsonObject{{"id", g + 1}, {"title", QStringLiteral("Genre %1").arg(g + 1)}, {"posters", posters}});
  }
  return QJsonDocument(QJsonObject{{"slides", slides}, {"channels", channels}, {"genres", genres}})
      .toJson(QJsonDocument::Compact);
}

QString continueWatching() {
  QJsonArray list;
  for (int i = 0; i < 6; ++i)
    list.append(QJsonObject{{"videoId", QStringLiteral("v%1").arg(i)},
                            {"poster", poster(98, i)},
                            {"sources", QJsonArray{}},
                            {"position", 300 * i},
                            {"duration", 3600},
                            {"timestamp", "2024-05-01T10:00:00.000"}});
  return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

struct Memory {
  long rssKb = 0;
  long peakKb = 0;
};

// Resident memory now and at its highest so far, from the kernel's account of the process.
Memory memoryNow() { return {procstat::statusKb("VmRSS"), procstat::statusKb("VmHWM")}; }

// An empty page: what every frame costs before anything is drawn on it.
class EmptyScreen : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Empty"); }
};

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  QApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");

  QSize size(1280, 720);
  int rounds = 1;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--size")) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    } else if (args[i] == QLatin1String("--rounds")) {
      rounds = std::max(1, args[++i].toInt());
    }
  }
  noImages = args.contains(QLatin1String("--no-images"));
  int slowest = 0;
  if (const qsizetype at = args.indexOf(QLatin1String("--slowest")); at >= 0 && at + 1 < args.size())
    slowest = std::max(0, args[at + 1].toInt());

  imagesDir = home.path() + QStringLiteral("/images");
  fixture::Options o;
  o.imagesDir = imagesDir.toStdString();
  const std::string page = frontPage().toStdString();
  const auto server = toolhome::ServerProcess::start(
      o, home, [&](fixture::Server& s) { s.setContent("/first/", 200, page); });
  if (!server) {
    std::fprintf(stderr, "home_frames: the fixture server did not start\n");
    return 1;
  }
  if (!server->separate())
    std::fprintf(stderr, "home_frames: the fixture server runs in this process: its memory is counted below\n");
  // Drawn after the server's fork: painting them starts the worker threads a fork
  // would leave behind.
  makeImages(imagesDir);
  vireo::Preferences::instance().setString(QStringLiteral("korvane_continue_watching"), continueWatching());

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;

  // Baseline: an empty window of the same size, painted whole every frame.
  Series empty{"empty window, full repaint", {}};
  {
    vireo::Navigator nav;
    nav.resize(size);
    nav.QWidget::show();
    nav.setHome(std::make_shared<EmptyScreen>());
    for (int i = 0; i < 30; ++i) frame(clock, tick);
    for (int i = 0; i < 600; ++i) {
      nav.update();
      empty.ms.push_back(frame(clock, tick));
    }
  }

  vireo::Navigator nav;
  nav.resize(size);
  nav.QWidget::show();
  nav.setHome(vireo::make<Korvane::Home>(QColor(200, 30, 60)));
  auto* state = dynamic_cast<skin::HomeState*>(nav.topState());
  QElapsedTimer wait;
  wait.start();
  while (!(state && state->loaded) && wait.elapsed() < 20000) frame(clock, tick);
  if (!state || !state->loaded) {
    std::fprintf(stderr, "home_frames: the home did not load\n");
    return 1;
  }

  Series keyFrames{"home: frames with a key press", {}};
  Series moving{"home: frames of scrolls and fades", {}};
  Series all{"home: every frame", {}};
  Series full{"home, full repaint", {}};
  // What each frame of the walk held, for --slowest.
  struct FrameNote {
    double ms;
    int key;        // the key pressed in this frame, or 0
    int afterKey;   // frames since the last key press
    int row, column;
    qint64 arrived; // pictures handed to tiles in this frame
  };
  std::vector<FrameNote> notes;
  int lastKey = 0;
  auto measured = [&](int key, int since) {
    const qint64 before = vireo::ImageCache::instance().arrivals();
    QElapsedTimer handling;
    handling.start();
    // The key's own handling is part of its frame.
    if (key) toolhome::sendKey(nav, key);
    const double handled = handling.nsecsElapsed() / 1e6;
    const double ms = handled + frame(clock, tick);
    notes.push_back({ms, key ? key : lastKey, since, state->focusedRow, state->focusedColumn,
                     vireo::ImageCache::instance().arrivals() - before});
    return ms;
  };
  auto press = [&](int qtKey, int settleFrames) {
    lastKey = qtKey;
    const double k = measured(qtKey, 0);
    keyFrames.ms.push_back(k);
    all.ms.push_back(k);
    for (int i = 0; i < settleFrames; ++i) {
      const double m = measured(0, i + 1);
      moving.ms.push_back(m);
      all.ms.push_back(m);
    }
  };
  // At rest: the home loaded with its first rows' pictures, nothing scrolled yet.
  for (int i = 0; i < 120; ++i) frame(clock, tick);
  const Memory rest = memoryNow();

  // The path: down into the rows, then along every column of each row (the channels
  // row and the 30 genres) and down to the next, then up again. A key every third frame
  // (48 ms), as a held remote key repeats.
  for (int r = 0; r < rounds; ++r) {
    press(Qt::Key_Down, 2);
    press(Qt::Key_Down, 2);
    press(Qt::Key_Down, 2);
    for (int row = 0; row <= kGenres; ++row) {
      for (int c = 0; c + 1 < kPosters; ++c) press(r % 2 ? Qt::Key_Left : Qt::Key_Right, 2);
      press(Qt::Key_Down, 2);
    }
    for (int row = 0; row < kGenres + 3; ++row) press(Qt::Key_Up, 2);
  }
  for (int i = 0; i < 60; ++i) frame(clock, tick);
  const Memory scrolled = memoryNow();
  for (int i = 0; i < 300; ++i) {
    nav.update();
    full.ms.push_back(frame(clock, tick));
  }

  std::fprintf(stderr, "Korvane home, %dx%d, %d genres of %d posters, %d rounds\n", size.width(), size.height(), kGenres,
              kPosters, rounds);
  toolhome::printLoad();
  empty.print();
  full.print();
  all.print();
  keyFrames.print();
  moving.print();
  std::fprintf(stderr, "resident memory, home at rest           %6ld MB (peak %ld MB)\n", rest.rssKb / 1024,
               rest.peakKb / 1024);
  std::fprintf(stderr, "resident memory, every row scrolled      %6ld MB (peak %ld MB)   ratio of peaks %.2f\n",
               scrolled.rssKb / 1024, scrolled.peakKb / 1024,
               rest.peakKb > 0 ? double(scrolled.peakKb) / double(rest.peakKb) : 0.0);
  std::fprintf(stderr, "decoded pictures held                    %6lld MB (bound %lld MB)\n",
               static_cast<long long>(vireo::ImageCache::instance().decodedBytes() / (1024 * 1024)),
               static_cast<long long>(vireo::ImageCache::kDecodedBudget / (1024 * 1024)));
  if (slowest > 0 && !notes.empty()) {
    std::vector<FrameNote> sorted = notes;
    std::sort(sorted.begin(), sorted.end(), [](const FrameNote& a, const FrameNote& b) { return a.ms > b.ms; });
    auto keyName = [](int k) {
      switch (k) {
        case Qt::Key_Left: return "Left";
        case Qt::Key_Right: return "Right";
        case Qt::Key_Up: return "Up";
        case Qt::Key_Down: return "Down";
        default: return "-";
      }
    };
    std::fprintf(stderr, "slowest frames of the walk:\n");
    for (int i = 0; i < slowest && i < static_cast<int>(sorted.size()); ++i) {
      const FrameNote& n = sorted[i];
      std::fprintf(stderr, "  %7.3f ms  %s%-5s  focus row %2d column %2d  pictures arrived %lld\n", n.ms,
                   n.afterKey == 0 ? "key " : "after ", keyName(n.key), n.row, n.column,
                   static_cast<long long>(n.arrived));
    }
    // The frames over the p99, by what happened in them.
    const size_t over = std::max<size_t>(1, sorted.size() / 100);
    int keys = 0, pictures = 0, vertical = 0, other = 0;
    for (size_t i = 0; i < over; ++i) {
      const FrameNote& n = sorted[i];
      if (n.arrived > 0) ++pictures;
      else if (n.afterKey == 0) ++keys;
      else if (n.key == Qt::Key_Up || n.key == Qt::Key_Down) ++vertical;
      else ++other;
    }
    std::fprintf(stderr,
                 "the %zu slowest frames (1 %%): pictures arriving %d, key presses %d, row scrolls after Up/Down %d, "
                 "other %d\n",
                 over, pictures, keys, vertical, other);
  }
  return 0;
}
