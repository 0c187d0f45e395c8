/*
 * Moves numbers along easing curves over time. A curve turns progress from 0 to 1 into eased
 * progress, and an animated value uses it to go from its start to its target. Running values
 * register with one shared ticker, which advances them together at each frame and stops its timer
 * once none is left. Callbacks waiting for stillness run at that point.
 */
#include "vireo/curves.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointF>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vireo {

double Curve::transform(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  if (isLinear() || t == 0.0 || t == 1.0) return t;
  // A cubic Bézier from 0 to 1 along one axis: with both ends fixed, only the two control
  // coordinates a and b remain. The next lambda is its slope, which the Newton steps divide by.
  auto bez = [](double a, double b, double s) {
    const double u = 1.0 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  auto dBez = [](double a, double b, double s) {
    const double u = 1.0 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1.0 - b);
  };
  // Solve x(s) = t: Newton first, bisection when the slope is too flat.
  double s = t;
  for (int i = 0; i < 8; ++i) {
    const double err = bez(x1, x2, s) - t;
    if (std::abs(err) < 1e-7) return bez(y1, y2, s);
    const double d = dBez(x1, x2, s);
    if (std::abs(d) < 1e-6) break;
    s -= err / d;
  }
  // Bisection starts over from the full range. It relies on x rising with s, which holds while x1
  // and x2 lie within 0 and 1.
  double lo = 0.0, hi = 1.0;
  s = t;
  for (int i = 0; i < 40; ++i) {
    const double x = bez(x1, x2, s);
    if (std::abs(x - t) < 1e-7) break;
    if (x < t) lo = s;
    else hi = s;
    s = (lo + hi) / 2;
  }
  return bez(y1, y2, s);
}

QEasingCurve Curve::toEasing() const {
  if (isLinear()) return QEasingCurve(QEasingCurve::Linear);
  QEasingCurve e(QEasingCurve::BezierSpline);
  e.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
  return e;
}

namespace {
// While false, animateTo jumps to its target; values already running go on.
bool gEnabled = true;
}

// One clock for every running value, so a frame moves them all together. It ticks at the
// display's refresh, on the display's frame boundaries counted from its start, and only
// while something moves.
class Ticker : public QObject {
 public:
  static Ticker& instance() {
    // Never deleted, so that a value destroyed late in the shutdown can still call remove.
    static Ticker* t = new Ticker();
    return *t;
  }
  void add(AnimatedValue* v) {
    if (std::find(values_.begin(), values_.end(), v) == values_.end()) values_.push_back(v);
    if (!timer_.isActive()) arm();
  }
  void remove(AnimatedValue* v) {
    auto it = std::find(values_.begin(), values_.end(), v);
    // Blanks the entry and leaves the list's length alone; tick sweeps the blanks out after its
    // walk, and running() does not count them.
    if (it != values_.end()) *it = nullptr;
  }
  qint64 now() const { return clock_.elapsed(); }
  int running() const {
    return static_cast<int>(std::count_if(values_.begin(), values_.end(), [](auto* v) { return v != nullptr; }));
  }
  qint64 ticks() const { return ticks_; }
  void tickIfDue() {
    if (!timer_.isActive() || timer_.remainingTime() > 0) return;
    // Stopped first, so that the timeout now overdue does not give a second frame.
    timer_.stop();
    tick();
  }
  // With nothing running, `fn` is queued and not called from inside this call. Otherwise it waits
  // for the last value to stop, and a further request for the same context is dropped in favour of
  // the first.
  void whenStill(QObject* context, std::function<void()> fn) {
    if (running() == 0) {
      QMetaObject::invokeMethod(context ? context : this, std::move(fn), Qt::QueuedConnection);
      return;
    }
    for (const Still& w : still_)
      if (context && w.context == context) return;  // one wake per context is enough
    still_.push_back({context, context != nullptr, std::move(fn)});
  }
  static double periodMs() {
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const double hz = screen ? screen->refreshRate() : 0.0;
    // A missing screen or a rate outside 20 to 500 Hz falls back to 60 Hz.
    return hz >= 20.0 && hz <= 500.0 ? 1000.0 / hz : 1000.0 / 60.0;
  }

 private:
  struct Still {
    QPointer<QObject> context;
    // Tells a wake asked for without a context, which still runs, from one whose context has been
    // destroyed, which is skipped: the pointer is null in both.
    bool hasContext;
    std::function<void()> fn;
  };
  Ticker() {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  }
  // The next frame boundary after now that has had no frame: a timer that wakes a little
  // early or late must not give one boundary two frames.
  void arm() {
    const double period = periodMs();
    const double now = clock_.nsecsElapsed() / 1e6;
    // At 50 Hz the period is 20 ms: at 45 ms the next boundary is number 3, at 60 ms, so the timer
    // gets 15 ms. Had number 3 had its frame already, it would be number 4, 35 ms away.
    const qint64 next = std::max<qint64>(static_cast<qint64>(std::floor(now / period)) + 1, lastBoundary_ + 1);
    timer_.start(std::max(1, static_cast<int>(std::ceil(next * period - now))));
  }
  void tick() {
    ++ticks_;
    // Rounds to the nearest boundary, so with a 20 ms period a wake at 59.8 ms counts as number 3,
    // like one at 61 ms.
    lastBoundary_ = std::max(lastBoundary_ + 1,
                             static_cast<qint64>(std::floor(clock_.nsecsElapsed() / 1e6 / periodMs() + 0.5)));
    const qint64 now = clock_.elapsed();
    // Values may start or stop others while ticking: walk a copy.
    const std::vector<AnimatedValue*> live = values_;
    // A value stopped or destroyed earlier in this frame is no longer in values_; the copied
    // pointer is looked up there before it is used.
    for (AnimatedValue* v : live)
      if (v && std::find(values_.begin(), values_.end(), v) != values_.end()) v->tick(now);
    values_.erase(std::remove(values_.begin(), values_.end(), nullptr), values_.end());
    if (!values_.empty()) {
      arm();
      return;
    }
    std::vector<Still> due;
    // Taken out before the calls, so that a callback may ask to be woken again without changing
    // the list being walked.
    due.swap(still_);
    for (Still& w : due)
      if (!w.hasContext || w.context) w.fn();
  }
  QTimer timer_;
  QElapsedTimer clock_;
  std::vector<AnimatedValue*> values_;
  std::vector<Still> still_;
  qint64 ticks_ = 0;
  qint64 lastBoundary_ = -1;
};

AnimatedValue::AnimatedValue(double initial, QObject* parent)
    : QObject(parent), value_(initial), to_(initial) {}

AnimatedValue::~AnimatedValue() { Ticker::instance().remove(this); }

void AnimatedValue::setAnimationsEnabled(bool enabled) { gEnabled = enabled; }
bool AnimatedValue::animationsEnabled() { return gEnabled; }
int AnimatedValue::runningCount() { return Ticker::instance().running(); }
qint64 AnimatedValue::frames() { return Ticker::instance().ticks(); }
double AnimatedValue::framePeriodMs() { return Ticker::periodMs(); }
void AnimatedValue::whenStill(QObject* context, std::function<void()> fn) {
  Ticker::instance().whenStill(context, std::move(fn));
}

void AnimatedValue::advanceIfDue() { Ticker::instance().tickIfDue(); }

// Reports a change only if the value differs, and a finish only if this cut a running animation
// short.
void AnimatedValue::jumpTo(double v) {
  const bool was = running_;
  running_ = false;
  Ticker::instance().remove(this);
  to_ = v;
  const bool changed = v != value_;
  value_ = v;
  if (changed && onChange_) onChange_(value_);
  if (was && onFinished_) onFinished_();
}

void AnimatedValue::animateTo(double target, int ms, Curve curve) {
  if (ms <= 0 || !gEnabled) {
    jumpTo(target);
    return;
  }
  if (target == value_ && !running_) {
    to_ = target;
    return;
  }
  // Starts from the present value even in mid-run, so a new target bends the motion without a
  // leap.
  from_ = value_;
  to_ = target;
  durationMs_ = ms;
  curve_ = curve;
  startMs_ = Ticker::instance().now();
  running_ = true;
  Ticker::instance().add(this);
}

void AnimatedValue::tick(qint64 nowMs) {
  if (!running_) return;
  const double t = std::clamp(double(nowMs - startMs_) / durationMs_, 0.0, 1.0);
  value_ = from_ + (to_ - from_) * curve_.transform(t);
  if (t >= 1.0) {
    value_ = to_;
    running_ = false;
    Ticker::instance().remove(this);
  }
  // The change callback may destroy this value or start it anew; then the finish is not reported.
  QPointer<AnimatedValue> self(this);
  if (onChange_) onChange_(value_);
  if (self && !running_ && onFinished_) onFinished_();
}

}  // namespace vireo
