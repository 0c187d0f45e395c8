#include <QGuiApplication>
#include <QOpenGLContext>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "gl_preload.h"

#include "vireo/startup.h"
#include "vireo/video.h"

namespace vireo {
namespace {
// Whether a preload is under way, for render threads that wait for it without joining.
struct Loading {
  std::mutex m;
  std::condition_variable cv;
  bool busy = false;
};
Loading& loading() {
  static Loading l;
  return l;
}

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

// UI thread, once the worker has ended.
void preloadEnded() { finishOpenGlPreload(); }
}  // namespace

void startOpenGlPreload() {
  static bool started = false;
  if (started || !qGuiApp) return;
  started = true;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  if (qgetenv("VIREO_VIDEO_RENDERER") == "sw") return;
  // Asking sets the platform's OpenGL integration up here, on the UI thread, which makes
  // windows meanwhile: the worker only loads the driver.
  if (!QOpenGLContext::supportsThreadedOpenGL()) return;
  // The first OpenGL context of the process loads the platform's GL integration and the
  // driver (tens of milliseconds on a software renderer, over a second on a loaded
  // machine). A context made and dropped on a worker pays for that while a screen is up;
  // the UI thread joins it before it makes a context of its own, so the two never set the
  // integration up side by side. Not during start-up: the driver's libraries load under
  // the dynamic loader's lock, which the UI thread's own start-up loads would wait on.
  {
    std::lock_guard<std::mutex> lock(loading().m);
    loading().busy = true;
  }
  preloadThread() = std::thread([] {
    {
      QOpenGLContext ctx;
      ctx.create();
    }
    {
      std::lock_guard<std::mutex> lock(loading().m);
      loading().busy = false;
    }
    loading().cv.notify_all();
    // The application object outlives this thread: its end joins it first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &preloadEnded, Qt::QueuedConnection);
  });
}

void awaitOpenGlPreload() {
  std::unique_lock<std::mutex> lock(loading().m);
  loading().cv.wait(lock, [] { return !loading().busy; });
}

void finishOpenGlPreload() {
  std::thread& t = preloadThread();
  if (!t.joinable()) return;
  t.join();
  trace(QStringLiteral("engine: OpenGL driver loaded"));
}

}  // namespace vireo
