#include <QGuiApplication>
#include <QOpenGLContext>
#include <thread>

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
  // worker pays for that while the UI thread starts the application; the UI thread joins
  // it before it makes a window, so the two never set the integration up side by side.
  preloadThread() = std::thread([] {
    QOpenGLContext ctx;
    ctx.create();
  });
}

void finishOpenGlPreload() {
  std::thread& t = preloadThread();
  if (!t.joinable()) return;
  t.join();
  trace(QStringLiteral("engine: OpenGL driver loaded"));
}

}  // namespace vireo
