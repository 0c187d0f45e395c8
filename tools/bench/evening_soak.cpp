// evening_soak: a user's evening in one process: rounds of home -> a movie page -> its
// player for a few seconds -> back to the page -> back home, a different movie each round,
// with the resident memory (all of it and its anonymous part), threads, open descriptors,
// widgets alive, decoded pictures held and the allocator's account (in use, and freed but
// kept) printed after every round, and the growth from round 2 to the last.
// Offscreen; the demo catalogue served from a child process (its memory is not counted),
// with pictures drawn for every address it holds and a clip made with ffmpeg.
//
//   evening_soak [--rounds 10] [--play-ms 5000] [--skin korvane|classic] [--drop-pictures]
//
// `--drop-pictures` empties the picture caches after every round, so that what they hold
// (bounded, and filling over the first rounds as each round shows new pictures) is told
// apart from what else stays.
//
// Figures on standard error (the app's console lines go to standard output), with what
// the engine's caches hold and how many widgets are alive after each round.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <malloc.h>

#include <vireo/blur.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>
#include <vireo/detail/video_engine.h>
#include <vireo/video.h>

#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Korvane/Screens/skin.h"
#include "details/movie.h"
#include "fixture_home.h"
#include "frame_series.h"
#include "main.h"
#include "model/json_reader.h"
#include "model/poster.h"
#include "player/position_saver.h"
#include "process_stats.h"
#include "player/video_player.h"
#include "Classic/Screens/home.h"

namespace {

using toolhome::frame;

struct Memory {
  long rssKb = 0;
  long anonKb = 0;
};

Memory memoryNow() { return {procstat::statusKb("VmRSS"), procstat::statusKb("RssAnon")}; }

// The allocator's own account: what is allocated, and what it holds freed (all arenas).
struct Heap {
  size_t inUseKb = 0;
  size_t freeKb = 0;
};
Heap heapNow() {
  const struct mallinfo2 m = mallinfo2();
  return {(m.uordblks + m.hblkhd) / 1024, m.fordblks / 1024};
}

using procstat::descriptors;
using procstat::threads;

bool runUntil(const std::function<bool()>& done, int ms, QElapsedTimer& clock, qint64& tick) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    frame(clock, tick);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void press(vireo::Navigator& nav, int key) {
  // Sent to the page itself: the player's first key otherwise only shows its controls.
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(nav.topState(), &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(nav.topState(), &up);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  QApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");
  vireo::Assets::setRoot(QStringLiteral(LUMORA_SOURCE_DIR));

  int rounds = 10;
  int playMs = 5000;
  bool classic = false;
  const bool dropPictures = app.arguments().contains(QStringLiteral("--drop-pictures"));
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--rounds")) rounds = std::max(2, args[++i].toInt());
    else if (args[i] == QLatin1String("--play-ms")) playMs = std::max(0, args[++i].toInt());
    else if (args[i] == QLatin1String("--skin")) classic = args[++i] == QLatin1String("classic");
  }

  const QString catalogue = QStringLiteral(LUMORA_SOURCE_DIR "/tools/demo_catalogue");
  const QString images = home.path() + QStringLiteral("/images");
  const QString media = home.path() + QStringLiteral("/media");
  fixture::Options o;
  o.catalogueDir = catalogue.toStdString();
  o.imagesDir = images.toStdString();
  o.mediaDir = media.toStdString();
  const auto server = toolhome::ServerProcess::start(o, home, [](fixture::Server&) {});
  if (!server) {
    std::fprintf(stderr, "evening_soak: the fixture server did not start\n");
    return 1;
  }
  if (!server->separate())
    std::fprintf(stderr, "evening_soak: the fixture server runs in this process: its memory is counted below\n");
  // After the fork: drawing starts worker threads a fork would leave behind.
  toolhome::drawCataloguePictures(catalogue + QStringLiteral("/data"), images);
  QDir().mkpath(media);
  if (QProcess::execute(QStringLiteral("ffmpeg"),
                        {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc=size=1280x720:rate=25:duration=30", "-c:v", "libx264", "-preset", "ultrafast",
                         "-pix_fmt", "yuv420p", "-movflags", "+faststart", media + QStringLiteral("/clip.mp4")}) != 0) {
    std::fprintf(stderr, "evening_soak: ffmpeg could not make the clip\n");
    return 1;
  }
  vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));

  const QString https = QString::fromStdString(server->httpsBase());
  QFile f(catalogue + QStringLiteral("/data/posters.json"));
  if (!f.open(QIODevice::ReadOnly)) return 1;
  const QList<Poster> all =
      model::decodeListBody<Poster>(f.readAll().replace("{{HTTPS_BASE}}", https.toUtf8())).value_or(QList<Poster>{});
  QList<Poster> movies;
  for (const Poster& p : all)
    if (p.type == QStringLiteral("movie")) movies.append(p);
  if (movies.isEmpty()) {
    std::fprintf(stderr, "evening_soak: no movie in the catalogue\n");
    return 1;
  }
  Source clip;
  clip.id = 1;
  clip.type = QStringLiteral("mp4");
  clip.url = https + QStringLiteral("/media/clip.mp4");

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;
  const QColor color(200, 30, 60);
  vireo::Navigator nav;
  nav.resize(1280, 720);
  nav.QWidget::show();
  if (classic) nav.setHome(vireo::make<Home>(color));
  else nav.setHome(vireo::make<Korvane::Home>(color));
  toolhome::settle(clock, tick);
  const Memory start = memoryNow();
  std::fprintf(stderr, "%s home, %d rounds of movie page -> player %d ms -> back -> back\n", classic ? "classic" : "Korvane",
              rounds, playMs);
  std::fprintf(stderr, "start    rss %6ld kB  anon %6ld kB  threads %3d  fds %3d\n", start.rssKb, start.anonKb, threads(),
              descriptors());

  std::vector<Memory> after;
  for (int round = 1; round <= rounds; ++round) {
    const Poster& movie = movies.at((round - 1) % movies.size());
    if (classic) nav.push(vireo::make<Movie>(color, movie));
    else nav.push(vireo::make<Korvane::MovieDetailScreen>(movie));
    toolhome::settle(clock, tick);
    nav.push(vireo::make<VideoPlayer2>(0, QList<Source>{clip}, QString::number(movie.id.value_or(0)), movie));
    auto* player = qobject_cast<VideoPlayerScreenState*>(nav.topState());
    if (!player ||
        !runUntil([&] { return player->_player && player->_position >= qint64(playMs) * 1000; }, 60000, clock, tick)) {
      std::fprintf(stderr, "round %d: the player did not play\n", round);
      return 3;
    }
    press(nav, Qt::Key_Escape);
    if (!runUntil([&] { return nav.depth() == 2; }, 5000, clock, tick)) {
      std::fprintf(stderr, "round %d: Escape did not close the player\n", round);
      return 4;
    }
    press(nav, Qt::Key_Escape);
    if (!runUntil([&] { return nav.depth() == 1; }, 5000, clock, tick)) {
      std::fprintf(stderr, "round %d: Escape did not leave the movie page\n", round);
      return 4;
    }
    // The engine goes on a thread of its own: until its threads are gone (the count stays
    // the same for half a second) and the positions are saved.
    runUntil(procstat::EngineGone(), 10000, clock, tick);
    if (dropPictures) vireo::ImageCache::instance().clearMemory();
    toolhome::settle(clock, tick);
    after.push_back(memoryNow());
    const Heap heap = heapNow();
    std::fprintf(stderr,
                 "round %2d rss %6ld kB  anon %6ld kB  threads %3d  fds %3d  widgets %5lld  pictures %5lld kB"
                 "  blurred copies made %d  heap in use %6zu kB, free %6zu kB\n",
                 round, after.back().rssKb, after.back().anonKb, threads(), descriptors(),
                 static_cast<long long>(QApplication::allWidgets().size()),
                 static_cast<long long>(vireo::ImageCache::instance().decodedBytes() / 1024), vireo::blurredCopiesMade(),
                 heap.inUseKb, heap.freeKb);
    }
  const Memory& second = after.at(1);
  const Memory& lastRound = after.back();
  std::fprintf(stderr, "from round 2 to round %d: rss %+.1f MB, anon %+.1f MB\n", rounds,
              (lastRound.rssKb - second.rssKb) / 1024.0, (lastRound.anonKb - second.anonKb) / 1024.0);
  return 0;
}
