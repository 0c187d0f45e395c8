#include "vireo/frames.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "vireo/curves.h"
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

// Defers a window's repaints while holds are taken on it. An eaten update request is
// posted again when the last hold ends: Qt asks for none while one is outstanding.
class PaintHold : public QObject {
 public:
  explicit PaintHold(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

  static PaintHold* on(QWidget* window) {
    for (QObject* c : window->children())
      if (auto* h = dynamic_cast<PaintHold*>(c)) return h;
    return new PaintHold(window);
  }

  std::shared_ptr<bool> take() {
    ++holds_;
    return std::make_shared<bool>(false);
  }

  void end(const std::shared_ptr<bool>& ended) {
    if (*ended) return;
    *ended = true;
    if (--holds_ > 0 || !deferred_) return;
    deferred_ = false;
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::HighEventPriority);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (holds_ > 0 && o == window_ && e->type() == QEvent::UpdateRequest) {
      deferred_ = true;
      return true;
    }
    return false;
  }

 private:
  QWidget* window_;
  int holds_ = 0;
  bool deferred_ = false;
};
}  // namespace

std::shared_ptr<void> Frames::holdPaints(QWidget* window, int limitMs) {
  if (!window) return nullptr;
  QPointer<PaintHold> hold(PaintHold::on(window));
  std::shared_ptr<bool> ended = hold->take();
  auto end = [hold, ended] {
    if (hold) hold->end(ended);
  };
  QTimer::singleShot(limitMs, hold, end);
  return std::shared_ptr<void>(nullptr, [end](void*) { end(); });
}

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
  // A display frame that fell due while the UI thread was busy (a key's handling) would
  // otherwise move its values right after this paint and paint a second time. Still
  // scheduled meanwhile: what the values rebuild joins this frame.
  AnimatedValue::advanceIfDue();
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
