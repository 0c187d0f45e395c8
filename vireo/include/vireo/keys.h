#pragma once
// Key-down events as screens see them: a logical key, its label and, for the remote's
// D-pad, the TV key code (Up 19, Down 20, Left 21, Right 22, Centre 23) on every platform.
#include <QString>
#include <QtGlobal>

class QKeyEvent;

namespace vireo {

enum class LogicalKey {
  Other,
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  Enter,
  Select,
  Accept,
  Escape,
  GoBack,
  Backspace,
  Space,
  Tab,
};

struct KeyEvent {
  LogicalKey key = LogicalKey::Other;
  QString label;       // "Arrow Down", "Enter", "Select", "A", ...
  int androidKeyCode = 0;  // 19..23 for the D-pad and its centre, 0 otherwise
  bool isDown = true;
  bool isRepeat = false;
  int qtKey = 0;
  QString text;        // characters the key types, if any

  bool isArrow() const {
    return key == LogicalKey::ArrowUp || key == LogicalKey::ArrowDown ||
           key == LogicalKey::ArrowLeft || key == LogicalKey::ArrowRight;
  }
  // Enter, Select or the D-pad centre.
  bool isActivate() const {
    return key == LogicalKey::Enter || key == LogicalKey::Select || key == LogicalKey::Accept;
  }
  // Escape, the Back key: the system back action.
  bool isBack() const { return key == LogicalKey::Escape || key == LogicalKey::GoBack; }

  static KeyEvent fromQt(const QKeyEvent& e, bool down);
  static KeyEvent fromQtKey(int qtKey, bool down = true);
  // The key that went down or up, the same for its press, repeats and release: the key the
  // keyboard sent where it tells one (a key's meaning can change between its press and its
  // release: X can map a key that the keyboard lacks only for the moment of the press).
  static quint64 identity(const QKeyEvent& e);
  // Told of every key release, so that a press that follows its release at the same
  // instant counts as a repeat: that is how a held key repeats under X11 when Qt's own
  // look-ahead misses it (the page was busy between the two).
  static void noteRelease(const QKeyEvent& e);
};

// TV key codes of the D-pad.
namespace tvkeys {
inline constexpr int kUp = 19;
inline constexpr int kDown = 20;
inline constexpr int kLeft = 21;
inline constexpr int kRight = 22;
inline constexpr int kCentre = 23;
}  // namespace tvkeys

}  // namespace vireo
