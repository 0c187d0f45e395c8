#include "vireo/traversal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <cmath>
#include <limits>

#include "vireo/dialog.h"
#include "vireo/focus.h"

namespace vireo {

Control::Control(QWidget* parent) : QWidget(parent) {
  // Keys and Tab reach it; a click does not move the focus (and its ring) there.
  setFocusPolicy(Qt::TabFocus);
}

void Control::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  update();
}

void Control::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

void paintFocusRing(QPainter& p, const QRectF& r, qreal radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 235), 2.5));
  p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
  p.restore();
}

QWidget* currentFocusWidget(const QWidget* w) {
  if (QWidget* f = QApplication::focusWidget()) return f;
  return w && w->window() ? w->window()->focusWidget() : nullptr;
}

QWidget* focusScopeOf(QWidget* w, QWidget* route) {
  if (!w || !route || !route->isAncestorOf(w)) return route;
  for (QWidget* p = w; p && p != route; p = p->parentWidget())
    if (auto* d = qobject_cast<Dialog*>(p); d && d->isOpen()) return d;
  return route;
}

static bool takesKeyFocus(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->size().isEmpty();
}

QList<QWidget*> focusableControls(QWidget* scope) {
  QList<QWidget*> out;
  if (!scope) return out;
  // The focus chain is the order Tab follows.
  for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
    if (w->window() != scope->window()) break;
    if (!scope->isAncestorOf(w) || !takesKeyFocus(w)) continue;
    // An open dialog inside the scope is a scope of its own.
    if (focusScopeOf(w, scope) != scope) continue;
    if (!out.contains(w)) out.append(w);
  }
  return out;
}

namespace {

// Rectangles turned so that the direction looked at is "right".
QRectF turned(const QRectF& r, Direction d) {
  switch (d) {
    case Direction::Right: return r;
    case Direction::Left: return QRectF(-r.right(), r.top(), r.width(), r.height());
    case Direction::Down: return QRectF(r.top(), r.left(), r.height(), r.width());
    case Direction::Up: return QRectF(-r.bottom(), r.left(), r.height(), r.width());
  }
  return r;
}

QRectF globalRect(const QWidget* w) {
  return QRectF(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()));
}

}  // namespace

QWidget* nearestControl(QWidget* scope, QWidget* from, Direction d) {
  if (!scope || !from) return nullptr;
  const QRectF src = turned(globalRect(from), d);
  QWidget* best = nullptr;
  bool bestInBeam = false;
  double bestScore = std::numeric_limits<double>::max();
  for (QWidget* w : focusableControls(scope)) {
    if (w == from || w->isAncestorOf(from) || from->isAncestorOf(w)) continue;
    const QRectF dst = turned(globalRect(w), d);
    // Only what lies further that way counts.
    if (!((src.left() < dst.left() || src.right() <= dst.left()) && src.right() < dst.right())) continue;
    const bool inBeam = dst.top() < src.bottom() && dst.bottom() > src.top();
    const double major = std::max(0.0, dst.left() - src.right());
    const double minor = std::abs(dst.center().y() - src.center().y());
    // In line first (nearest along the way, then across); otherwise weighted distance.
    const double score = inBeam ? major * 1e6 + minor : 13 * major * major + minor * minor;
    if (inBeam != bestInBeam ? inBeam : score < bestScore) {
      best = w;
      bestInBeam = inBeam;
      bestScore = score;
    }
  }
  return best;
}

bool focusNextInScope(QWidget* scope, bool forward) {
  const QList<QWidget*> controls = focusableControls(scope);
  if (controls.isEmpty()) return false;
  QWidget* current = currentFocusWidget(scope);
  int i = -1;
  for (int k = 0; k < controls.size(); ++k)
    if (controls[k] == current || (current && controls[k]->isAncestorOf(current))) i = k;
  const int n = static_cast<int>(controls.size());
  const int next = i < 0 ? (forward ? 0 : n - 1) : (i + (forward ? 1 : n - 1)) % n;
  controls[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool activateControl(QWidget* w) {
  if (auto* c = qobject_cast<Control*>(w)) {
    c->activate();
    return true;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->click();
    return true;
  }
  // A focus element with a tap action is a button of the screen (a D-pad container).
  if (auto* f = qobject_cast<Focus*>(w); f && f->hasOnTap()) {
    f->tap();
    return true;
  }
  return false;
}

bool defaultKeyAction(const KeyEvent& k, QWidget* scope) {
  if (!scope || !k.isDown) return false;
  QWidget* current = currentFocusWidget(scope);
  if (current && current != scope && !scope->isAncestorOf(current)) current = nullptr;
  if (current == scope) current = nullptr;

  if (k.isArrow()) {
    if (auto* c = qobject_cast<Control*>(current)) {
      if (k.key == LogicalKey::ArrowLeft && c->step(-1)) return true;
      if (k.key == LogicalKey::ArrowRight && c->step(1)) return true;
    }
    QWidget* target = nullptr;
    if (!current) {
      // Nothing focused yet: the first arrow enters the scope at its first control.
      const QList<QWidget*> controls = focusableControls(scope);
      if (!controls.isEmpty()) target = controls.first();
    } else {
      const Direction d = k.key == LogicalKey::ArrowUp     ? Direction::Up
                          : k.key == LogicalKey::ArrowDown ? Direction::Down
                          : k.key == LogicalKey::ArrowLeft ? Direction::Left
                                                           : Direction::Right;
      target = nearestControl(scope, current, d);
    }
    if (target) target->setFocus(Qt::TabFocusReason);
    return true;  // with nothing that way the focus stays, and the key is spent
  }
  if (k.isActivate() || k.key == LogicalKey::Space) {
    if (!current) return false;
    // One press, one action: a held key does not press again.
    if (k.isRepeat) {
      auto* f = qobject_cast<Focus*>(current);
      return qobject_cast<Control*>(current) || qobject_cast<QAbstractButton*>(current) || (f && f->hasOnTap());
    }
    return activateControl(current);
  }
  return false;
}

}  // namespace vireo
