// The engine's top-level window on a real display: its first frame, and the worker that
// readies its back buffer while it is hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include <vireo/detail/engine_window.h>
#include <vireo/focus.h>
#include <vireo/frames.h>

#include "paint_watch.h"
#include "test_env.h"

namespace {

class Counted : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), Qt::darkCyan);
  }
};

// Sees every event the application delivers while it lives.
class EventSpy : public QObject {
 public:
  explicit EventSpy(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {
    qApp->installEventFilter(this);
  }
  ~EventSpy() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    seen_(o, e);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> seen_;
};

// Keeps every worker of the shared pool busy until released, so that a job started
// meanwhile waits; released (and the pool drained) when it goes.
class PoolHeld {
 public:
  PoolHeld() : count_(QThreadPool::globalInstance()->maxThreadCount()) {
    for (int i = 0; i < count_; ++i)
      QThreadPool::globalInstance()->start([this] {
        started_.release();
        go_.acquire();
      });
    // Bounded: a job of an earlier test still running would otherwise hang this one.
    held_ = started_.tryAcquire(count_, 60000);
  }
  bool held() const { return held_; }
  ~PoolHeld() { release(); }
  void release() {
    if (released_) return;
    released_ = true;
    go_.release(count_);
    QThreadPool::globalInstance()->waitForDone();
  }

 private:
  const int count_;
  QSemaphore started_, go_;
  bool held_ = false;
  bool released_ = false;
};

}  // namespace

// A start screen as the application shows one: a key listener over the whole window,
// holding the focus, a picture inside it. Shown, every widget is painted once: the
// widgets' own requests to be painted and the focus the window's activation gives join
// that frame.
TEST(EngineWindow, ShownItsFirstFrameIsPaintedOnce) {
  std::unique_ptr<QWidget> window(vireo::detail::makeEngineWindow(640, 360));
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  vireo::FocusNode node;
  auto* listener = new vireo::Focus(window.get(), &node);
  layout->addWidget(listener);
  auto* inner = new QVBoxLayout(listener);
  auto* picture = new Counted(listener);
  picture->setFixedSize(120, 120);
  inner->addWidget(picture, 0, Qt::AlignCenter);
  node.requestFocus();

  testenv::PaintWatch watch(window.get());
  // Requests to be painted still posted once the window is shown would come after its
  // expose, or not, as the display answers: counted, they show the race itself.
  int lateRequests = 0;
  bool shown = false;
  EventSpy late([&](QObject*, QEvent* e) {
    if (shown && e->type() == QEvent::UpdateLater) ++lateRequests;
  });
  // As the host shows it: once the first frame is built.
  vireo::Frames::addPostFrameCallback(
      [w = window.get(), &shown] {
        vireo::detail::showEngineWindow(w);
        shown = true;
      },
      window.get());
  ASSERT_TRUE(testenv::waitUntil([&] { return node.hasPrimaryFocus() && picture->paints > 0; }));
  ASSERT_TRUE(testenv::waitForQuiet(window.get()));
  EXPECT_EQ(lateRequests, 0);
  EXPECT_EQ(picture->paints, 1) << watch.log.join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(watch.painted, QRegion(window->rect()));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumora"));
}

// The worker that reads the back buffer's pages in may start late on a busy machine.
// By then the window may have been resized and shown (its buffer made anew at the first
// paint) or destroyed: the worker leaves the buffer alone, and the window paints as it
// should.
TEST(EngineWindow, ItsBufferWorkerLeavesABufferReplacedOrGoneBeforeItRan) {
  {
    PoolHeld held;
    ASSERT_TRUE(held.held());
    std::unique_ptr<QWidget> window(vireo::detail::makeEngineWindow(1920, 1080));
    auto* picture = new Counted(window.get());
    picture->setGeometry(0, 0, 200, 100);
    window->resize(1280, 720);
    vireo::detail::showEngineWindow(window.get());
    ASSERT_TRUE(testenv::waitUntil([&] { return picture->paints > 0; }));
    held.release();
    ASSERT_TRUE(testenv::waitForQuiet(window.get()));
    const QImage shown = window->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_EQ(shown.pixelColor(600, 400), QColor(Qt::black));
  }
  {
    PoolHeld held;
    ASSERT_TRUE(held.held());
    delete vireo::detail::makeEngineWindow(1920, 1080);
  }
}
