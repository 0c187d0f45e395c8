/*
 * Runs callbacks once after a delay or at an interval, on a Qt timer or, while a FakeClock exists,
 * on time that moves only through advance(). Each Timer makes that choice once, when it is
 * constructed, and both routes call fire(). The coroutine wait is built on a single shot, whose
 * onEnd_ resumes it with false when the timer ends without firing.
 */
#include "vireo/timers.h"

#include <QTimer>
#include <algorithm>

#include "vireo/screen.h"

namespace vireo {
namespace {
FakeClock* gClock = nullptr;

bool insideClosedScreen(const QObject* owner) {
  for (const QObject* o = owner; o; o = o->parent())
    if (const auto* s = qobject_cast<const State*>(o); s && s->closed()) return true;
  return false;
}
}  // namespace

Timer::Timer(QObject* owner, int ms, bool repeat, std::function<void()> fn)
    : QObject(owner), ms_(std::max(0, ms)), repeat_(repeat), fn_(std::move(fn)) {
  if (insideClosedScreen(owner)) {
    active_ = false;
    deleteLater();
  } else if (gClock) {
    due_ = gClock->now() + ms_;
    gClock->add(this);
  } else {
    real_ = new QTimer(this);
    real_->setSingleShot(!repeat);
    real_->setInterval(ms_);
    real_->setTimerType(Qt::PreciseTimer);
    connect(real_, &QTimer::timeout, this, &Timer::fire);
    real_->start();
  }
}

Timer::~Timer() {
  if (gClock) gClock->remove(this);
  ended();
}

void Timer::ended() {
  // Emptied before the call, so that cancel() followed by the destructor runs the handler once.
  if (onEnd_) std::exchange(onEnd_, {})();
}

Timer* Timer::singleShot(QObject* owner, int ms, std::function<void()> fn) {
  return new Timer(owner, ms, false, std::move(fn));
}

Timer* Timer::periodic(QObject* owner, int ms, std::function<void()> fn) {
  return new Timer(owner, ms, true, std::move(fn));
}

void Timer::cancel() {
  active_ = false;
  if (real_) real_->stop();
  deleteLater();
  ended();
}

void Timer::fire() {
  if (!active_) return;
  // The callback may delete this timer, so members are touched afterwards only if it still exists.
  QPointer<Timer> self(this);
  if (!repeat_) {
    active_ = false;
    onEnd_ = {};
  }
  if (fn_) fn_();
  if (self && !repeat_) deleteLater();
}

FakeClock::FakeClock() { gClock = this; }
FakeClock::~FakeClock() {
  if (gClock == this) gClock = nullptr;
}
FakeClock* FakeClock::current() { return gClock; }

void FakeClock::add(Timer* t) { timers_.append(t); }
void FakeClock::remove(Timer* t) { timers_.removeAll(t); }

int FakeClock::pendingTimers() const {
  int n = 0;
  for (const auto& t : timers_)
    if (t && t->active_) ++n;
  return n;
}

void FakeClock::advance(int ms) {
  const qint64 target = now_ + ms;
  for (;;) {
    Timer* next = nullptr;
    for (const auto& t : timers_)
      if (t && t->active_ && t->due_ <= target && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    now_ = next->due_;
    // Moved on before firing, by at least 1 ms, or a zero interval would keep this loop going
    // forever. From time 0, advance(100) fires a 30 ms timer at 30, 60 and 90, then sets the time
    // to 100.
    if (next->repeat_) next->due_ += std::max(1, next->ms_);
    next->fire();
  }
  now_ = target;
}

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) {
  auto* self = this;
  // Resumed from the event loop, not from inside a cancel or the owner's destructor.
  auto endFalse = [self, h] {
    self->result = false;
    QTimer::singleShot(0, [h] { h.resume(); });
  };
  if (!owner) {
    // Nothing to wait on behalf of: resume at once as cancelled.
    endFalse();
    return;
  }
  Timer* t = Timer::singleShot(owner, ms, [self, h] {
    self->result = true;
    h.resume();
  });
  // Inside a closed screen the timer is inactive from its construction, before onEnd_ could be
  // set, so the wait is ended here.
  if (!t->isActive()) endFalse();
  else t->onEnd_ = endFalse;
}

}  // namespace vireo
