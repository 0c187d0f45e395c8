#include "vireo/startup.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

#include "vireo/frames.h"
#include "vireo/navigator.h"
#include "vireo/print.h"
#include "vireo/screen.h"

namespace vireo {
namespace {
qint64 wallNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

qint64 originNs() {
  static const qint64 origin = [] {
    bool ok = false;
    const qint64 given = qEnvironmentVariable("VIREO_T0_NS").toLongLong(&ok);
    return ok && given > 0 ? given : wallNs();
  }();
  return origin;
}

bool exitWhenReady() {
  static const bool on = qEnvironmentVariableIntValue("VIREO_EXIT_WHEN_READY") == 1;
  return on;
}

// The page shows everything once it is on top, no longer fading in, and in a window that
// the display shows.
bool settled(State* page) {
  Navigator* nav = page->navigator();
  if (!nav || nav->topState() != page || nav->fadedIn(page) < 1.0 || !page->isVisible()) return false;
  QWindow* w = page->window()->windowHandle();
  return w && w->isExposed();
}

void checkReady(QPointer<State> page) {
  if (!page) return;
  if (!settled(page)) {
    // Still fading in (or not yet shown): looked at again after the next frame.
    QTimer::singleShot(1, page, [page] {
      if (!page) return;
      page->update();
      Frames::addPostFrameCallback([page] { checkReady(page); }, page);
    });
    return;
  }
  std::printf("ready-ms %.1f\n", startupMs());
  std::fflush(stdout);
  trace(QStringLiteral("ready"));
  QCoreApplication::exit(0);
}
}  // namespace

double startupMs() { return static_cast<double>(wallNs() - originNs()) / 1e6; }

bool tracing() {
  static const bool on = qEnvironmentVariableIntValue("VIREO_TRACE") == 1;
  return on;
}

void trace(const QString& what) {
  const double ms = startupMs();  // the first call fixes the origin when none was given
  if (!tracing()) return;
  std::fprintf(stderr, "[trace] %8.1f %s\n", ms, what.toUtf8().constData());
}

void traceRequest(QNetworkReply* reply) {
  if (!tracing() || !reply) return;
  const QString path = redact(reply->url().path());
  trace(QStringLiteral("http: sent ") + path);
  QObject::connect(reply, &QNetworkReply::encrypted, reply,
                   [path] { trace(QStringLiteral("http: new TLS connection for ") + path); });
  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [path] { trace(QStringLiteral("http: answered ") + path); });
}

void reportReady(State* page) {
  if (!page || !exitWhenReady()) return;
  static bool reported = false;
  if (reported) return;
  reported = true;
  QPointer<State> guard(page);
  // Its pixels are painted in the next frame at the latest.
  page->update();
  Frames::addPostFrameCallback([guard] { checkReady(guard); }, page);
}

}  // namespace vireo
