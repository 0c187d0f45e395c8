#include "vireo/platform.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>
#include <atomic>
#ifdef VIREO_HAS_XCB
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#endif

#include <lumora/build_settings.h>

#include "vireo/navigator.h"

namespace vireo {
namespace {
QStringList& registeredList() {
  static QStringList r;
  return r;
}
std::atomic<bool> gWakeLock{false};
std::atomic<bool> gWakeLockRequested{false};
constexpr int kWakeLockTimeoutMs = 2000;
QString& assetsRoot() {
  static QString r;
  return r;
}
int gLaunching = 0;

// Hands web links to the desktop's opener and follows it: a link is on its way until the
// opener has handed it on and ended, or the browser has taken the front (an opener that
// runs a browser itself stays until that browser ends).
class DesktopOpener : public QObject {
  Q_OBJECT
 public:
  static void install() {
    static DesktopOpener opener;
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(QLatin1String(scheme), &opener, "open");
  }

 public slots:
  void open(const QUrl& url) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty() || !qApp) {
      // Called from the handler, this goes to the platform's own way; nothing to follow.
      QDesktopServices::openUrl(url);
      return;
    }
    auto* process = new QProcess(qApp);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto launch = std::make_shared<std::unique_ptr<UrlLauncher::Launch>>(std::make_unique<UrlLauncher::Launch>());
    auto end = [process, launch] {
      launch->reset();
      process->disconnect();
      process->deleteLater();
    };
    connect(process, &QProcess::finished, process, end);
    connect(process, &QProcess::errorOccurred, process, [end](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart) end();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, process, [launch](Qt::ApplicationState s) {
      if (s != Qt::ApplicationActive) launch->reset();
    });
    process->start(program, {url.toString(QUrl::FullyEncoded)});
  }
};

#ifdef VIREO_HAS_XCB
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(r);
  return a;
}

QList<uint32_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
  QList<uint32_t> out;
  if (name == XCB_ATOM_NONE) return out;
  xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) out.append(v[i]);
  }
  free(r);
  return out;
}
#endif

// Whether the window system puts a window in full screen when asked. Under X11 only a
// running window manager that says so does; without one the window would stay as it is.
bool systemDoesFullScreen(QWidget* w) {
#ifdef VIREO_HAS_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return true;
  Q_UNUSED(w);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // The check window must name itself, or the manager that made it has gone.
  const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
  const QList<uint32_t> child = property(c, root, check, XCB_ATOM_WINDOW);
  if (child.isEmpty() || property(c, child.first(), check, XCB_ATOM_WINDOW).value(0) != child.first()) return false;
  return property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM).contains(atom(c, "_NET_WM_STATE_FULLSCREEN"));
#else
  Q_UNUSED(w);
  return true;
#endif
}
}  // namespace

QStringList Plugins::builtinNames() {
  return {QStringLiteral("remote_auth"),       QStringLiteral("remote_auth_core"),
          QStringLiteral("secure_storage"),    QStringLiteral("video_engine_libs"),
          QStringLiteral("video_view"),        QStringLiteral("permissions"),
          QStringLiteral("screen_brightness"), QStringLiteral("screen_retriever"),
          QStringLiteral("url_launcher"),      QStringLiteral("volume_controller"),
          QStringLiteral("window_manager")};
}

bool Plugins::registerBuiltin(const QString& name) {
  if (!builtinNames().contains(name)) return false;
  if (registeredList().contains(name)) return true;
  registeredList().append(name);
  // A handler set later (a test's stand-in) takes its place.
  if (name == QLatin1String("url_launcher")) DesktopOpener::install();
  return true;
}

bool Plugins::isRegistered(const QString& name) { return registeredList().contains(name); }
QStringList Plugins::registered() { return registeredList(); }
void Plugins::registerAll() {
  for (const QString& n : builtinNames()) registerBuiltin(n);
}

WindowManager* WindowManager::instance() {
  static WindowManager wm;
  return Plugins::isRegistered(QStringLiteral("window_manager")) ? &wm : nullptr;
}

void WindowManager::setWindow(QWidget* w) { window_ = w; }

QWidget* WindowManager::window() const {
  if (window_) return window_;
  Navigator* nav = Navigator::current();
  return nav ? nav->window() : nullptr;
}

QCoro::Task<void> WindowManager::ensureInitialized() { co_return; }

bool WindowManager::isFullScreen() const {
  QWidget* w = window();
  return w && w->isFullScreen();
}

void WindowManager::setFullScreen(bool on) {
  QWidget* w = window();
  if (!w) return;
  if (on) {
    if (w->isFullScreen()) return;
    // Kept here as well as by the window system: without a window manager nobody
    // restores the size, and a flag change in full screen loses Qt's own copy.
    normalGeometry_ = w->isMaximized() ? w->normalGeometry() : w->geometry();
    // Sized first: a later geometry change would take the window out of full screen.
    if (!systemDoesFullScreen(w) && w->screen()) w->setGeometry(w->screen()->geometry());
    w->showFullScreen();
    w->raise();
  } else {
    if (!w->isFullScreen()) return;
    w->showNormal();
    if (normalGeometry_.isValid()) w->setGeometry(normalGeometry_);
  }
}

void WindowManager::setWindowFlagKeepingWindow(Qt::WindowType flag, bool on) {
  QWidget* w = window();
  if (!w || w->windowFlags().testFlag(flag) == on) return;
  Qt::WindowFlags flags = w->windowFlags();
  flags.setFlag(flag, on);
  QWindow* native = w->testAttribute(Qt::WA_WState_Created) ? w->windowHandle() : nullptr;
  if (!native) {
    w->setWindowFlags(flags);  // no native window yet: nothing to keep
    return;
  }
  // Changed on the native window as it stands. The widget's own way re-creates it: a hide
  // and a new window the window manager may not have taken on yet when full screen is asked
  // for (the request then lost, the window left unmapped), the keyboard lost, a flash.
  w->overrideWindowFlags(flags);
  native->setFlags(flags);
}

void WindowManager::setAsFrameless() { setWindowFlagKeepingWindow(Qt::FramelessWindowHint, true); }

void WindowManager::setHasShadow(bool on) { setWindowFlagKeepingWindow(Qt::NoDropShadowWindowHint, !on); }

void WakeLock::enable() {
  // Asked once, off the UI thread: the first use of the session bus connects to it and
  // waits for its answer (without a bus, for an attempt to launch one), tens of
  // milliseconds that would stall start-up or the first play.
  if (gWakeLockRequested.exchange(true)) return;
  const QString app = QCoreApplication::applicationName();
  QThreadPool::globalInstance()->start([app] {
    waitForSessionBusSearch();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    call << app << QStringLiteral("Playing video");
    // Bounded: the process waits for this thread when it ends.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kWakeLockTimeoutMs);
    gWakeLock = reply.type() == QDBusMessage::ReplyMessage;
  });
}

bool WakeLock::isEnabled() { return gWakeLock; }

bool UrlLauncher::canLaunch(const QUrl& url) {
  const QString s = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (s == QLatin1String("http") || s == QLatin1String("https"));
}

bool UrlLauncher::launch(const QUrl& url) {
  if (!Plugins::isRegistered(QStringLiteral("url_launcher")) || !canLaunch(url)) return false;
  return QDesktopServices::openUrl(url);
}

UrlLauncher::Launch::Launch() { ++gLaunching; }
UrlLauncher::Launch::~Launch() { --gLaunching; }
bool UrlLauncher::launching() { return gLaunching > 0; }

PackageInfo PackageInfo::fromVersionText(const QString& text) {
  const int plus = text.indexOf(QLatin1Char('+'));
  if (plus < 0) return {text, QString()};
  return {text.left(plus), text.mid(plus + 1)};
}

PackageInfo PackageInfo::fromPlatform() {
  return fromVersionText(QString::fromUtf8(lumora::build::kAppVersion));
}

void Assets::setRoot(const QString& dir) { assetsRoot() = dir; }
QString Assets::root() { return assetsRoot(); }
QString Assets::path(const QString& key) {
  if (key.isEmpty()) return {};
  return QDir(assetsRoot()).filePath(key);
}

}  // namespace vireo

#include "platform.moc"
