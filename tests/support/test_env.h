#pragma once
// Shared helpers for tests that run Qt code: bounded waits and running coroutines.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace testenv {

// Processes events until `pred` holds or `timeoutMs` passes; returns whether it held.
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents alone never runs deleteLater() calls made outside an event loop
    // (as a test body makes them); a running application's loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

// Runs a task to completion on this thread's event loop (bounded).
template <typename T>
std::optional<T> run(QCoro::Task<T>&& task, int timeoutMs = 20000) {
  std::optional<T> result;
  bool done = false;
  auto wrapper = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
    result = co_await std::move(t);
    done = true;
  };
  auto w = wrapper(std::move(task));
  waitUntil([&] { return done; }, timeoutMs);
  return result;
}

inline bool runVoid(QCoro::Task<void>&& task, int timeoutMs = 20000) {
  bool done = false;
  auto wrapper = [&](QCoro::Task<void> t) -> QCoro::Task<void> {
    co_await std::move(t);
    done = true;
  };
  auto w = wrapper(std::move(task));
  return waitUntil([&] { return done; }, timeoutMs);
}

// A fresh folder for this test's files (preferences, caches).
QString scratchDir();

}  // namespace testenv
