#pragma once
// Platform services, each a plug-in that the host registers with the engine by name.
// A service whose plug-in was not registered is absent (nullptr / false).
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vireo {

class Plugins {
 public:
  // The plug-ins this engine implements, in the order hosts register them.
  static QStringList builtinNames();
  static bool registerBuiltin(const QString& name);
  static bool isRegistered(const QString& name);
  static QStringList registered();
  static void registerAll();
};

class WindowManager {
 public:
  static WindowManager* instance();
  void setWindow(QWidget* w);
  QCoro::Task<void> ensureInitialized();
  bool isFullScreen() const;
  void setFullScreen(bool on);
  void setAsFrameless();
  void setHasShadow(bool on);

 private:
  QWidget* window() const;
  void setWindowFlagKeepingWindow(Qt::WindowType flag, bool on);
  QWidget* window_ = nullptr;
  QRect normalGeometry_;  // of the window before it went full screen
};

// Keeps the display from sleeping while the application runs.
class WakeLock {
 public:
  // Asks the platform once, without waiting; isEnabled() turns true when the platform
  // has accepted it.
  static void enable();
  static bool isEnabled();
};

// Connects the process to the desktop's session bus on a worker, once: the first user
// of the bus otherwise waits for that connection (without a bus, for one to be launched),
// and the platform's accessibility bridge is such a user on the UI thread as soon as the
// event loop runs.
void connectSessionBusEarly();

// Without a session bus address in the environment or a bus socket in the user's runtime
// folder, the bus library asks its launcher for the display's bus, from a copy of this
// process: until the launcher ends, every page the UI thread writes is copied (over ten
// milliseconds at start-up). This asks the same launcher the same way without copying the
// process, and puts the address in the environment, where the library then finds it.
// Returns the address; empty when the library would not launch one, or when the launcher
// failed or took longer than `limitMs` (the library then tries on its own, as before).
QByteArray findSessionBusApart(const QString& launcher = QStringLiteral("/usr/bin/dbus-launch"),
                               const QStringList& machineIdFiles = {QStringLiteral("/var/lib/dbus/machine-id"),
                                                                    QStringLiteral("/etc/machine-id")},
                               int limitMs = 5000);
// Waits for what connectSessionBusEarly started (at once when it started nothing): the
// bus's first users must find the address it looked for.
void waitForSessionBusSearch();

class UrlLauncher {
 public:
  // Only web links are handed to the system browser.
  static bool canLaunch(const QUrl& url);
  static bool launch(const QUrl& url);

  // A link on its way to the browser: whatever hands links on (the desktop's opener, a
  // stand-in in tests) holds one of these until the link has been taken.
  class Launch {
   public:
    Launch();
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
  };
  // Some link is still on its way to the browser.
  static bool launching();
};

struct PackageInfo {
  QString version;      // "1.0.9"
  QString buildNumber;  // "10"
  // Split of the host's version text ("1.0.9+10").
  static PackageInfo fromVersionText(const QString& text);
  static PackageInfo fromPlatform();
};

// Images and icons that screens load by name ("assets/images/icon.png").
class Assets {
 public:
  static void setRoot(const QString& dir);
  static QString root();
  static QString path(const QString& key);
};

}  // namespace vireo
