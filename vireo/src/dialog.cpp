/*
 * Draws a modal layer over its parent widget: a barrier colour fills the parent's area and a
 * rounded panel sits on it. Opening remembers the outside focus, shows the layer and moves the
 * focus in; dismissing undoes this and then notifies. In between, a focus watcher, the Tab
 * override and the key handler keep input inside. A resize of the parent, seen through an event
 * filter, lays everything out again.
 */
#include "vireo/dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "vireo/keys.h"
#include "vireo/traversal.h"

namespace vireo {
namespace {

class Panel : public QWidget {
 public:
  explicit Panel(QWidget* parent) : QWidget(parent) {}
  QColor color = QColor(30, 30, 30);

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(rect(), 12, 12);
  }
};

}  // namespace

Dialog::Dialog(QWidget* parent) : QWidget(parent), panel_(new Panel(this)) {
  // It takes the focus only when it has no control of its own, and never by Tab.
  setFocusPolicy(Qt::ClickFocus);
  hide();
  if (parent) parent->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
}

Dialog::~Dialog() = default;

void Dialog::setPanelAlignment(Qt::Alignment a) {
  alignment_ = a;
  place();
}

void Dialog::setPanelColor(const QColor& c) {
  static_cast<Panel*>(panel_)->color = c;
  panel_->update();
}

void Dialog::setBarrierColor(const QColor& c) {
  barrier_ = c;
  update();
}

void Dialog::place() {
  if (!parentWidget()) return;
  setGeometry(parentWidget()->rect());
  // The hint grows to the minimum hint, then is cut to the dialog's own size. A panel with no hint
  // gives an invalid size and gets half: in 800x600 that is 400x300, centred at (200, 150).
  QSize s = panel_->sizeHint().expandedTo(panel_->minimumSizeHint()).boundedTo(size());
  if (!s.isValid()) s = size() / 2;
  int x = (width() - s.width()) / 2;
  int y = (height() - s.height()) / 2;
  if (alignment_ & Qt::AlignLeft) x = 0;
  if (alignment_ & Qt::AlignRight) x = width() - s.width();
  if (alignment_ & Qt::AlignTop) y = 0;
  if (alignment_ & Qt::AlignBottom) y = height() - s.height();
  panel_->setGeometry(x, y, s.width(), s.height());
}

void Dialog::open() {
  if (open_) return;
  QWidget* f = currentFocusWidget(this);
  returnFocus_ = (f && f != this && !isAncestorOf(f)) ? f : nullptr;
  // Set before the focus moves, so that keepFocusInside already records the first control as the
  // last one inside.
  open_ = true;
  place();
  raise();
  show();
  const QList<QWidget*> controls = focusableControls(this);
  if (!controls.isEmpty())
    controls.first()->setFocus(Qt::OtherFocusReason);
  else
    setFocus(Qt::OtherFocusReason);
}

void Dialog::dismiss() {
  if (!open_) return;
  // Cleared first: keepFocusInside would otherwise be free to act on the focus changes that
  // follow.
  open_ = false;
  hide();
  if (returnFocus_ && returnFocus_->isVisible()) returnFocus_->setFocus(Qt::OtherFocusReason);
  returnFocus_ = nullptr;
  emit dismissed();
  if (onDismissed_) onDismissed_();
}

void Dialog::keepFocusInside(QWidget* now) {
  if (!open_ || !isVisible()) return;
  if (now && (now == this || isAncestorOf(now))) {
    lastInside_ = now;
    return;
  }
  // Something outside took the focus (a click, a screen asking for it): give it back.
  if (!now || now->window() != window()) return;
  QWidget* back = lastInside_ && lastInside_->isVisible() ? lastInside_.data() : this;
  // This emits focusChanged again, now with a widget inside, so the nested call stops at the
  // branch above.
  back->setFocus(Qt::OtherFocusReason);
}

void Dialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), barrier_);
}

void Dialog::mousePressEvent(QMouseEvent* e) {
  pressedOutside_ = !panel_->geometry().contains(e->position().toPoint());
  e->accept();
}

void Dialog::mouseReleaseEvent(QMouseEvent* e) {
  const bool outside = !panel_->geometry().contains(e->position().toPoint());
  e->accept();
  // Both press and release must fall outside the panel: a drag that starts on it and ends on the
  // barrier does not dismiss.
  if (e->button() == Qt::LeftButton && outside && pressedOutside_) dismiss();
  pressedOutside_ = false;
}

void Dialog::keyPressEvent(QKeyEvent* e) {
  const KeyEvent k = KeyEvent::fromQt(*e, true);
  if (k.isBack()) {
    // A held back key is swallowed without dismissing.
    if (!k.isRepeat) dismiss();
    e->accept();
    return;
  }
  // The dialog holds the keys its controls leave: nothing reaches the page beneath.
  defaultKeyAction(k, this);
  e->accept();
}

bool Dialog::focusNextPrevChild(bool next) {
  focusNextInScope(this, next);
  // True even when nothing moved, or Qt would look for the next widget beyond the dialog.
  return true;
}

bool Dialog::eventFilter(QObject* o, QEvent* e) {
  if (o == parentWidget() && e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(o, e);
}

}  // namespace vireo
