#include "vireo/curves.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vireo {

double Curve::transform(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  if (isLinear() || t == 0.0 || t == 1.0) return t;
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
bool gEnabled = true;
}

// One timer for every running value, so a frame moves them all together.
class Ticker : public QObject {
 public:
  static Ticker& instance() {
    static Ticker* t = new Ticker();
    return *t;
  }
  void add(AnimatedValue* v) {
    if (std::find(values_.begin(), values_.end(), v) == values_.end()) values_.push_back(v);
    if (!timer_.isActive()) timer_.start();
  }
  void remove(AnimatedValue* v) {
    auto it = std::find(values_.begin(), values_.end(), v);
    if (it != values_.end()) *it = nullptr;
  }
  qint64 now() const { return clock_.elapsed(); }
  int running() const {
    return static_cast<int>(std::count_if(values_.begin(), values_.end(), [](auto* v) { return v != nullptr; }));
  }

 private:
  Ticker() {
    clock_.start();
    timer_.setInterval(8);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  }
  void tick() {
    const qint64 now = clock_.elapsed();
    // Values may start or stop others while ticking: walk a copy.
    const std::vector<AnimatedValue*> live = values_;
    for (AnimatedValue* v : live)
      if (v && std::find(values_.begin(), values_.end(), v) != values_.end()) v->tick(now);
    values_.erase(std::remove(values_.begin(), values_.end(), nullptr), values_.end());
    if (values_.empty()) timer_.stop();
  }
  QTimer timer_;
  QElapsedTimer clock_;
  std::vector<AnimatedValue*> values_;
};

AnimatedValue::AnimatedValue(double initial, QObject* parent)
    : QObject(parent), value_(initial), to_(initial) {}

AnimatedValue::~AnimatedValue() { Ticker::instance().remove(this); }

void AnimatedValue::setAnimationsEnabled(bool enabled) { gEnabled = enabled; }
bool AnimatedValue::animationsEnabled() { return gEnabled; }
int AnimatedValue::runningCount() { return Ticker::instance().running(); }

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
  QPointer<AnimatedValue> self(this);
  if (onChange_) onChange_(value_);
  if (self && !running_ && onFinished_) onFinished_();
}

}  // namespace vireo
