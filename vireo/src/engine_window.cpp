// The desktop embedding's top-level window.
#include "vireo/detail/engine_window.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QThreadPool>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

#include <lumora/build_settings.h>

namespace vireo::detail {
namespace {
// The window's first paint after it shows fills a back buffer of fresh shared pages, each
// first touch a page fault (over ten milliseconds for a 1280x720 window here), while the
// start screen's first request waits for the UI thread. The native window and its buffer
// are made while it is still hidden, and a worker touches the pages in until the window
// is shown or destroyed (a hidden window's resize makes no new buffer; a widget drawn
// through OpenGL would, and none may go into it while it is hidden).
class RootView : public QWidget {
 public:
  RootView() {
    setWindowTitle(QString::fromUtf8(lumora::build::kProductName));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
  }
  ~RootView() override { stopTouching(); }

  void prepareBackBuffer() {
    (void)winId();
    QBackingStore* store = backingStore();
    if (!store) return;
    store->resize(size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return;
#if defined(MADV_POPULATE_WRITE)
    const QImage& image = *static_cast<QImage*>(device);
    const quintptr bits = reinterpret_cast<quintptr>(image.constBits());
    const quintptr size = static_cast<quintptr>(image.sizeInBytes());
    const quintptr page = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    touch_ = std::make_shared<Touch>();
    QThreadPool::globalInstance()->start([touch = touch_, bits, size, page] {
      {
        QMutexLocker lock(&touch->mutex);
        if (touch->stopped) return;  // started late: the buffer may be gone
      }
      const quintptr from = bits & ~(page - 1);
      const quintptr to = (bits + size + page - 1) & ~(page - 1);
      // Filled in by the kernel without writing a byte: nothing the UI thread draws is
      // touched, and on a buffer that went meanwhile it changes no byte either.
      (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
      // Some virtual machines still fault each page on its first access through this
      // mapping (about 4 us a page here: the first paint's fill took 4-5 ms). The first
      // of the picture's own bytes in each page is read here, in short runs, and only
      // while the window, hidden and of its first size, keeps this buffer.
      constexpr quintptr kRun = 64;
      const quintptr end = bits + size;
      for (quintptr p = bits; p < end;) {
        QMutexLocker lock(&touch->mutex);
        if (touch->stopped) return;
        unsigned sum = 0;
        for (quintptr n = 0; n < kRun && p < end; ++n, p = (p & ~(page - 1)) + page)
          sum += *reinterpret_cast<const volatile unsigned char*>(p);
        (void)sum;
      }
    });
#endif
  }

 protected:
  void showEvent(QShowEvent* e) override {
    stopTouching();
    QWidget::showEvent(e);
  }

 private:
  struct Touch {
    QMutex mutex;
    bool stopped = false;
  };
  // Waits for the run of reads under way, if any: the buffer is painted from now on.
  void stopTouching() {
    if (!touch_) return;
    QMutexLocker lock(&touch_->mutex);
    touch_->stopped = true;
  }
  std::shared_ptr<Touch> touch_;
};
}  // namespace

QWidget* makeEngineWindow(int width, int height) {
  auto* window = new RootView();
  window->resize(width, height);
  window->prepareBackBuffer();
  return window;
}

void showEngineWindow(QWidget* window) {
  window->show();
  // Every widget shown asks for its repaint with a posted event; delivered after the
  // window's expose (as it often is), they would paint the whole window a second time,
  // and that paint waits for the display to take the first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  // Without a window manager (a living-room box, a virtual display) nothing else makes
  // the window active: keys still arrive, but no widget holds the focus and no focus
  // ring shows.
  window->activateWindow();
}

}  // namespace vireo::detail
