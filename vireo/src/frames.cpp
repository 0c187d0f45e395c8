#include "vireo/frames.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "vireo/navigator.h"

namespace vireo {
namespace {
struct Callback {
  std::function<void()> fn;
  QPointer<QObject> context;
  bool hasContext;
};
std::vector<Callback>& callbacks() {
  static std::vector<Callback> c;
  return c;
}
bool scheduled = false;
int frameCount = 0;
}  // namespace

void Frames::schedule() {
  if (scheduled) return;
  scheduled = true;
  QTimer::singleShot(0, [] { pump(); });
}

void Frames::addPostFrameCallback(std::function<void()> fn, QObject* context) {
  callbacks().push_back({std::move(fn), context, context != nullptr});
  schedule();
}

int Frames::count() { return frameCount; }

void Frames::pump() {
  scheduled = false;
  if (Navigator* nav = Navigator::current()) {
    if (State* s = nav->topState()) s->flushBuild();
    // Only what changed is painted: the widgets that asked for it with update(). Their
    // requests are delivered now, so that a frame ends with its pixels drawn.
    QWidget* win = nav->window();
    if (win && win->isVisible()) QCoreApplication::sendPostedEvents(win, QEvent::UpdateRequest);
  }
  ++frameCount;
  std::vector<Callback> due;
  due.swap(callbacks());
  for (auto& c : due) {
    if (c.hasContext && !c.context) continue;
    c.fn();
  }
}

}  // namespace vireo
