/*
 * Runs onResume when a screen pushed through pushResumable uncovers this one, or when the
 * application returns to the front while paused_ is false.
 */
#include "vireo/resumable.h"

#include <QGuiApplication>

namespace vireo {

ResumableState::ResumableState() {
  inForeground_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &ResumableState::appStateChanged);
}

void ResumableState::pushResumable(std::shared_ptr<const Screen> screen, Transition t) {
  Navigator* nav = navigator();
  if (!nav || !screen || !mounted()) return;
  paused_ = true;
  nav->push(std::move(screen), t);
}

void ResumableState::onUncovered() {
  // An uncovering with no pushResumable before it resumes nothing.
  if (!paused_ || !mounted()) return;
  paused_ = false;
  onResume();
}

void ResumableState::appStateChanged(Qt::ApplicationState s) {
  const bool front = s == Qt::ApplicationActive;
  const bool returned = front && !inForeground_;
  // Recorded even while paused or unmounted, so the next change is compared with the latest state.
  inForeground_ = front;
  if (returned && !paused_ && mounted()) onResume();
}

}  // namespace vireo
