#pragma once
// Shared helpers for tests that run Qt code: bounded waits and running coroutines.
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QString>
#include <QWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace testenv {

// Run once before the tests; the programs that test the app bind it here (app_setup.cpp).
void setUpProgram();

// The directory's, the web site's and the QR service's addresses on a local port that
// refuses at once: their build defaults are names that never resolve, yet each request
// still asks the name server, and a lookup left running when a program ends reads as a
// leak.
inline void useLocalWebAddresses();
inline void clearWebAddresses();

// Threads the tests do not own read the environment while a test changes it: the video
// engine's (its font and sound libraries), the name lookups'. Adding a variable may move
// the environment's table under such a read; overwriting one in place does not. So every
// variable a test changes exists from the program's start (`kChangedVariables`, made
// empty by test_main.cpp when unset) and is only ever overwritten: cleared means empty,
// which the app reads as not set.
inline constexpr const char* kChangedVariables[] = {"LUMORA_DIRECTORY_URL",  "LUMORA_WEBSITE_BASE",
                                                    "LUMORA_QR_SERVICE_URL", "LUMORA_START_ROUTE",
                                                    "JACK_DEFAULT_SERVER",   "SDL_AUDIODRIVER"};
inline void setVariable(const char* name, const QByteArray& value) { qputenv(name, value); }
inline void clearVariable(const char* name) { qputenv(name, QByteArray("")); }

inline void useLocalWebAddresses() {
  setVariable("LUMORA_DIRECTORY_URL", "https://127.0.0.1:9");
  setVariable("LUMORA_WEBSITE_BASE", "https://127.0.0.1:9/api/");
  setVariable("LUMORA_QR_SERVICE_URL", "https://127.0.0.1:9");
}
inline void clearWebAddresses() {
  clearVariable("LUMORA_DIRECTORY_URL");
  clearVariable("LUMORA_WEBSITE_BASE");
  clearVariable("LUMORA_QR_SERVICE_URL");
}

// How many times longer than usual a test waits for something before it gives up: the
// sanitizer step runs every program a few times slower (LUMORA_TEST_PATIENCE there).
// A picture as the PNG file a server would send.
inline QByteArray png(const QImage& img) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

inline int patience() {
  static const int p = std::max(1, qEnvironmentVariableIntValue("LUMORA_TEST_PATIENCE"));
  return p;
}

// A tap as the window system brings it: at `pos` in `target`'s coordinates, given to the
// window, so that whatever lies on top at that place takes it, as a user's tap would.
inline void tapThroughWindow(QWidget* target, QPoint pos) {
  QWindow* window = target->window()->windowHandle();
  QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(target->mapToGlobal(pos)));
}

// A wheel turn as the window system brings it: at `pos` in `target`'s coordinates, given
// to the window, so that whatever lies on top there takes it first and a turn it leaves
// goes on to the widgets around it. `angle` is in eighths of a degree (120 a notch; a
// negative y turns down, a negative x turns right).
inline void wheelThroughWindow(QWidget* target, QPoint pos, QPoint angle) {
  QWindow* window = target->window()->windowHandle();
  const QPoint global = target->mapToGlobal(pos);
  QWheelEvent e(window->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  // Only a turn from the window system travels on to the parents of a widget that leaves
  // it; sendEvent would make it a synthetic one.
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(window, &e);
}

// Processes events until `pred` holds or `timeoutMs` (times the patience) passes; returns
// whether it held.
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
  const qint64 bound = qint64(timeoutMs) * patience();
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > bound) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents alone never runs deleteLater() calls made outside an event loop
    // (as a test body makes them); a running application's loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

// What a task run by `run` leaves behind. The task's own frame holds it, not the caller:
// a task that outlives the caller's patience finishes later into this, never into the
// stack of a call that has returned.
template <typename T>
struct TaskOutcome {
  std::optional<T> result;
  bool done = false;
};

template <typename T>
QCoro::Task<void> finishInto(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
  outcome->result = co_await std::move(task);
  outcome->done = true;
}

inline QCoro::Task<void> finishInto(QCoro::Task<void> task, std::shared_ptr<TaskOutcome<bool>> outcome) {
  co_await std::move(task);
  outcome->result = true;
  outcome->done = true;
}

// Runs a task to completion on this thread's event loop (bounded). A task given up on
// runs on by itself and ends with nothing waiting for it.
template <typename T>
std::optional<T> run(QCoro::Task<T>&& task, int timeoutMs = 60000) {
  auto outcome = std::make_shared<TaskOutcome<T>>();
  finishInto(std::move(task), outcome);
  if (!waitUntil([&] { return outcome->done; }, timeoutMs)) return std::nullopt;
  return std::move(outcome->result);
}

inline bool runVoid(QCoro::Task<void>&& task, int timeoutMs = 60000) {
  auto outcome = std::make_shared<TaskOutcome<bool>>();
  finishInto(std::move(task), outcome);
  return waitUntil([&] { return outcome->done; }, timeoutMs);
}

// Presses and lets go of a key where a user's key goes: the open pop-up menu, else the
// focused widget, else `window`. `keysym` is the native key (the remote's Select under
// X11 is 0xff60 with no Qt key).
inline void pressKey(QWidget* window, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false,
                     quint32 keysym = 0) {
  auto target = [window] {
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    if (QWidget* f = QApplication::focusWidget()) return f;
    return window->focusWidget() ? window->focusWidget() : window;
  };
  QKeyEvent down(QEvent::KeyPress, key, mods, 0, keysym, 0, QString(), repeat);
  QApplication::sendEvent(target(), &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, 0, keysym, 0, QString(), repeat);
  QApplication::sendEvent(target(), &up);
}

// The name of the widget that holds the keyboard focus in `window`.
inline QString focusedName(QWidget* window) {
  QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : window->focusWidget();
  return f ? f->objectName() : QString();
}

// A fresh folder for this test's files (preferences, caches).
QString scratchDir();

// A second certificate authority that nothing ever trusts, with a server certificate for
// 127.0.0.1 (ca.pem, server.pem, server.key in the folder returned; empty on failure).
QString makeUntrustedCa();

// A program run to its end (killed after `timeoutMs`), with what it printed.
struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  QString out, err;
};
inline ProgramRun runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             const QString& workingDir = QString(), int timeoutMs = 60000) {
  QProcess p;
  p.setProcessEnvironment(env);
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(program, args);
  ProgramRun r;
  r.finished = p.waitForFinished(timeoutMs);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(5000);
  }
  r.exitCode = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace testenv
