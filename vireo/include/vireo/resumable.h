#pragma once
// A state that learns when it is back in front: after a route it pushed is closed, and
// when the application comes back to the foreground while nothing it pushed covers it.
#include <memory>

#include "vireo/navigator.h"
#include "vireo/screen.h"

namespace vireo {

class ResumableState : public State {
  Q_OBJECT
 public:
  ResumableState();

  // Marks the state paused and pushes `screen`; onResume() runs once that route is gone.
  void pushResumable(std::shared_ptr<const Screen> screen, Transition t = Transition::ZeroLength);
  bool isPaused() const { return paused_; }

  void onUncovered() override;

 protected:
  virtual void onResume() {}

 private:
  void appStateChanged(Qt::ApplicationState s);
  bool paused_ = false;
  bool inForeground_ = true;
};

}  // namespace vireo
