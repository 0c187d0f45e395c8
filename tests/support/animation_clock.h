#pragma once
// Qt's animations (QPropertyAnimation and the like) on a clock the test moves: while one
// exists, an animation moves only when `advance` is called, by exactly that much, however
// slow the machine is. Animations already running when it is made go on from where they are.
#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>

namespace testenv {

class AnimationClock : public QAnimationDriver {
 public:
  AnimationClock() { install(); }
  ~AnimationClock() override { uninstall(); }
  AnimationClock(const AnimationClock&) = delete;
  AnimationClock& operator=(const AnimationClock&) = delete;

  // Lets animations started since the last call join, then moves them all `ms` on. Qt
  // starts an animation through queued calls two deep (its timer, then the shared one).
  void advance(int ms) {
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
    now_ += ms;
    if (isRunning()) QAnimationDriver::advance();
  }
  // Qt reads the time since its animations last started running.
  qint64 elapsed() const override { return isRunning() ? now_ - startedAt_ : 0; }

 protected:
  void start() override {
    startedAt_ = now_;
    QAnimationDriver::start();
  }

 private:
  qint64 now_ = 0;
  qint64 startedAt_ = 0;
};

}  // namespace testenv
