// idle_frames: what the app costs when nobody touches it. The launcher and every home are
// shown in turn in one window and left alone (carousel turns and advert changes included),
// next to the same window with nothing on it: frames painted a second (the window's paint
// passes), timer wakes a second on the UI thread, and the CPU of the UI thread and of the
// whole process, in percent of one core; then the frames and timer wakes that came while
// nothing moved (no animated value running or run since the frame before: between carousel
// turns, for instance). The fixture server with the demo catalogue runs in
// a child process, so only the app's own work counts.
//
//   idle_frames [--seconds N] [--size WxH] [--images DIR] [--only NAME] [--why]
//
// `--seconds` is each screen's time alone (default 60); `--why` lists what the timers that
// fired belong to, and the widgets the paint passes at rest painted. Under xvfb-run with
// QT_QPA_PLATFORM=xcb the window is composed as the application's is (tools/bench/idle.sh
// does that); offscreen otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <vireo/curves.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/video.h>

#include "Brisolt/Screens/skin.h"
#include "Classic/Screens/home.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "fixture_home.h"
#include "launcher/newhome2.h"
#include "main.h"
#include "skin/home_state_base.h"

namespace {

double cpuMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Counts the window's paint passes and every timer that fires on the UI thread.
class Counter : public QObject {
 public:
  explicit Counter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~Counter() override { qApp->removeEventFilter(this); }
  void reset() {
    paints = 0;
    timers = 0;
    restPaints = 0;
    restTimers = 0;
    wholePaints = 0;
    owners.clear();
    restPainters.clear();
  }
  int paints = 0;
  int timers = 0;
  // The same while nothing moves (no animated value running).
  int restPaints = 0;
  int restTimers = 0;
  // Paint passes that drew the whole window.
  int wholePaints = 0;
  QHash<QString, int> owners;
  // What the paint passes at rest painted: widget, and the area it painted.
  QHash<QString, int> restPainters;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // A move's last frame is painted once its value stopped: at rest means no value moved
    // since the last paint pass either.
    const bool rest = vireo::AnimatedValue::runningCount() == 0;
    if (e->type() == QEvent::UpdateRequest && o == window_) {
      ++paints;
      const qint64 moved = vireo::AnimatedValue::frames();
      restPass_ = rest && moved == movedAtPaint_;
      if (restPass_) ++restPaints;
      movedAtPaint_ = moved;
    }
    if (restPass_ && e->type() == QEvent::Paint && o->isWidgetType()) {
      const QRect r = static_cast<QPaintEvent*>(e)->rect();
      QString who = QString::fromLatin1(o->metaObject()->className());
      if (!o->objectName().isEmpty()) who += QLatin1Char(' ') + o->objectName();
      ++restPainters[who + QStringLiteral(" %1x%2").arg(r.width()).arg(r.height())];
    }
    // A screen fills the window: a paint of all of it is a whole-window frame.
    if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->size() == window_->size() &&
        static_cast<QPaintEvent*>(e)->region().boundingRect().size() == window_->size())
      ++wholePaints;
    if (e->type() == QEvent::Timer) {
      ++timers;
      if (rest) ++restTimers;
      QString who = QString::fromLatin1(o->metaObject()->className());
      if (!o->objectName().isEmpty()) who += QLatin1Char(' ') + o->objectName();
      if (QObject* p = o->parent()) who += QStringLiteral(" in ") + QString::fromLatin1(p->metaObject()->className());
      ++owners[who + (rest ? QStringLiteral(" (at rest)") : QString())];
    }
    return false;
  }

 private:
  QWidget* window_;
  qint64 movedAtPaint_ = -1;
  bool restPass_ = false;
};

struct Scene {
  const char* name;
  std::function<std::shared_ptr<const vireo::Screen>()> make;
  // Whether what was opened is ready to be left alone.
  std::function<bool(vireo::State*)> ready;
};

bool homeLoaded(vireo::State* s) {
  auto* home = dynamic_cast<skin::HomeStateBase*>(s);
  return home && home->loaded;
}

void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  QApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");

  int seconds = 60;
  QSize size(1280, 720);
  QString images = QStringLiteral(LUMORA_BUILD_TREE "/demo/images");
  QString only;
  bool why = false;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    if (args[i] == QLatin1String("--seconds") && more) seconds = std::max(1, args[++i].toInt());
    else if (args[i] == QLatin1String("--images") && more) images = args[++i];
    else if (args[i] == QLatin1String("--only") && more) only = args[++i];
    else if (args[i] == QLatin1String("--why")) why = true;
    else if (args[i] == QLatin1String("--size") && more) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    }
  }
  vireo::Assets::setRoot(QStringLiteral(LUMORA_SOURCE_TREE));

  fixture::Options o;
  o.catalogueDir = LUMORA_SOURCE_TREE "/tools/demo_catalogue";
  o.imagesDir = images.toStdString();
  const auto server = toolhome::ServerProcess::start(o, home, [](fixture::Server&) {});
  if (!server) {
    std::fprintf(stderr, "idle_frames: the fixture server did not start\n");
    return 1;
  }
  qputenv("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server->httpsBase()));
  vireo::Preferences::instance().setString(QStringLiteral("api_name"), QStringLiteral("Korvane"));

  vireo::Navigator nav;
  nav.resize(size);
  nav.QWidget::show();
  Counter counter(&nav);

  class Empty : public vireo::Screen {
   public:
    vireo::State* createState() const override { return new vireo::State(); }
    QString typeName() const override { return QStringLiteral("Empty"); }
  };
  const std::vector<Scene> scenes = {
      {"empty window", [] { return std::make_shared<Empty>(); }, [](vireo::State*) { return true; }},
      {"launcher", [] { return vireo::make<AndroidTVLauncher2>(); },
       [](vireo::State* s) {
         auto* l = dynamic_cast<AndroidTVLauncherState*>(s);
         return l && !l->_services.isEmpty();
       }},
      {"Korvane home", [] { return vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)); }, homeLoaded},
      {"Ostrel home", [] { return vireo::make<Ostrel::Home>(QColor(0x1e, 0x88, 0xe5)); }, homeLoaded},
      {"Brisolt home", [] { return vireo::make<Brisolt::Home>(QColor(61, 139, 255)); }, homeLoaded},
      {"Halvex home", [] { return vireo::make<Halvex::Home>(QColor(25, 131, 219)); }, homeLoaded},
      {"Quorrin home", [] { return vireo::make<Quorrin::Home>(QColor(229, 9, 20)); }, homeLoaded},
      {"classic home", [] { return vireo::make<Home>(QColor(0x1e, 0x3a, 0x5f)); }, homeLoaded},
  };

  std::printf("idle for %d s each, %dx%d, platform %s, cores %d, load average at start: ", seconds, size.width(),
              size.height(), qPrintable(QGuiApplication::platformName()), QThread::idealThreadCount());
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) std::printf("%.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("%-14s %9s %9s %9s %9s %9s %9s %9s\n", "screen", "frames/s", "timers/s", "UI cpu%", "proc cpu%",
              "rest fr/s", "rest tm/s", "whole/s");
  bool allReady = true;
  for (const Scene& scene : scenes) {
    if (!only.isEmpty() && !QString::fromLatin1(scene.name).contains(only, Qt::CaseInsensitive)) continue;
    nav.setHome(scene.make());
    QElapsedTimer wait;
    wait.start();
    while (!scene.ready(nav.topState()) && wait.elapsed() < 20000) spin(20);
    if (!scene.ready(nav.topState())) {
      std::printf("%-14s did not load\n", scene.name);
      allReady = false;
      continue;
    }
    spin(3000);  // pictures arrive, the opening animations end
    counter.reset();
    const double ui0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double proc0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    spin(seconds * 1000);
    const double ms = wall.nsecsElapsed() / 1e6;
    const double ui = cpuMs(CLOCK_THREAD_CPUTIME_ID) - ui0;
    const double proc = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - proc0;
    // The loop's own end is one timer; it is not the screen's.
    std::printf("%-14s %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", scene.name, counter.paints * 1e3 / ms,
                (counter.timers - 1) * 1e3 / ms, 100.0 * ui / ms, 100.0 * proc / ms, counter.restPaints * 1e3 / ms,
                (counter.restTimers - 1) * 1e3 / ms, counter.wholePaints * 1e3 / ms);
    if (why) {
      std::vector<std::pair<int, QString>> list;
      for (auto it = counter.owners.cbegin(); it != counter.owners.cend(); ++it) list.emplace_back(it.value(), it.key());
      std::sort(list.rbegin(), list.rend());
      for (const auto& [n, who] : list) std::printf("    %6d  %s\n", n, qPrintable(who));
      list.clear();
      for (auto it = counter.restPainters.cbegin(); it != counter.restPainters.cend(); ++it)
        list.emplace_back(it.value(), it.key());
      std::sort(list.rbegin(), list.rend());
      for (const auto& [n, who] : list) std::printf("    %6d  painted at rest: %s\n", n, qPrintable(who));
    }
    std::fflush(stdout);
  }
  return allReady ? 0 : 1;
}
