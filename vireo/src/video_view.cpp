#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine_properties.h"
#include "vireo/detail/video_engine.h"
#include "vireo/frames.h"
#include "vireo/platform.h"
#include "vireo/print.h"
#include "vireo/startup.h"
#include "vireo/video.h"

namespace vireo {
namespace {

constexpr int kGlStartLimitMs = 2000;
// How long a window's first paints may wait for the engine's open (below).
constexpr int kOpenPaintHoldMs = 50;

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

// Renders with libmpv's OpenGL renderer into the widget's framebuffer.
class GlSurface : public QOpenGLWidget {
 public:
  GlSurface(VideoController* controller, QWidget* parent) : QOpenGLWidget(parent), controller_(controller) {
    if (VideoPlayer* player = controller->player()) {
      releaseLink_ = connect(player, &VideoPlayer::aboutToRelease, this, [this] {
        freeContext();
        paintHold_.reset();
      });
      // Nothing opens before the engine's render context is bound to this surface.
      hold_ = detail::holdCommands(*player);
    }
  }
  ~GlSurface() override {
    // The base class destroys the context after this destructor: its signal must not
    // reach a surface that is already gone.
    disconnect(contextLink_);
    disconnect(releaseLink_);
    freeContext();
  }

  QImage frame() { return grabFramebuffer(); }
  // The engine goes on without this surface's pictures (it could not start its OpenGL).
  void letGo() { hold_.reset(); }

 protected:
  void initializeGL() override {
    if (tracing()) trace(QStringLiteral("video view: OpenGL ready"));
    VideoPlayer* player = controller_ ? controller_->player() : nullptr;
    if (player && !ctx_) {
      disconnect(contextLink_);
      contextLink_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { freeContext(); });
      if (mpv_handle* h = detail::engineHandle(*player)) {
        createContext(h);
      } else if (!player->isStarted() && !player->isReleased()) {
        // Made ready before the engine is up: bound as it comes, before what it holds
        // goes out.
        connect(player, &VideoPlayer::started, this, [this] { bindOnStart(); }, Qt::SingleShotConnection);
        // The engine's start and the open both land on the UI thread. A first paint of
        // the window through OpenGL takes some twenty milliseconds on a software
        // renderer: begun just before either lands, it would stand before the open. The
        // window waits for the open instead (briefly), and is painted while the engine
        // loads on its own threads.
        paintHold_ = Frames::holdPaints(window(), kOpenPaintHoldMs);
        connect(player, &VideoPlayer::openHanded, this, [this] { paintHold_.reset(); }, Qt::SingleShotConnection);
        return;
      }
    }
    // What was asked of the engine meanwhile goes out now, the pictures bound.
    hold_.reset();
  }

  void bindOnStart() {
    VideoPlayer* player = controller_ ? controller_->player() : nullptr;
    if (!ctx_ && isValid() && player && detail::engineHandle(*player)) {
      makeCurrent();
      createContext(detail::engineHandle(*player));
      doneCurrent();
    }
    hold_.reset();
    // No open is coming from an engine that could not start.
    if (!player || !detail::engineHandle(*player)) paintHold_.reset();
  }

  void paintGL() override {
    if (!ctx_) {
      // A clear, not a painter: the painter's GL engine builds its shaders on first use,
      // some ten milliseconds that would stand before the open.
      const QColor fill = controller_ ? controller_->configuration().fill : QColor(Qt::black);
      QOpenGLFunctions* f = context()->functions();
      f->glClearColor(fill.redF(), fill.greenF(), fill.blueF(), 1.0f);
      f->glClear(GL_COLOR_BUFFER_BIT);
      return;
    }
    const qreal dpr = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * dpr),
                       static_cast<int>(height() * dpr), 0};
    int flip = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(ctx_, params);
    if (newFrame_) {
      newFrame_ = false;
      if (controller_) controller_->reportFrame();
    }
  }

 private:
  void createContext(mpv_handle* h) {
    mpv_opengl_init_params gl{[](void*, const char* name) -> void* {
                                QOpenGLContext* c = QOpenGLContext::currentContext();
                                return c ? reinterpret_cast<void*>(c->getProcAddress(name)) : nullptr;
                              },
                              nullptr};
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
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
    if (!ctx_) return;
    const uint64_t flags = mpv_render_context_update(ctx_);
    if (flags & MPV_RENDER_UPDATE_FRAME) {
      newFrame_ = true;
      update();
    }
  }

  void freeContext() {
    if (!ctx_) return;
    const bool current = context() && isValid();
    if (current) makeCurrent();
    mpv_render_context_set_update_callback(ctx_, nullptr, nullptr);
    mpv_render_context_free(ctx_);
    ctx_ = nullptr;
    if (current) doneCurrent();
  }

  QPointer<VideoController> controller_;
  mpv_render_context* ctx_ = nullptr;
  bool newFrame_ = false;
  QMetaObject::Connection contextLink_;
  QMetaObject::Connection releaseLink_;
  std::shared_ptr<void> hold_;
  std::shared_ptr<void> paintHold_;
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

void VideoView::prepareWindow(QWidget* window) {
  if (!window || window->testAttribute(Qt::WA_WState_Created) || preferredBackend() != Backend::OpenGL) return;
  // A texture-backed child, even hidden and never initialised, makes Qt create the window
  // for OpenGL composition from the start.
  auto* marker = new QOpenGLWidget(window);
  marker->setObjectName(QStringLiteral("videoReadyMarker"));
  marker->setAttribute(Qt::WA_DontShowOnScreen);
  marker->hide();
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
  VideoPlayer* player = controller ? controller->player() : nullptr;
  auto* gl = dynamic_cast<GlSurface*>(surface_);
  if (!gl || !player) return;
  // The surface shows at once: its context and the window's composition through OpenGL
  // are made on the UI thread while the engine starts on its own, and the engine's render
  // context is bound as it comes up, before the open it holds goes out. A surface whose
  // OpenGL does not start soon (a window never shown) does not hold the engine for ever:
  // it plays, without pictures (counted from the engine's start, however slow that is).
  auto limit = [gl] { QTimer::singleShot(kGlStartLimitMs, gl, [gl] { gl->letGo(); }); };
  if (player->isStarted()) limit();
  else connect(player, &VideoPlayer::started, gl, limit, Qt::SingleShotConnection);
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
