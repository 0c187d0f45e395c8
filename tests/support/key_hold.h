#pragma once
// A key held down as a keyboard holds it: one press, auto-repeated presses at the usual
// rate for as long as it is held, then the release. Each event goes where the keyboard
// focus is at that moment, as from a real keyboard (or to `fallback()` when nothing has it).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "test_env.h"

namespace testenv {

inline void holdKey(Qt::Key key, int ms, const std::function<QWidget*()>& fallback) {
  const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString();
  auto send = [&](QEvent::Type type, bool repeat) {
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target) target = fallback();
    if (!target) return;
    QKeyEvent e(type, key, Qt::NoModifier, text, repeat);
    QApplication::sendEvent(target, &e);
  };
  send(QEvent::KeyPress, false);
  QElapsedTimer held;
  held.start();
  while (held.elapsed() < ms) {
    // The pause between repeats is the keyboard's repeat rate (about 30 a second).
    const qint64 next = held.elapsed() + 33;
    waitUntil([&] { return held.elapsed() >= next; }, 100);
    send(QEvent::KeyPress, true);
  }
  send(QEvent::KeyRelease, false);
}

}  // namespace testenv
