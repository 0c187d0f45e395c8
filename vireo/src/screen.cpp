#include "vireo/screen.h"

#include <QTimer>

#include "vireo/frames.h"
#include "vireo/http.h"
#include "vireo/navigator.h"
#include "vireo/print.h"
#include "vireo/step.h"
#include "vireo/timers.h"

namespace vireo {

State::State() {
  setAttribute(Qt::WA_StyledBackground, false);
}

State::~State() = default;

Navigator* State::navigator() const { return navigator_; }

void State::mount(Navigator* nav, Route* route, std::shared_ptr<const Screen> screen) {
  navigator_ = nav;
  route_ = route;
  screen_ = std::move(screen);
  mounted_ = true;
  initState();
  if (mounted_) {
    build();
    ++builds_;
  }
}

void State::unmount() {
  if (!mounted_) return;
  mounted_ = false;
  closed_ = true;
  // The screen's requests end now, not at their answer or time-out: their coroutines
  // resume with a cancellation, and its steps end there (see step.h).
  Http::cancelRequestsOf(this);
  dispose();
  route_ = nullptr;  // the route object goes with the navigator's removal step
  // The widget goes later; its timers must not fire in between.
  for (Timer* t : findChildren<Timer*>()) t->cancel();
}

void State::setState(const std::function<void()>& change) {
  if (!mounted_) return;
  if (change) change();
  if (buildPending_) return;
  buildPending_ = true;
  QPointer<State> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->flushBuild();
  });
  Frames::schedule();
}

void State::afterFrame(std::function<void()> fn) {
  Frames::addPostFrameCallback(
      [this, fn = std::move(fn)] {
        if (mounted_) fn();
      },
      this);
}

void State::flushBuild() {
  if (!buildPending_ || !mounted_) return;
  buildPending_ = false;
  build();
  ++builds_;
}

namespace step_detail {
void reportLost(const std::exception_ptr& error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const ScreenClosed&) {
  } catch (const std::exception& e) {
    print(QStringLiteral("A screen's step ended with an error: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    print(QStringLiteral("A screen's step ended with an error"));
  }
}
}  // namespace step_detail

}  // namespace vireo
