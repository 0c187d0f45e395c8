// Play/back cycles of the main player in one process, with the process's threads, open
// descriptors and resident memory printed after each cycle, to see what a cycle leaves
// behind:
//   player_soak URL CYCLES [PLAY_MS]
// Each cycle pushes the player on URL (a channel-style play, no poster), waits until it
// has played PLAY_MS (default: to the end of the media), presses Escape and waits for the
// engine to be gone. Plays without sound, with libmpv's software renderer.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QThread>
#include <QVBoxLayout>
#include <clocale>
#include <cstdio>

#include <vireo/navigator.h>
#include <vireo/preferences.h>
#include <vireo/detail/video_engine.h>
#include <vireo/video.h>

#include "player/position_saver.h"
#include "player/video_player.h"
#include "main.h"
#include "process_stats.h"

namespace {

class Blank : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Blank"); }
};

bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
  return true;
}

using procstat::descriptors;
using procstat::threads;
long rssKb() { return procstat::statusKb("VmRSS"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: player_soak URL CYCLES [PLAY_MS]\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");
  const QString url = QString::fromUtf8(argv[1]);
  const int cycles = QString::fromUtf8(argv[2]).toInt();
  const int playMs = argc > 3 ? QString::fromUtf8(argv[3]).toInt() : -1;
  const QString prefs = QDir::tempPath() + QStringLiteral("/lumora-soak-prefs-%1.json").arg(QCoreApplication::applicationPid());
  vireo::Preferences::openForTesting(prefs);
  vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));

  QWidget view;
  view.resize(1280, 720);
  auto* layout = new QVBoxLayout(&view);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* nav = new vireo::Navigator(&view);
  layout->addWidget(nav);
  view.show();
  nav->setHome(std::make_shared<Blank>());
  waitFor([] { return false; }, 200);
  std::printf("start threads %d fds %d rss_kb %ld\n", threads(), descriptors(), rssKb());
  std::fflush(stdout);

  Source s;
  s.type = QStringLiteral("mp4");
  s.url = url;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    nav->push(vireo::make<VideoPlayer2>(0, QList<Source>{s}, QStringLiteral("Soak")));
    auto* state = qobject_cast<VideoPlayerScreenState*>(nav->topState());
    if (!state) return 2;
    const bool played = waitFor(
        [&] {
          if (!state->_player) return false;
          if (playMs >= 0) return state->_position >= qint64(playMs) * 1000;
          return state->_player->isCompleted();
        },
        60000);
    if (!played) {
      std::fprintf(stderr, "cycle %d did not play\n", cycle);
      return 3;
    }
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(nav, &esc);
    if (nav->depth() != 1) {
      std::fprintf(stderr, "cycle %d: Escape did not close the player\n", cycle);
      return 4;
    }
    // The engine goes on a thread of its own: wait until its threads are gone (the count
    // stays the same for half a second).
    waitFor(procstat::EngineGone(), 10000);
    std::printf("cycle %d threads %d fds %d rss_kb %ld\n", cycle, threads(), descriptors(), rssKb());
    std::fflush(stdout);
  }
  QFile::remove(prefs);
  return 0;
}
