#pragma once
// The default key behaviour of every page: a key that neither the focused widget nor a
// screen handler took moves the focus between controls, presses the focused one or
// steps a focused slider. Screens that handle no keys of their own work by it alone.
#include <QList>
#include <QWidget>

#include "vireo/keys.h"

class QPainter;

namespace vireo {

// A control the default key behaviour reaches: the arrows and Tab move the focus onto
// it, Enter, keypad Enter, Select and Space press it. Subclasses paint the focus ring.
class Control : public QWidget {
  Q_OBJECT
 public:
  explicit Control(QWidget* parent = nullptr);

  // What a tap on the control does.
  virtual void activate() {}
  // One step along the control (-1 left, +1 right); false when it has none, and the
  // arrow then moves the focus.
  virtual bool step(int direction) {
    (void)direction;
    return false;
  }

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

// The ring that shows which control has the focus.
void paintFocusRing(QPainter& p, const QRectF& r, qreal radius);

enum class Direction { Up, Down, Left, Right };

// The widget that holds the keyboard focus in `w`'s window (offscreen windows are
// never active, but their focus widget still counts).
QWidget* currentFocusWidget(const QWidget* w);
// The focus scope around `w`: the innermost open dialog, else `route`.
QWidget* focusScopeOf(QWidget* w, QWidget* route);
// The controls of `scope` the focus can go to (enabled, visible, taking focus by key),
// in the order Tab visits them.
QList<QWidget*> focusableControls(QWidget* scope);
// The nearest control of `scope` from `from` in direction `d`, or nullptr.
QWidget* nearestControl(QWidget* scope, QWidget* from, Direction d);
// Tab and Shift+Tab inside `scope`, wrapping at the ends. False when it has no control.
bool focusNextInScope(QWidget* scope, bool forward);
// Presses `w` as a tap would; false when it is no control.
bool activateControl(QWidget* w);

// The default reaction, inside `scope`, to key `k` that nobody took: arrows, the
// activation keys and Space. Back keys belong to the navigator's back action. Returns
// whether the key was used.
bool defaultKeyAction(const KeyEvent& k, QWidget* scope);

}  // namespace vireo
