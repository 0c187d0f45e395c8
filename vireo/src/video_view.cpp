#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QResizeEvent>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine_properties.h"
#include "vireo/detail/video_engine.h"
#include "vireo/platform.h"
#include "vireo/print.h"
#include "vireo/startup.h"
#include "vireo/video.h"

namespace vireo {
namespace {

const char* hwdecFor(VideoView::Backend b, bool enabled) {
  if (!enabled) return "no";
  // The software surface needs the decoded pictures back in memory.
  return b == VideoView::Backend::OpenGL ? "auto-safe" : "auto-copy-safe";
}

// Renders with libmpv's software renderer into pictures that the widget paints. The
// renderer scales and converts every frame and then waits for the frame's time: it runs
// on a thread of its own, into three buffers (one shown, one ready, one being drawn), so
// that the UI thread only paints the newest one.
class SoftwareSurface : public QWidget {
 public:
  SoftwareSurface(VideoController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    VideoPlayer* player = controller->player();
    if (!player) return;
    connect(player, &VideoPlayer::aboutToRelease, this, [this] { freeContext(); });
    // Bound before anything the player is asked to open reaches the engine.
    QPointer<VideoPlayer> p(player);
    detail::whenStarted(*player, this, [this, p](mpv_handle* h) {
      createContext(h, p ? detail::takeSoftwareRenderContext(*p) : nullptr);
    });
  }
  ~SoftwareSurface() override {
    freeContext();
    image_ = QImage();
    for (Buffer& b : buffers_) std::free(b.data);
  }

  QImage frame() const { return image_.copy(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor fill = controller_ ? controller_->configuration().fill : QColor(Qt::black);
    if (image_.isNull()) {
      p.fillRect(rect(), fill);
      return;
    }
    p.drawImage(rect(), image_);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    std::lock_guard<std::mutex> lock(m_);
    wanted_ = pixelSize();
    // The frame on screen is drawn again at the new size.
    redraw_ = true;
    wake_.notify_one();
  }

 private:
  struct Buffer {
    void* data = nullptr;
    size_t bytes = 0;
    size_t stride = 0;
    QSize size;
    qreal dpr = 1;
    bool newFrame = false;
  };

  QSize pixelSize() const {
    const qreal dpr = devicePixelRatioF();
    return {std::max(64, static_cast<int>(width() * dpr)), std::max(36, static_cast<int>(height() * dpr))};
  }

  // `made`: one the engine's start thread made already, else one is made here.
  void createContext(mpv_handle* h, mpv_render_context* made) {
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    ctx_ = made;
    const int rc = made ? 0 : mpv_render_context_create(&ctx_, h, params);
    if (rc < 0) {
      print(QStringLiteral("The video view could not start: ") + QString::fromUtf8(mpv_error_string(rc)));
      ctx_ = nullptr;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      wanted_ = pixelSize();
      dpr_ = devicePixelRatioF();
      stop_ = false;
    }
    mpv_render_context_set_update_callback(
        ctx_,
        [](void* self) {
          // libmpv's thread: only wake the render thread.
          auto* s = static_cast<SoftwareSurface*>(self);
          std::lock_guard<std::mutex> lock(s->m_);
          s->changed_ = true;
          s->wake_.notify_one();
        },
        this);
    thread_ = std::thread([this] { renderLoop(); });
  }

  void freeContext() {
    if (!ctx_) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      wake_.notify_one();
    }
    // At most the frame being drawn: the renderer waits no longer than its frame's time.
    if (thread_.joinable()) thread_.join();
    mpv_render_context_set_update_callback(ctx_, nullptr, nullptr);
    mpv_render_context_free(ctx_);
    ctx_ = nullptr;
  }

  // The render thread: the only one that calls into the render context while it runs.
  void renderLoop() {
    bool hasFrame = false;
    for (;;) {
      std::unique_lock<std::mutex> lock(m_);
      wake_.wait(lock, [this] { return stop_ || changed_ || redraw_; });
      if (stop_) return;
      const bool changed = std::exchange(changed_, false);
      const bool redraw = std::exchange(redraw_, false);
      const QSize size = wanted_;
      const qreal dpr = dpr_;
      int slot = 0;
      while (slot == shown_ || slot == ready_) ++slot;
      lock.unlock();

      bool newFrame = false;
      if (changed) newFrame = (mpv_render_context_update(ctx_) & MPV_RENDER_UPDATE_FRAME) != 0;
      hasFrame = hasFrame || newFrame;
      // Frames are taken even while hidden: libmpv holds playback back otherwise.
      if (!newFrame && !(redraw && hasFrame)) continue;
      Buffer& b = buffers_[slot];
      if (!draw(b, size, dpr)) continue;
      b.newFrame = newFrame;

      lock.lock();
      if (ready_ >= 0) b.newFrame = b.newFrame || buffers_[ready_].newFrame;
      ready_ = slot;
      lock.unlock();
      QMetaObject::invokeMethod(this, [this] { takeFrame(); }, Qt::QueuedConnection);
    }
  }

  bool draw(Buffer& b, QSize size, qreal dpr) {
    const size_t stride = (static_cast<size_t>(size.width()) * 4 + 63) & ~static_cast<size_t>(63);
    const size_t bytes = stride * static_cast<size_t>(size.height());
    if (bytes != b.bytes) {
      std::free(b.data);
      b.data = std::aligned_alloc(64, bytes);
      b.bytes = b.data ? bytes : 0;
      if (!b.data) return false;
    }
    b.stride = stride;
    b.size = size;
    b.dpr = dpr;
    int wh[2] = {size.width(), size.height()};
    size_t strideArg = stride;
    char format[] = "bgr0";  // QImage::Format_RGB32 on a little-endian machine
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, wh},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &strideArg},
                                 {MPV_RENDER_PARAM_SW_POINTER, b.data},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    return mpv_render_context_render(ctx_, params) >= 0;
  }

  // The UI thread: the newest picture is shown, without a copy.
  void takeFrame() {
    bool newFrame = false;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (ready_ < 0) return;
      shown_ = std::exchange(ready_, -1);
      Buffer& b = buffers_[shown_];
      newFrame = std::exchange(b.newFrame, false);
      image_ = QImage(static_cast<const uchar*>(b.data), b.size.width(), b.size.height(),
                      static_cast<qsizetype>(b.stride), QImage::Format_RGB32);
      image_.setDevicePixelRatio(b.dpr);
    }
    update();
    if (newFrame && controller_) controller_->reportFrame();
  }

  QPointer<VideoController> controller_;
  mpv_render_context* ctx_ = nullptr;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable wake_;
  // Guarded by m_: what the render thread is asked for, and which buffer is where.
  bool stop_ = false;
  bool changed_ = false;
  bool redraw_ = false;
  QSize wanted_;
  qreal dpr_ = 1;
  int shown_ = -1;
  int ready_ = -1;
  // A buffer is written by the render thread only while it is neither shown nor ready.
  Buffer buffers_[3];
  QImage image_;
};

// Paints the engine's pictures from an image that a subclass renders each new frame into:
// the window around stays composed the plain way, whatever renders the frames.
class ImageSurface : public QWidget {
 public:
  ImageSurface(VideoController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  ~ImageSurface() override { std::free(buffer_); }

  QImage frame() const { return image_.copy(); }

 protected:
  // Renders the engine's current picture, `size` pixels, into `pixels` (`stride` bytes a
  // row, 64-byte aligned); the format it wrote.
  virtual std::optional<QImage::Format> renderInto(QSize size, void* pixels, size_t stride) = 0;
  virtual bool ready() const = 0;

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (image_.isNull()) {
      p.fillRect(rect(), controller_ ? controller_->configuration().fill : QColor(Qt::black));
      return;
    }
    p.drawImage(rect(), image_);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (hasFrame_) render();
  }

  // A new frame was reported by the engine's render context.
  void takeFrame() {
    hasFrame_ = true;
    // Frames are taken even while hidden: libmpv holds playback back otherwise.
    if (render() && controller_) controller_->reportFrame();
  }

  QPointer<VideoController> controller_;

 private:
  bool render() {
    if (!ready()) return false;
    const qreal dpr = devicePixelRatioF();
    const QSize size(std::max(64, static_cast<int>(width() * dpr)), std::max(36, static_cast<int>(height() * dpr)));
    const size_t stride = (static_cast<size_t>(size.width()) * 4 + 63) & ~static_cast<size_t>(63);
    const size_t bytes = stride * static_cast<size_t>(size.height());
    if (bytes != bufferBytes_) {
      image_ = QImage();
      std::free(buffer_);
      buffer_ = std::aligned_alloc(64, bytes);
      bufferBytes_ = buffer_ ? bytes : 0;
      if (!buffer_) return false;
    }
    const std::optional<QImage::Format> format = renderInto(size, buffer_, stride);
    if (!format) return false;
    image_ = QImage(static_cast<const uchar*>(buffer_), size.width(), size.height(), static_cast<qsizetype>(stride),
                    *format);
    image_.setDevicePixelRatio(dpr);
    update();
    return true;
  }

  void* buffer_ = nullptr;
  size_t bufferBytes_ = 0;
  QImage image_;
  bool hasFrame_ = false;
};

// Renders with libmpv's OpenGL renderer into a framebuffer of its own, off screen, and
// reads the picture back. A widget that drew through OpenGL itself would have the whole
// window composed through OpenGL (every frame, video or not, copied whole), and adding one
// to a window already shown recreates its native window: a visible flash.
class GlSurface : public ImageSurface {
 public:
  GlSurface(VideoController* controller, QWidget* parent) : ImageSurface(controller, parent) {
    // Made now, while the engine starts and the page's first answers travel: neither the
    // engine's start nor the open waits for it later.
    const bool made = gl_.create();
    surface_.setFormat(gl_.format());
    surface_.create();
    if (!made || !surface_.isValid() || !gl_.makeCurrent(&surface_)) {
      print(QStringLiteral("The video view could not start OpenGL"));
    } else {
      glReady_ = true;
      gl_.doneCurrent();
      if (tracing()) trace(QStringLiteral("video view: OpenGL ready"));
    }
    setProperty("openGlReady", glReady_);
    VideoPlayer* player = controller->player();
    if (!player) return;
    connect(player, &VideoPlayer::aboutToRelease, this, [this] { freeContext(); });
    // Bound before anything the player is asked to open reaches the engine: without a
    // render context the engine's video output fails for good.
    detail::whenStarted(*player, this, [this](mpv_handle* h) { createContext(h); });
  }
  ~GlSurface() override {
    freeContext();
    if (fbo_ && gl_.makeCurrent(&surface_)) {
      fbo_.reset();
      gl_.doneCurrent();
    }
  }

 protected:
  bool ready() const override { return ctx_; }

  std::optional<QImage::Format> renderInto(QSize size, void* pixels, size_t stride) override {
    if (!gl_.makeCurrent(&surface_)) return std::nullopt;
    if (!fbo_ || fbo_->size() != size) {
      fbo_.reset();
      fbo_ = std::make_unique<QOpenGLFramebufferObject>(size);
    }
    mpv_opengl_fbo target{static_cast<int>(fbo_->handle()), size.width(), size.height(), 0};
    // Not flipped: read back bottom row first, a framebuffer's rows come out top first.
    int flip = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(ctx_, params) < 0) return std::nullopt;
    QOpenGLFunctions* f = gl_.functions();
    fbo_->bind();
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(stride / 4));
    // Desktop OpenGL hands the bytes over in the order of QImage::Format_RGB32 (no swizzle).
    const bool bgra = !gl_.isOpenGLES();
    f->glReadPixels(0, 0, size.width(), size.height(), bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    fbo_->release();
    return bgra ? QImage::Format_RGB32 : QImage::Format_RGBX8888;
  }

 private:
  void createContext(mpv_handle* h) {
    if (!glReady_ || ctx_ || !gl_.makeCurrent(&surface_)) return;
    mpv_opengl_init_params init{[](void*, const char* name) -> void* {
                                  QOpenGLContext* c = QOpenGLContext::currentContext();
                                  return c ? reinterpret_cast<void*>(c->getProcAddress(name)) : nullptr;
                                },
                                nullptr};
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    const int rc = mpv_render_context_create(&ctx_, h, params);
    if (rc < 0) {
      print(QStringLiteral("The video view could not start OpenGL: ") + QString::fromUtf8(mpv_error_string(rc)));
      ctx_ = nullptr;
      return;
    }
    if (tracing()) trace(QStringLiteral("video view: render context made"));
    mpv_render_context_set_update_callback(
        ctx_,
        [](void* self) {
          QMetaObject::invokeMethod(static_cast<GlSurface*>(self), &GlSurface::onUpdate, Qt::QueuedConnection);
        },
        this);
  }

  void onUpdate() {
    if (!ctx_ || !gl_.makeCurrent(&surface_)) return;
    if (mpv_render_context_update(ctx_) & MPV_RENDER_UPDATE_FRAME) takeFrame();
  }

  void freeContext() {
    if (!ctx_) return;
    // The renderer frees its OpenGL objects: its context must be current.
    gl_.makeCurrent(&surface_);
    mpv_render_context_set_update_callback(ctx_, nullptr, nullptr);
    mpv_render_context_free(ctx_);
    ctx_ = nullptr;
    gl_.doneCurrent();
  }

  QOpenGLContext gl_;
  QOffscreenSurface surface_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
  mpv_render_context* ctx_ = nullptr;
  bool glReady_ = false;
};

bool glUsable() {
  static const bool usable = [] {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    finishOpenGlPreload();
    QOpenGLContext ctx;
    if (!ctx.create()) return false;
    QOffscreenSurface surface;
    surface.setFormat(ctx.format());
    surface.create();
    return surface.isValid() && ctx.makeCurrent(&surface);
  }();
  return usable;
}

}  // namespace

VideoController::VideoController(VideoPlayer* player, VideoControllerConfiguration config, QObject* parent)
    : QObject(parent), player_(player), config_(config) {
  if (!player) return;
  if (config_.wakelock) {
    connect(player, &VideoPlayer::playingChanged, this, [](bool playing) {
      if (playing) WakeLock::enable();
    });
  }
  if (config_.pauseInBackground) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if ((s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended) && player_) player_->pause();
    });
  }
  detail::setEngineProperty(*player, prop::kKeepAspect, config_.fit == VideoFit::Fill ? "no" : "yes");
  detail::setEngineProperty(*player, prop::kPanScan, config_.fit == VideoFit::Cover ? "1.0" : "0.0");
  detail::setEngineProperty(*player, prop::kBackground, config_.fill.name(QColor::HexRgb).toUtf8());
}

void VideoController::reportFrame() {
  ++frames_;
  if (frames_ == 1 && tracing()) trace(QStringLiteral("video view: first frame rendered"));
  emit frameRendered(frames_);
}

VideoView::Backend VideoView::preferredBackend() {
  const QByteArray forced = qgetenv("VIREO_VIDEO_RENDERER");
  if (forced == "sw") return Backend::Software;
  if (forced == "gl") return Backend::OpenGL;
  return glUsable() ? Backend::OpenGL : Backend::Software;
}

VideoView::VideoView(VideoController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller), backend_(preferredBackend()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (VideoPlayer* player = controller ? controller->player() : nullptr)
    detail::setEngineProperty(*player, prop::kHardwareDecoding,
                              hwdecFor(backend_, controller->configuration().enableHardwareAcceleration));
  if (backend_ == Backend::OpenGL && controller)
    surface_ = new GlSurface(controller, this);
  else if (controller)
    surface_ = new SoftwareSurface(controller, this);
  else
    surface_ = new QWidget(this);
  surface_->setObjectName(QStringLiteral("videoSurface"));
  surface_->setGeometry(rect());
}

void VideoView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), controller_ ? controller_->configuration().fill : QColor(Qt::black));
}

VideoView::~VideoView() = default;

void VideoView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The window may have changed since the last show.
  if (watchedWindow_ == window()) return;
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = window();
  watchedWindow_->installEventFilter(this);
}

bool VideoView::eventFilter(QObject* o, QEvent* e) {
  // A minimised or hidden window is the application gone to the background; a window
  // hidden only while a flag change re-creates it (full screen) is not.
  if (o == watchedWindow_ && controller_ && controller_->configuration().pauseInBackground) {
    const bool minimised = e->type() == QEvent::WindowStateChange && watchedWindow_->isMinimized();
    const bool hidden = e->type() == QEvent::Hide && !WindowManager::isRecreatingWindow();
    if (minimised || hidden)
      if (VideoPlayer* p = controller_->player()) p->pause();
  }
  return QWidget::eventFilter(o, e);
}

void VideoView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (surface_) surface_->setGeometry(rect());
}

QImage VideoView::currentFrame() const {
  if (auto* sw = dynamic_cast<SoftwareSurface*>(surface_)) return sw->frame();
  if (auto* gl = dynamic_cast<GlSurface*>(surface_)) return gl->frame();
  return {};
}

}  // namespace vireo
