// The desktop embedding of the engine on this platform: the view is a top-level Qt
// window and the application library is loaded with QLibrary.
#include "vireo/embedder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibrary>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include <lumora/build_settings.h>

#include "vireo/app.h"
#include "vireo/detail/engine_window.h"
#include "vireo/driver_cache.h"
#include "vireo/memory.h"
#include "vireo/frames.h"
#include "vireo/http.h"
#include "vireo/paint.h"
#include "vireo/platform.h"
#include "vireo/startup.h"
#include "vireo/video.h"

using EntryPoint = void (*)(int argc, const char** argv);

struct VireoPluginRegistrarState {
  QString name;
};

struct VireoEngineState {
  std::unique_ptr<QLibrary> library;
  EntryPoint entry = nullptr;
  QList<QByteArray> args;
  std::vector<const char*> argv;
  std::map<QString, std::unique_ptr<VireoPluginRegistrarState>> registrars;
  bool entered = false;
};

struct VireoViewState {
  QPointer<QWidget> window;
};

struct VireoViewControllerState {
  std::unique_ptr<VireoEngineState> engine;
  std::unique_ptr<VireoViewState> view;
  bool ownsApplication = false;
};

namespace {
QString executableDir() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return QDir::currentPath();
  buf[n] = '\0';
  return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

QString resolve(const char* p) {
  const QString path = QString::fromUtf8(p ? p : "");
  if (path.isEmpty() || QDir::isAbsolutePath(path)) return path;
  return QDir(executableDir()).filePath(path);
}

// The engine whose entry point has yet to run (one per process).
VireoEngineState* gPendingEntry = nullptr;

void runEntry(VireoEngineState* e) {
  if (!e || e->entered) return;
  e->entered = true;
  if (gPendingEntry == e) gPendingEntry = nullptr;
  vireo::trace(QStringLiteral("engine: entry point runs"));
  e->entry(static_cast<int>(e->argv.size()), e->argv.empty() ? nullptr : e->argv.data());
}

void fail(const QString& why) {
  const QByteArray b = ("Lumora engine: " + why + "\n").toUtf8();
  std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
}

// Qt keeps pointers to these for the life of the application object.
int gArgc = 1;
char gArg0[] = "lumora";
char* gArgv[] = {gArg0, nullptr};

}  // namespace

extern "C" {

VireoViewControllerRef VireoViewControllerCreate(int width, int height, const VireoProject* project) {
  if (!project) return nullptr;
  vireo::trace(QStringLiteral("engine: start"));
  const QString assets = resolve(project->assets_path);
  const QString icu = resolve(project->icu_data_path);
  const QString lib = resolve(project->app_library_path);
  if (!QFileInfo(assets).isDir()) {
    fail(QStringLiteral("asset folder not found: ") + assets);
    return nullptr;
  }
  if (!QFileInfo(icu).isFile()) {
    fail(QStringLiteral("ICU data not found: ") + icu);
    return nullptr;
  }
  if (!QFileInfo(lib).isFile()) {
    fail(QStringLiteral("application library not found: ") + lib);
    return nullptr;
  }
  // Before anything can load the OpenGL driver.
  vireo::keepDriverCacheOffAFullDisk();
  vireo::mapLargeBuffersApart();
  vireo::limitArenas();
  const bool ownsApplication = !QCoreApplication::instance();
  if (ownsApplication) new QApplication(gArgc, gArgv);
  vireo::trace(QStringLiteral("engine: application object made"));
  // The entry point's first secure request waits for this load (tens of milliseconds):
  // begun now, it overlaps the rest of the engine's start and the application library's
  // load, with which it only shares the dynamic loader's lock.
  vireo::Http::prepareTlsEarly();
  vireo::preloadFonts();
  // The event loop's first turn waits for the bus: connected meanwhile, while the
  // application library loads.
  vireo::connectSessionBusEarly();
  QCoreApplication::setOrganizationName(QString::fromUtf8(lumora::build::kCompanyName));
  QCoreApplication::setApplicationName(QString::fromUtf8(lumora::build::kProductName));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(lumora::build::kAppVersion));
  std::setlocale(LC_NUMERIC, "C");  // the media engine needs a "." decimal separator

  vireo::Assets::setRoot(assets);
  // Made before the application library loads: the worker that readies the window's
  // buffer (every page a fault on first touch, over ten milliseconds for a 1280x720
  // window here) then runs beside that load, not into the first paint.
  auto view = std::make_unique<VireoViewState>();
  QWidget* window = vireo::detail::makeEngineWindow(width, height);
  view->window = window;
  vireo::setEngineView(window);

  // A start that ends here waits for the workers begun above (the process's exit would
  // pull the application from under them), then takes the window and the application
  // object with it.
  auto abandon = [ownsApplication, window] {
    QThreadPool::globalInstance()->waitForDone();
    vireo::setEngineView(nullptr);
    delete window;
    if (ownsApplication) delete QCoreApplication::instance();
    return nullptr;
  };
  auto engine = std::make_unique<VireoEngineState>();
  engine->library = std::make_unique<QLibrary>(lib);
  if (!engine->library->load()) {
    fail(QStringLiteral("could not load the application library: ") + engine->library->errorString());
    return abandon();
  }
  const QByteArray entryName =
      "vireo_entry_" + QByteArray(project->entrypoint && *project->entrypoint ? project->entrypoint : "main");
  vireo::trace(QStringLiteral("engine: application library loaded"));
  engine->entry = reinterpret_cast<EntryPoint>(engine->library->resolve(entryName.constData()));
  if (!engine->entry) {
    fail(QStringLiteral("the application library has no entry point ") + QString::fromLatin1(entryName));
    return abandon();
  }
  for (int i = 0; i < project->entrypoint_argc; ++i)
    engine->args.append(QByteArray(project->entrypoint_argv[i] ? project->entrypoint_argv[i] : ""));
  for (const QByteArray& a : engine->args) engine->argv.push_back(a.constData());

  auto* c = new VireoViewControllerState{std::move(engine), std::move(view), ownsApplication};
  // The entry point runs once the host registered its plug-ins: as the host starts the
  // loop, or from the loop when the host runs a loop of its own.
  VireoEngineState* e = c->engine.get();
  gPendingEntry = e;
  QTimer::singleShot(0, window, [e] { runEntry(e); });
  return c;
}

void VireoViewControllerDestroy(VireoViewControllerRef c) {
  if (!c) return;
  if (c->view && c->view->window) delete c->view->window.data();
  if (gPendingEntry == c->engine.get()) gPendingEntry = nullptr;
  const bool ownsApplication = c->ownsApplication;
  delete c;
  vireo::finishOpenGlPreload();
  // The application object takes the network clients with it; their worker threads must
  // stop before the process runs its exit handlers, or a request in flight crashes it.
  if (ownsApplication) delete QCoreApplication::instance();
}

VireoEngineRef VireoViewControllerGetEngine(VireoViewControllerRef c) {
  return c ? c->engine.get() : nullptr;
}

VireoViewRef VireoViewControllerGetView(VireoViewControllerRef c) { return c ? c->view.get() : nullptr; }

void VireoViewControllerForceRedraw(VireoViewControllerRef) { vireo::Frames::schedule(); }

void VireoDesktopResyncOutputStreams(void) { std::fflush(stdout); }

VireoNativeWindow VireoViewGetNativeWindow(VireoViewRef view) {
  if (!view || !view->window) return nullptr;
  return reinterpret_cast<VireoNativeWindow>(view->window->winId());
}

void VireoViewShow(VireoViewRef view) {
  if (!view || !view->window) return;
  // Composed without OpenGL: nothing of the driver stands before the first frame (the
  // video view readies it on a worker once a screen is up).
  vireo::detail::showEngineWindow(view->window);
  vireo::trace(QStringLiteral("engine: window shown after the first frame"));
  // Start-up checks (VIREO_QUIT_AFTER_FIRST_FRAME=1): report the shown window, then close
  // it, so that the run ends with the loop's own exit code.
  if (qEnvironmentVariableIntValue("VIREO_QUIT_AFTER_FIRST_FRAME") == 1) {
    QWidget* w = view->window;
    std::printf("view shown: %s %dx%d\n", w->windowTitle().toUtf8().constData(), w->width(), w->height());
    std::fflush(stdout);
    QTimer::singleShot(0, w, [w] { w->close(); });
  }
}

void VireoEngineSetNextFrameCallback(VireoEngineRef engine, VireoNextFrameCallback cb, void* user) {
  if (!engine || !cb) return;
  vireo::Frames::addPostFrameCallback([cb, user] { cb(user); });
}

void VireoEngineReloadSystemFonts(VireoEngineRef) {
  // New font files are picked up by the font database on the next lookup.
  QFontDatabase::removeAllApplicationFonts();
}

VireoPluginRegistrarRef VireoEngineGetPluginRegistrar(VireoEngineRef engine, const char* name) {
  if (!engine || !name) return nullptr;
  const QString n = QString::fromUtf8(name);
  auto& slot = engine->registrars[n];
  if (!slot) slot = std::make_unique<VireoPluginRegistrarState>(VireoPluginRegistrarState{n});
  return slot.get();
}

bool VireoPluginRegistrarRegisterBuiltin(VireoPluginRegistrarRef registrar) {
  return registrar && vireo::Plugins::registerBuiltin(registrar->name);
}

int VireoRunLoop(void) {
  if (!QCoreApplication::instance()) return 1;
  // Before the loop starts: its start waits for the session bus (the accessibility bridge
  // asks for it, and without a bus to find one is launched), and the start screen's
  // first request and connection go out meanwhile instead of after it.
  runEntry(gPendingEntry);
  vireo::trace(QStringLiteral("engine: loop starts"));
  // The loop's start connects to the session bus: the bus library must find the address
  // looked for meanwhile, or it launches a search of its own.
  vireo::waitForSessionBusSearch();
  return QApplication::exec();
}

}  // extern "C"
