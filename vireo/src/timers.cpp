#include "vireo/timers.h"

#include <QTimer>
#include <algorithm>

namespace vireo {
namespace {
FakeClock* gClock = nullptr;
}

Timer::Timer(QObject* owner, int ms, bool repeat, std::function<void()> fn)
    : QObject(owner), ms_(std::max(0, ms)), repeat_(repeat), fn_(std::move(fn)) {
  if (gClock) {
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
}

void Timer::fire() {
  if (!active_) return;
  QPointer<Timer> self(this);
  if (!repeat_) active_ = false;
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
    if (next->repeat_) next->due_ += std::max(1, next->ms_);
    next->fire();
  }
  now_ = target;
}

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) {
  auto* self = this;
  if (!owner) {
    // Nothing to wait on behalf of: resume at once as cancelled.
    QTimer::singleShot(0, [h] { h.resume(); });
    return;
  }
  auto* guard = new QObject();  // lives until one of the two outcomes happens
  auto done = std::make_shared<bool>(false);
  Timer::singleShot(owner, ms, [self, h, done, guard] {
    if (*done) return;
    *done = true;
    self->result = true;
    guard->deleteLater();
    h.resume();
  });
  QObject::connect(owner, &QObject::destroyed, guard, [self, h, done, guard] {
    if (*done) return;
    *done = true;
    self->result = false;
    guard->deleteLater();
    // Resume from the event loop, not from inside the owner's destructor.
    QTimer::singleShot(0, [h] { h.resume(); });
  });
}

}  // namespace vireo
