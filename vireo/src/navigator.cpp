#include "vireo/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>

#include "vireo/dialog.h"
#include "vireo/frames.h"
#include "vireo/memory.h"
#include "vireo/network_image.h"
#include "vireo/print.h"
#include "vireo/startup.h"
#include "vireo/timers.h"
#include "vireo/traversal.h"

namespace vireo {
namespace {
QPointer<Navigator> gCurrent;
bool gAnimations = true;
constexpr int kDefaultTransitionMs = 250;

// A page fades in from the navigator's black: the black is laid over it and thins out.
// The page paints as it always does; drawing it into a picture of its own on every frame
// of the fade (an opacity effect) took a window-sized picture made anew each frame.
class FadeCover : public QWidget {
 public:
  explicit FadeCover(QWidget* parent) : QWidget(parent), shade_(parent->palette().color(QPalette::Window)) {
    setObjectName(QStringLiteral("fadeCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }
  qreal shown() const { return shown_; }
  void setShown(qreal t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == shown_) return;
    shown_ = t;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QColor c = shade_;
    c.setAlphaF(1.0 - shown_);
    if (c.alpha() == 0) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(e->rect(), c);
  }

 private:
  QColor shade_;
  qreal shown_ = 0.0;
};
}  // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
  gCurrent = this;
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  qApp->installEventFilter(this);
}

Navigator::~Navigator() {
  qApp->removeEventFilter(this);
  while (!routes_stack_.empty()) {
    std::unique_ptr<Route> r = std::move(routes_stack_.back());
    routes_stack_.pop_back();
    if (r->state) {
      r->state->unmount();
      delete r->state.data();
    }
  }
}

Navigator* Navigator::current() { return gCurrent; }

void Navigator::setAnimationsEnabled(bool enabled) { gAnimations = enabled; }

void Navigator::addObserver(NavigatorObserver* o) {
  o->navigator = this;
  observers_.push_back(o);
}

State* Navigator::topState() const {
  Route* r = topRoute();
  return r ? r->state.data() : nullptr;
}

QList<Route*> Navigator::routes() const {
  QList<Route*> out;
  for (const auto& r : routes_stack_) out.append(r.get());
  return out;
}

std::unique_ptr<Route> Navigator::makeRoute(std::shared_ptr<const Screen> screen, QString name,
                                            Transition t) {
  auto r = std::make_unique<Route>();
  r->screen = std::move(screen);
  r->name = std::move(name);
  r->transition = t;
  r->serial = ++serial_;
  return r;
}

void Navigator::mountRoute(Route* r) {
  State* s = r->screen->createState();
  s->setParent(this);
  s->setGeometry(rect());
  r->state = s;
  s->mount(this, r, r->screen);
}

void Navigator::show(Route* r, bool animate) {
  State* s = r->state;
  if (!s) return;
  // A page shown over one still fading in ends that fade.
  endFade();
  s->setGeometry(rect());
  s->raise();
  s->show();
  if (tracing()) trace(QStringLiteral("route: shown ") + (r->name.isEmpty() ? r->screen->typeName() : r->name));
  if (r->lastFocus && s->isAncestorOf(r->lastFocus)) r->lastFocus->setFocus(Qt::OtherFocusReason);
  // The focus must not stay on the page beneath: keys follow it.
  QWidget* f = currentFocusWidget(this);
  if (!f || (f != s && !s->isAncestorOf(f))) s->setFocus(Qt::OtherFocusReason);
  if (animate && gAnimations && r->transition == Transition::Default) {
    auto* cover = new FadeCover(this);
    cover->setGeometry(rect());
    cover->raise();
    cover->show();
    fadeCover_ = cover;
    fading_ = s;
    auto* anim = new QVariantAnimation(cover);
    anim->setDuration(kDefaultTransitionMs);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // The fade is timed from the push: Qt's animation clock starts at its first tick,
    // which a slow first frame of the new page (or a window still being made) delays,
    // and the page would then fade in that much later.
    QElapsedTimer sincePush;
    sincePush.start();
    connect(anim, &QVariantAnimation::valueChanged, cover, [anim, cover, sincePush, synced = false](const QVariant& v) mutable {
      if (!synced && anim->currentTime() != 0) {  // time 0 is the start itself, not a tick
        synced = true;
        const int due = static_cast<int>(std::min<qint64>(sincePush.elapsed(), anim->duration() - 1));
        if (due > anim->currentTime()) {
          anim->setCurrentTime(due);
          return;  // setCurrentTime told the new value
        }
      }
      cover->setShown(v.toReal());
    });
    connect(anim, &QVariantAnimation::finished, this, [this, cover] {
      if (tracing()) trace(QStringLiteral("route: transition over"));
      if (fadeCover_ == cover) endFade();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    // The animation's ticks come at the display's pace and the last one lands up to a
    // frame after the fade's end: the page would stay dimmed that much longer.
    Timer::singleShot(cover, kDefaultTransitionMs, [anim = QPointer<QVariantAnimation>(anim)] {
      if (anim && anim->state() == QAbstractAnimation::Running) anim->setCurrentTime(anim->duration());
    });
  }
  Frames::schedule();
}

void Navigator::endFade() {
  if (QWidget* cover = fadeCover_) {
    cover->hide();
    cover->deleteLater();
  }
  fadeCover_ = nullptr;
  fading_ = nullptr;
}

qreal Navigator::fadedIn(const State* page) const {
  if (!page || page != fading_ || !fadeCover_) return 1.0;
  return static_cast<const FadeCover*>(fadeCover_.data())->shown();
}

void Navigator::dispose(std::unique_ptr<Route> r) {
  if (r->state && r->state == fading_) endFade();
  if (State* s = r->state) {
    s->unmount();
    s->hide();
    // Later, not now: the call that removed the route may be running inside it.
    s->deleteLater();
    // Once the page and its children are gone (`destroyed` comes before the children go):
    // its pictures leave the cache and its freed memory goes back to the system.
    connect(s, &QObject::destroyed, this, [this] {
      QMetaObject::invokeMethod(this, [] {
        if (ImageCache* pictures = ImageCache::existing()) pictures->dropUnclaimed();
        returnFreedMemorySoon();
      }, Qt::QueuedConnection);
    });
  }
}

std::shared_ptr<const Screen> Navigator::build(const QString& name) const {
  auto it = routes_.find(name);
  if (it == routes_.end()) {
    print(QStringLiteral("Could not find a route named \"%1\"").arg(name));
    return nullptr;
  }
  return it.value()();
}

void Navigator::setHome(std::shared_ptr<const Screen> home) {
  while (!routes_stack_.empty()) {
    auto r = std::move(routes_stack_.back());
    routes_stack_.pop_back();
    dispose(std::move(r));
  }
  routes_stack_.push_back(makeRoute(std::move(home), QStringLiteral("/"), Transition::ZeroLength));
  Route* r = routes_stack_.back().get();
  mountRoute(r);
  show(r, false);
  for (auto* o : observers_) o->didPush(r, nullptr);
}

void Navigator::push(std::shared_ptr<const Screen> screen, Transition t) {
  if (screen) pushRoute(std::move(screen), QString(), t);
}

bool Navigator::pushNamed(const QString& name) {
  auto screen = build(name);
  if (!screen) return false;
  pushRoute(std::move(screen), name, Transition::Default);
  return true;
}

void Navigator::pushRoute(std::shared_ptr<const Screen> screen, const QString& name, Transition t) {
  Route* prev = topRoute();
  if (prev && prev->state) prev->lastFocus = prev->state->focusWidget();
  routes_stack_.push_back(makeRoute(std::move(screen), name, t));
  Route* r = routes_stack_.back().get();
  mountRoute(r);
  show(r, true);
  if (prev && prev->state) {
    prev->state->hide();
    prev->state->onCovered();
  }
  for (auto* o : observers_) o->didPush(r, prev);
}

void Navigator::pushReplacement(std::shared_ptr<const Screen> screen, Transition t) {
  if (screen) replaceTop(std::move(screen), QString(), t);
}

bool Navigator::pushReplacementNamed(const QString& name) {
  auto screen = build(name);
  if (!screen) return false;
  replaceTop(std::move(screen), name, Transition::Default);
  return true;
}

void Navigator::replaceTop(std::shared_ptr<const Screen> screen, const QString& name, Transition t) {
  std::unique_ptr<Route> old;
  if (!routes_stack_.empty()) {
    old = std::move(routes_stack_.back());
    routes_stack_.pop_back();
  }
  routes_stack_.push_back(makeRoute(std::move(screen), name, t));
  Route* r = routes_stack_.back().get();
  mountRoute(r);
  show(r, true);
  for (auto* o : observers_) o->didPush(r, old.get());
  if (old) dispose(std::move(old));
}

void Navigator::pushAndRemoveAll(std::shared_ptr<const Screen> screen, Transition t) {
  if (!screen) return;
  std::vector<std::unique_ptr<Route>> old;
  old.swap(routes_stack_);
  routes_stack_.push_back(makeRoute(std::move(screen), QString(), t));
  Route* r = routes_stack_.back().get();
  mountRoute(r);
  show(r, true);
  Route* prev = old.empty() ? nullptr : old.back().get();
  for (auto* o : observers_) o->didPush(r, prev);
  while (!old.empty()) {
    auto gone = std::move(old.back());
    old.pop_back();
    for (auto* o : observers_) o->didRemove(gone.get(), nullptr);
    dispose(std::move(gone));
  }
}

bool Navigator::pop() {
  if (routes_stack_.size() < 2) return false;
  auto gone = std::move(routes_stack_.back());
  routes_stack_.pop_back();
  Route* top = topRoute();
  show(top, false);
  for (auto* o : observers_) o->didPop(gone.get(), top);
  dispose(std::move(gone));
  if (top->state) top->state->onUncovered();
  return true;
}

bool Navigator::maybePop() {
  State* s = topState();
  if (s && !s->onWillPop()) return true;  // the state took the back action itself
  return pop();
}

void Navigator::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  for (const auto& r : routes_stack_)
    if (r->state) r->state->setGeometry(rect());
  if (fadeCover_) fadeCover_->setGeometry(rect());
}

void Navigator::back() {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    return;
  }
  if (State* top = topState()) {
    auto* dialog = qobject_cast<Dialog*>(focusScopeOf(currentFocusWidget(this), top));
    if (!dialog)
      for (Dialog* d : top->findChildren<Dialog*>())
        if (d->isOpen() && d->isVisible()) dialog = d;
    if (dialog) {
      dialog->dismiss();
      return;
    }
  }
  maybePop();
}

// Keys that neither the focused widget nor a screen handler took end here.
void Navigator::keyPressEvent(QKeyEvent* e) {
  const KeyEvent k = KeyEvent::fromQt(*e, true);
  if (k.isBack()) {
    // One press, one step back: a held key does not empty the stack.
    if (!k.isRepeat) back();
    e->accept();
    return;
  }
  State* top = topState();
  if (top && defaultKeyAction(k, focusScopeOf(currentFocusWidget(this), top))) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool Navigator::focusNextPrevChild(bool next) {
  State* top = topState();
  if (!top) return QWidget::focusNextPrevChild(next);
  return focusNextInScope(focusScopeOf(currentFocusWidget(this), top), next);
}

bool Navigator::redirectKey(QWidget* receiver, QKeyEvent* e) {
  if (redirecting_) return false;
  if (receiver->windowType() == Qt::Popup) {
    // Pop-up menus know Return but not the remote's Select.
    if (KeyEvent::fromQt(*e, true).key != LogicalKey::Select) return false;
    QKeyEvent ret(e->type(), Qt::Key_Return, e->modifiers(), QString(), e->isAutoRepeat());
    QCoreApplication::sendEvent(receiver, &ret);
    return true;
  }
  if (receiver->window() != window()) return false;
  State* top = topState();
  if (!top || receiver == top || top->isAncestorOf(receiver)) return false;
  bool covered = false;
  for (const auto& r : routes_stack_)
    if (r->state && r->state != top && (r->state == receiver || r->state->isAncestorOf(receiver))) covered = true;
  if (!covered) {
    // Only the window and the navigator are left: they get a key first when nothing in
    // the top page has the focus, and last when a key of the top page goes unused.
    if (receiver != this && !receiver->isAncestorOf(this)) return false;
    QWidget* f = currentFocusWidget(this);
    if (f && (f == top || top->isAncestorOf(f))) return false;
  }
  QWidget* target = top->focusWidget();
  if (!target || !target->isVisible() || !top->isAncestorOf(target)) target = top;
  target->setFocus(Qt::OtherFocusReason);
  std::unique_ptr<QKeyEvent> copy(e->clone());
  redirecting_ = true;
  QCoreApplication::sendEvent(target, copy.get());
  redirecting_ = false;
  return true;
}

bool Navigator::holdKey(QWindow* w, QKeyEvent* e) {
  QWidget* popup = QApplication::activePopupWidget();
  const bool ours = w == window()->windowHandle() || (popup && w == popup->windowHandle());
  const Route* top = topRoute();
  const int now = top ? top->serial : 0;
  const quint64 id = KeyEvent::identity(*e);
  auto it = held_.find(id);
  if (e->type() == QEvent::KeyRelease) {
    if (it == held_.end()) return false;
    // Kept wherever it lands: a press with the same time stamp makes it part of a repeat.
    it->releasedAt = e->timestamp();
    return ours && it->route != now;
  }
  if (!ours) return false;
  // A repeat is flagged, or pressed at the very instant of its own release. Any other press
  // is the user's next one, even with no release seen since the last: a release can be lost
  // (the focus or the window changed meanwhile, or the server delivered it as another key),
  // and a press after it must still act.
  const bool paired = it != held_.end() && e->timestamp() != 0 && e->timestamp() == it->releasedAt;
  if (!e->isAutoRepeat() && !paired) {
    held_.insert(id, HeldKey{now, 0});
    return false;
  }
  if (it == held_.end()) it = held_.insert(id, HeldKey{now, 0});
  // The press that opened or closed a page does not act again on the page now on top.
  if (it->route != now) return true;
  if (KeyEvent::fromQt(*e, true).isActivate()) return true;
  if (e->isAutoRepeat()) return false;
  // Screens tell a held key by its flag, so a repeat X did not flag is sent again flagged.
  QKeyEvent flagged(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                    e->nativeModifiers(), e->text(), true, e->count(), e->device());
  flagged.setTimestamp(e->timestamp());
  QCoreApplication::sendEvent(w, &flagged);
  e->setAccepted(flagged.isAccepted());
  return true;
}

bool Navigator::eventFilter(QObject* o, QEvent* e) {
  // A key let go while another application had the keyboard leaves no release here.
  if (e->type() == QEvent::ApplicationDeactivate) held_.clear();
  // Keys go to the top page only (and to its open menu or dialog).
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    if (e->type() == QEvent::KeyRelease) KeyEvent::noteRelease(*static_cast<QKeyEvent*>(e));
    // Each key reaches its window once, before it is passed from widget to widget.
    if (auto* win = qobject_cast<QWindow*>(o)) return holdKey(win, static_cast<QKeyEvent*>(e));
    auto* w = qobject_cast<QWidget*>(o);
    if (w && redirectKey(w, static_cast<QKeyEvent*>(e))) return true;
  }
  // The mouse Back button is the system back action anywhere in this window.
  if (e->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    // Over an open pop-up menu it closes the menu.
    if (me->button() == Qt::BackButton && w && (w->window() == window() || w->window()->windowType() == Qt::Popup)) {
      back();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vireo
