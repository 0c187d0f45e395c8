#pragma once
// Timers bound to an owner (a screen's state): they die with it, and a closed screen's
// timers are cancelled and no new one starts, so a tick or a delay never reaches it. Tests can swap the real clock for one they advance.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <coroutine>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vireo {

class Timer : public QObject {
  Q_OBJECT
 public:
  // Runs `fn` once after `ms` unless `owner` is gone or its screen closed by then.
  static Timer* singleShot(QObject* owner, int ms, std::function<void()> fn);
  // Runs `fn` every `ms` until cancelled or `owner` is gone.
  static Timer* periodic(QObject* owner, int ms, std::function<void()> fn);

  void cancel();
  bool isActive() const { return active_; }
  int intervalMs() const { return ms_; }
  ~Timer() override;

 private:
  friend class FakeClock;
  friend struct DelayAwaiter;
  Timer(QObject* owner, int ms, bool repeat, std::function<void()> fn);
  void fire();
  int ms_;
  bool repeat_;
  bool active_ = true;
  std::function<void()> fn_;
  QTimer* real_ = nullptr;
  qint64 due_ = 0;  // fake clock only
  std::function<void()> onEnd_;  // a delay's: the timer ended without firing
  void ended();
};

// While one exists, timers made afterwards run on it instead of real time.
class FakeClock {
 public:
  FakeClock();
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;
  // Moves time forward, firing due timers in order of their due time.
  void advance(int ms);
  qint64 now() const { return now_; }
  int pendingTimers() const;
  static FakeClock* current();

 private:
  friend class Timer;
  void add(Timer* t);
  void remove(Timer* t);
  qint64 now_ = 0;
  QList<QPointer<Timer>> timers_;
};

// co_await delay(owner, ms): true after `ms`; false when `owner` went away or its screen
// closed first (then at once).
struct DelayAwaiter {
  QObject* owner;
  int ms;
  bool result = false;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  bool await_resume() const noexcept { return result; }
};
inline DelayAwaiter delay(QObject* owner, int ms) { return DelayAwaiter{owner, ms}; }

}  // namespace vireo
