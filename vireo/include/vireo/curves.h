#pragma once
// Easing curves and numbers that move to a target over time. Every moving value of the
// screens (scroll offsets, slides, fades, borders) runs on one shared frame ticker.
#include <QEasingCurve>
#include <QObject>
#include <functional>

namespace vireo {

// A cubic Bézier from (0, 0) to (1, 1) through (x1, y1) and (x2, y2).
struct Curve {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 1.0;
  double y2 = 1.0;

  // Progress at time fraction t (0..1).
  double transform(double t) const;
  QEasingCurve toEasing() const;
  bool isLinear() const { return x1 == y1 && x2 == y2; }
  bool operator==(const Curve&) const = default;
};

namespace curves {
inline constexpr Curve linear{0.0, 0.0, 1.0, 1.0};
inline constexpr Curve fastOutSlowIn{0.4, 0.0, 0.2, 1.0};
inline constexpr Curve easeInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr Curve easeInOutQuart{0.77, 0.0, 0.175, 1.0};
inline constexpr Curve easeOut{0.0, 0.0, 0.58, 1.0};
}  // namespace curves

// A number that follows its target: at once, or over a duration on a curve.
class AnimatedValue : public QObject {
  Q_OBJECT
 public:
  explicit AnimatedValue(double initial = 0.0, QObject* parent = nullptr);
  ~AnimatedValue() override;

  double value() const { return value_; }
  double target() const { return to_; }
  bool isRunning() const { return running_; }

  // Starts from the present value; a running move is replaced. ms <= 0 jumps.
  void animateTo(double target, int ms, Curve curve = curves::linear);
  void jumpTo(double value);
  // Called with every new value, and once more when a move ends.
  void setOnChange(std::function<void(double)> fn) { onChange_ = std::move(fn); }
  void setOnFinished(std::function<void()> fn) { onFinished_ = std::move(fn); }

  // Tests and pictures: moves end at once while disabled.
  static void setAnimationsEnabled(bool enabled);
  static bool animationsEnabled();
  // Values being moved right now, across the process.
  static int runningCount();
  // Frames the moving values have had so far; one frame lasts the display's refresh period.
  static qint64 frames();
  static double framePeriodMs();
  // Runs `fn` once no value moves any more (soon when none does), unless `context` is gone
  // by then; one wait per context. What a move drew roughly is drawn again properly then.
  static void whenStill(QObject* context, std::function<void()> fn);
  // Gives the moving values the display frame whose time has come, if its timer has not been
  // served yet: a frame about to paint then paints them in the same pass.
  static void advanceIfDue();

 private:
  friend class Ticker;
  void tick(qint64 nowMs);
  double value_;
  double from_ = 0.0;
  double to_ = 0.0;
  qint64 startMs_ = 0;
  int durationMs_ = 0;
  Curve curve_;
  bool running_ = false;
  std::function<void(double)> onChange_;
  std::function<void()> onFinished_;
};

}  // namespace vireo
