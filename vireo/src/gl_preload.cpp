#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <thread>
#include <vector>

#include "vireo/startup.h"
#include "vireo/video.h"

namespace vireo {
namespace {
std::thread& preloadThread() {
  // A process that ends on an early path without joining must not abort on the way out.
  struct Holder {
    std::thread t;
    ~Holder() {
      if (t.joinable()) t.detach();
    }
  };
  static Holder h;
  return h.t;
}

struct Waiter {
  QPointer<QObject> context;
  std::function<void()> fn;
};
std::vector<Waiter>& waiters() {
  static std::vector<Waiter> w;
  return w;
}

// UI thread, once the worker has ended.
void preloadEnded() {
  finishOpenGlPreload();
  const std::vector<Waiter> ready = std::move(waiters());
  waiters().clear();
  for (const Waiter& w : ready)
    if (w.context) w.fn();
}
}  // namespace

void startOpenGlPreload() {
  static bool started = false;
  if (started || !qGuiApp) return;
  started = true;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  if (qgetenv("VIREO_VIDEO_RENDERER") == "sw") return;
  // The first OpenGL context of the process loads the platform's GL integration and the
  // driver (tens of milliseconds on a software renderer). A context made and dropped on a
  // worker pays for that while the UI thread reads the first answers; the UI thread joins
  // it before it makes a window, so the two never set the integration up side by side.
  // Started once the first frame is built, not earlier: the driver's libraries load under
  // the dynamic loader's lock, which the UI thread's own start-up loads would wait on.
  preloadThread() = std::thread([] {
    {
      QOpenGLContext ctx;
      ctx.create();
    }
    // The application object outlives this thread: its end joins it first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &preloadEnded, Qt::QueuedConnection);
  });
}

void finishOpenGlPreload() {
  std::thread& t = preloadThread();
  if (!t.joinable()) return;
  t.join();
  trace(QStringLiteral("engine: OpenGL driver loaded"));
}

void whenOpenGlPreloaded(QObject* context, std::function<void()> fn) {
  if (!preloadThread().joinable()) {
    fn();
    return;
  }
  waiters().push_back({context, std::move(fn)});
}

}  // namespace vireo
