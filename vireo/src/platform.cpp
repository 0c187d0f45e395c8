#include "vireo/platform.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QSet>
#include <QWidget>

#include <lumora/build_settings.h>

#include "vireo/navigator.h"

namespace vireo {
namespace {
QStringList& registeredList() {
  static QStringList r;
  return r;
}
bool gWakeLock = false;
bool gWakeLockRequested = false;
QString& assetsRoot() {
  static QString r;
  return r;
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
  if (!registeredList().contains(name)) registeredList().append(name);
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
  if (on)
    w->showFullScreen();
  else
    w->showNormal();
}

void WindowManager::setAsFrameless() {
  if (QWidget* w = window()) {
    w->setWindowFlag(Qt::FramelessWindowHint, true);
    if (w->isVisible()) w->show();
  }
}

void WindowManager::setHasShadow(bool on) {
  if (QWidget* w = window()) w->setWindowFlag(Qt::NoDropShadowWindowHint, !on);
}

bool WakeLock::enable() {
  // Asked once, without waiting: a blocking D-Bus call here would stall start-up and
  // every play/pause when no screensaver service answers.
  if (gWakeLockRequested) return true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  gWakeLockRequested = true;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
  call << QCoreApplication::applicationName() << QStringLiteral("Playing video");
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), qApp);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* w) {
    gWakeLock = !w->isError();
    w->deleteLater();
  });
  return true;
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
