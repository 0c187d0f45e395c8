/*
 * Turns Qt key events into KeyEvent values and spots held keys that reach the program as a release
 * followed at once by a press. fromQt settles the key code, has fromQtKey fill in the logical key,
 * label and TV key code, then adds what only the event knows: its repeat state and text. Releases
 * and presses meet in one process-wide record of the last release, so a release has to be noted
 * before the press that follows it is read.
 */
#include "vireo/keys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace vireo {
namespace {
struct Release {
  quint64 key = 0;
  quint64 timestamp = 0;
};
Release& lastRelease() {
  static Release r;
  return r;
}
}  // namespace

void KeyEvent::noteRelease(const QKeyEvent& e) {
  // The record is replaced only by a real release. fromQt calls this whenever down is false, so
  // the event's own type is checked here.
  if (e.type() != QEvent::KeyRelease || e.isAutoRepeat()) return;
  lastRelease() = Release{identity(e), e.timestamp()};
}

// The high bits tell where the number came from, so equal values from different sources stay
// apart: scan code 36 gives 0x200000024, while Qt key 36 gives 0x24.
quint64 KeyEvent::identity(const QKeyEvent& e) {
  if (e.nativeScanCode() != 0) return (quint64{2} << 32) | e.nativeScanCode();
  const int key = e.key();
  if (key != 0 && key != Qt::Key_unknown) return static_cast<uint>(key);
  return (quint64{1} << 32) | e.nativeVirtualKey();
}

KeyEvent KeyEvent::fromQtKey(int qtKey, bool down) {
  KeyEvent k;
  k.qtKey = qtKey;
  k.isDown = down;
  switch (qtKey) {
    case Qt::Key_Up: k.key = LogicalKey::ArrowUp; k.label = QStringLiteral("Arrow Up"); k.androidKeyCode = tvkeys::kUp; break;
    case Qt::Key_Down: k.key = LogicalKey::ArrowDown; k.label = QStringLiteral("Arrow Down"); k.androidKeyCode = tvkeys::kDown; break;
    case Qt::Key_Left: k.key = LogicalKey::ArrowLeft; k.label = QStringLiteral("Arrow Left"); k.androidKeyCode = tvkeys::kLeft; break;
    case Qt::Key_Right: k.key = LogicalKey::ArrowRight; k.label = QStringLiteral("Arrow Right"); k.androidKeyCode = tvkeys::kRight; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: k.key = LogicalKey::Enter; k.label = QStringLiteral("Enter"); k.androidKeyCode = tvkeys::kCentre; break;
    case Qt::Key_Select: k.key = LogicalKey::Select; k.label = QStringLiteral("Select"); k.androidKeyCode = tvkeys::kCentre; break;
    case Qt::Key_Execute: k.key = LogicalKey::Accept; k.label = QStringLiteral("Accept"); break;
    case Qt::Key_Escape: k.key = LogicalKey::Escape; k.label = QStringLiteral("Escape"); break;
    case Qt::Key_Back: k.key = LogicalKey::GoBack; k.label = QStringLiteral("Go Back"); break;
    case Qt::Key_Backspace: k.key = LogicalKey::Backspace; k.label = QStringLiteral("Backspace"); break;
    case Qt::Key_Space: k.key = LogicalKey::Space; k.label = QStringLiteral(" "); break;
    case Qt::Key_Tab: k.key = LogicalKey::Tab; k.label = QStringLiteral("Tab"); break;
    // Other keys keep the default logical key and TV key code and get only a readable label.
    default: k.label = QKeySequence(qtKey).toString(); break;
  }
  return k;
}

KeyEvent KeyEvent::fromQt(const QKeyEvent& e, bool down) {
  int key = e.key();
  // Qt under X11 knows no key for the remote's Select: it arrives as an unknown key
  // that carries only the keysym.
  constexpr quint32 kXkSelect = 0xff60;
  if ((key == 0 || key == Qt::Key_unknown) && e.nativeVirtualKey() == kXkSelect) key = Qt::Key_Select;
  KeyEvent k = fromQtKey(key, down);
  k.isRepeat = e.isAutoRepeat();
  // Made-up events carry no time; a real press at the very instant of its own release is
  // the server repeating a held key.
  if (down && !k.isRepeat && e.timestamp() != 0) {
    const Release& r = lastRelease();
    // A release and a press of one key both stamped 5000 make the press a repeat; a press stamped
    // 5001 counts as new.
    k.isRepeat = r.key == identity(e) && r.timestamp == e.timestamp();
  }
  if (!down) noteRelease(e);
  k.text = e.text();
  return k;
}

}  // namespace vireo
