#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine_properties.h"
#include "gl_preload.h"
#include "mpv_runtime.h"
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

std::mutex& gateMutex() {
  static std::mutex m;
  return m;
}
std::function<void()>& renderGate() {
  static std::function<void()> g;
  return g;
}
std::atomic<bool> gFailOpenGl{false};

class RenderedSurface;

// libmpv's software render context: made on any thread.
mpv_render_context* makeSoftwareContext(mpv_handle* h) {
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpv_render_context* ctx = nullptr;
  const int rc = mpv_render_context_create(&ctx, h, params);
  if (rc >= 0) return ctx;
  print(QStringLiteral("The video view could not start: ") + QString::fromUtf8(mpv_error_string(rc)));
  return nullptr;
}

// A hold on a player's commands is let go of on the UI thread, the player's.
void letGo(std::shared_ptr<void> hold) {
  if (hold) QMetaObject::invokeMethod(qApp, [h = std::move(hold)]() mutable { h.reset(); }, Qt::QueuedConnection);
}

// Draws the engine's pictures on a thread of its own into three buffers (one shown, one
// ready, one being drawn): the renderer scales and converts every frame and then waits
// for the frame's time, and the UI thread only paints the newest picture. Shared by the
// view, which paints from the buffers, and the engine's destroy job, which stops the
// thread (its last act frees the render context): neither the release nor the view's
// end waits on libmpv, and the view may go before or after that job.
class RenderState {
 public:
  // What draws, on the render thread only.
  class Target {
   public:
    virtual ~Target() = default;
    // Before an engine is bound; false when it cannot draw.
    virtual bool prepare() { return true; }
    virtual mpv_render_context* makeContext(mpv_handle* h) = 0;
    // The engine's decoding that suits this target.
    virtual bool softwarePictures() const = 0;
    // Ahead of the first picture: makes what drawing `size` pixels needs, so that the
    // first frame pays for none of it. True when something was made.
    virtual bool reserve(QSize) { return false; }
    // Renders the current picture, `size` pixels, into `pixels` (`stride` bytes a row,
    // 64-byte aligned); the format it wrote.
    virtual std::optional<QImage::Format> draw(mpv_render_context* ctx, QSize size, void* pixels, size_t stride) = 0;
  };

  // `fallback`: what draws when `target` cannot. `hwdec`: set, the render thread chooses
  // the engine's decoding for the target it ends up with (whether hardware decoding is
  // allowed at all).
  RenderState(std::unique_ptr<Target> target, std::unique_ptr<Target> fallback, std::optional<bool> hwdec)
      : target_(std::move(target)), fallback_(std::move(fallback)), hwdec_(hwdec) {}
  ~RenderState() {
    finish();
    for (Buffer& b : buffers_) std::free(b.data);
  }

  // UI thread, once.
  void start(const std::shared_ptr<RenderState>& self, RenderedSurface* view, QSize wanted, qreal dpr) {
    {
      std::lock_guard<std::mutex> lock(m_);
      view_ = view;
      wanted_ = wanted;
      dpr_ = dpr;
    }
    thread_ = std::thread([this] { run(); });
    endWithApplication(self);
  }
  bool started() const { return thread_.joinable(); }

  // UI thread, once: started with no view, for the engine a spare starts; a view adopts it.
  void startAhead(const std::shared_ptr<RenderState>& self) {
    {
      std::lock_guard<std::mutex> lock(m_);
      ahead_ = true;
      // Frames drawn before a view comes (an open asked before it) need some size.
      wanted_ = QSize(64, 36);
    }
    thread_ = std::thread([this] { run(); });
    endWithApplication(self);
  }

  // UI thread: the view that shows what a state started ahead draws, from now on. Whether
  // the render thread's own target could be prepared; none while it is still being
  // prepared (the render thread then tells the view).
  std::optional<bool> adopt(RenderedSurface* view, QSize wanted, qreal dpr);
  // Any thread: whether the render thread's own target was prepared (none yet).
  std::optional<bool> preparedYet() {
    std::lock_guard<std::mutex> lock(m_);
    return prepared_;
  }

  // The engine's start thread: the engine to draw, bound before it is handed over; returns
  // once the render context is made (or could not be). False when the view has gone or
  // an engine is bound already; true: the engine's end must finish this state.
  bool attach(mpv_handle* h) {
    // A view in software only (no decoding to choose) has its context made right here,
    // with no trip to the render thread.
    mpv_render_context* made = nullptr;
    if (!hwdec_) {
      if (!open()) return false;
      made = makeSoftwareContext(h);
    }
    std::unique_lock<std::mutex> lock(m_);
    if (stop_ || (!view_ && !ahead_) || handle_) {
      lock.unlock();
      if (made) mpv_render_context_free(made);
      return false;
    }
    handle_ = h;
    given_ = made;
    attached_ = true;
    changed_ = true;
    wake_.notify_one();
    if (!made) settledCv_.wait(lock, [this] { return settled_ || stop_; });
    return true;
  }
  // attach() as the engine's start thread runs it (detail::attachOnStart): what it returns
  // ends the state with the engine.
  static std::function<std::function<void()>(mpv_handle*)> binding(const std::shared_ptr<RenderState>& state) {
    return [state](mpv_handle* h) -> std::function<void()> {
      if (!state->attach(h)) return {};
      return [state] { state->finish(); };
    };
  }
  bool open() {
    std::lock_guard<std::mutex> lock(m_);
    return !stop_ && view_ && !handle_;
  }
  bool attached() {
    std::lock_guard<std::mutex> lock(m_);
    return attached_;
  }

  // UI thread: the engine to draw. `made`: a context made already, else the render thread
  // makes one; `hold` keeps the player's commands back until it has.
  void bind(mpv_handle* h, mpv_render_context* made, std::shared_ptr<void> hold) {
    std::lock_guard<std::mutex> lock(m_);
    handle_ = h;
    given_ = made;
    hold_ = std::move(hold);
    changed_ = true;
    wake_.notify_one();
  }

  void resize(QSize wanted, qreal dpr) {
    std::lock_guard<std::mutex> lock(m_);
    wanted_ = wanted;
    dpr_ = dpr;
    // The frame on screen is drawn again at the new size.
    redraw_ = true;
    // No picture yet: what the first needs is made at the new size, not with it.
    if (ready_ < 0 && shown_ < 0) reserveDue_ = true;
    wake_.notify_one();
  }

  // UI thread: the view has gone, nothing is posted to it any more.
  void detach() {
    std::lock_guard<std::mutex> lock(m_);
    view_ = nullptr;
  }

  // Any thread but the UI thread (save at the application's end): waits for the frame
  // being drawn.
  void finish() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      wake_.notify_one();
      settledCv_.notify_all();
    }
    std::lock_guard<std::mutex> lock(joining_);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

  // UI thread: the newest picture, without a copy; false when none is ready.
  bool take(QImage& image, bool& newFrame) {
    std::lock_guard<std::mutex> lock(m_);
    if (ready_ < 0) return false;
    shown_ = std::exchange(ready_, -1);
    Buffer& b = buffers_[shown_];
    newFrame = std::exchange(b.newFrame, false);
    image = QImage(static_cast<const uchar*>(b.data), b.size.width(), b.size.height(),
                   static_cast<qsizetype>(b.stride), b.format);
    image.setDevicePixelRatio(b.dpr);
    return true;
  }

 private:
  struct Buffer {
    void* data = nullptr;
    size_t bytes = 0;
    size_t stride = 0;
    QSize size;
    qreal dpr = 1;
    QImage::Format format = QImage::Format_RGB32;
    bool newFrame = false;
    // Holds `size` pixels at 4 bytes each, rows 64-byte aligned; false when out of memory.
    bool fit(QSize size);
  };

  // Posts `call` to the view while there is one (under m_).
  template <class F>
  void postToView(F call) {
    if (view_) QMetaObject::invokeMethod(view_, [v = view_, call] { call(v); }, Qt::QueuedConnection);
  }

  // What the render threads still running when the application goes make or post needs
  // it (OpenGL objects, the player's hold): they end first.
  static void endWithApplication(const std::shared_ptr<RenderState>& state) {
    static std::mutex m;
    static std::vector<std::weak_ptr<RenderState>> live;
    static bool registered = false;
    std::lock_guard<std::mutex> lock(m);
    std::erase_if(live, [](const std::weak_ptr<RenderState>& w) { return w.expired(); });
    if (!registered) {
      registered = true;
      qAddPostRoutine([] {
        std::vector<std::weak_ptr<RenderState>> ending;
        {
          std::lock_guard<std::mutex> lock(m);
          ending.swap(live);
          registered = false;
        }
        for (auto& w : ending)
          if (auto s = w.lock()) s->finish();
      });
    }
    live.push_back(state);
  }

  void run();
  void reserve();
  bool draw(mpv_render_context* ctx, Buffer& b, QSize size, qreal dpr);

  std::unique_ptr<Target> target_;
  std::unique_ptr<Target> fallback_;
  const std::optional<bool> hwdec_;
  std::thread thread_;
  std::mutex joining_;  // the engine's job and the application's end may both finish
  std::mutex m_;
  std::condition_variable wake_;
  std::condition_variable settledCv_;  // the start thread waits there for the render context
  // Guarded by m_: what the render thread is asked for, and which buffer is where.
  RenderedSurface* view_ = nullptr;
  mpv_handle* handle_ = nullptr;
  mpv_render_context* given_ = nullptr;
  std::shared_ptr<void> hold_;
  bool stop_ = false;
  bool ahead_ = false;  // started before its view, for a spare engine
  std::optional<bool> prepared_;  // whether the target's own drawing could be prepared
  bool reserveDue_ = false;  // a view came after the render context was made
  bool attached_ = false;
  bool settled_ = false;  // the render context is made, or could not be
  bool changed_ = false;
  bool redraw_ = false;
  QSize wanted_;
  qreal dpr_ = 1;
  int shown_ = -1;
  int ready_ = -1;
  // A buffer is written by the render thread only while it is neither shown nor ready.
  Buffer buffers_[3];
};

// The rendering made ahead for the next OpenGL view whose engine comes with none, and
// whether one is wanted (UI thread only).
struct OpenGlAhead {
  std::shared_ptr<RenderState> state;
  bool wanted = false;
};
OpenGlAhead& openGlAhead() {
  static OpenGlAhead a;
  return a;
}
void makeOpenGlAhead();

// Paints the pictures a RenderState draws: the window around stays composed the plain
// way, whatever renders the frames.
class RenderedSurface : public QWidget {
 public:
  // `fallback`: what draws when `target` cannot.
  RenderedSurface(VideoController* controller, QWidget* parent, std::unique_ptr<RenderState::Target> target,
                  std::unique_ptr<RenderState::Target> fallback, bool openGl)
      : QWidget(parent), controller_(controller), openGl_(openGl) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    VideoPlayer* player = controller->player();
    const std::optional<bool> hwdec =
        openGl ? std::optional<bool>(controller->configuration().enableHardwareAcceleration) : std::nullopt;
    if (!player || !detail::viewMadeAhead(*player)) {
      startOwn(player, std::move(target), std::move(fallback), hwdec);
      return;
    }
    // A spare engine came with its rendering made and bound: taken as the engine is (at
    // once when it is up), and nothing waits for a render thread. Else one of its own.
    QPointer<VideoPlayer> p(player);
    auto own = std::make_shared<std::pair<std::unique_ptr<RenderState::Target>, std::unique_ptr<RenderState::Target>>>(
        std::move(target), std::move(fallback));
    detail::whenStarted(*player, this, [this, p, own, hwdec](mpv_handle* h) {
      if (!p) return;
      if (std::shared_ptr<void> ahead = detail::takeViewMadeAhead(*p)) {
        adopt(std::static_pointer_cast<RenderState>(std::move(ahead)), *p);
        return;
      }
      startOwn(p, std::move(own->first), std::move(own->second), hwdec, h);
    });
  }
  ~RenderedSurface() override {
    // The next player opened without a spare engine finds one made ahead again, made
    // once this one's page has gone.
    if (tookAhead_ && qApp) QTimer::singleShot(1000, qApp, [] { makeOpenGlAhead(); });
    if (!state_) return;
    state_->detach();
    image_ = QImage();
    // Bound: the engine's destroy job ends the thread; else a job of its own.
    if (!bound_ && state_->started()) runtime::runOnWorker([s = state_] { s->finish(); });
  }

  QImage frame() const { return image_.copy(); }

  // The render thread's own target could (not) be prepared.
  void prepared(bool ok) {
    if (openGl_) setProperty("openGlReady", ok);
  }
  // The render thread made what frames of `size` pixels are drawn into.
  void reserved(QSize size) { setProperty("frameTargetSize", size); }

  // The UI thread: the newest picture is shown, without a copy.
  void takeFrame() {
    bool newFrame = false;
    if (!state_->take(image_, newFrame)) return;
    update();
    if (newFrame && controller_) controller_->reportFrame();
  }

 protected:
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
    if (state_) state_->resize(pixelSize(), devicePixelRatioF());
  }

 private:
  // `up`: the player's engine, up already (in the turn it came): bound at once, ahead of
  // what it was asked meanwhile.
  void startOwn(VideoPlayer* player, std::unique_ptr<RenderState::Target> target,
                std::unique_ptr<RenderState::Target> fallback, std::optional<bool> hwdec, mpv_handle* up = nullptr) {
    if (player && openGl_ && hwdec == std::optional<bool>(true) && openGlAhead().state) {
      // Its OpenGL context was made while a screen was up: the engine's render context
      // is made as soon as the engine is.
      state_ = std::exchange(openGlAhead().state, nullptr);
      tookAhead_ = true;
      if (const std::optional<bool> own = state_->adopt(this, pixelSize(), devicePixelRatioF())) prepared(*own);
    } else {
      state_ = std::make_shared<RenderState>(std::move(target), std::move(fallback), hwdec);
      if (!player) return;
      state_->start(state_, this, pixelSize(), devicePixelRatioF());
    }
    if (up) {
      bindUp(*player, up);
      return;
    }
    // Bound before anything the player is asked to open reaches the engine: without a
    // render context the engine's video output fails for good. On the engine's start
    // thread while it starts; else (an engine up already) as the UI thread takes it.
    detail::attachOnStart(*player, RenderState::binding(state_));
    QPointer<VideoPlayer> p(player);
    detail::whenStarted(*player, this, [this, p](mpv_handle* h) {
      if (!p) return;
      if (state_->attached()) {
        bound_ = true;
        return;
      }
      bindUp(*p, h);
    });
  }
  void bindUp(VideoPlayer& player, mpv_handle* h) {
    mpv_render_context* made = openGl_ ? nullptr : detail::takeSoftwareRenderContext(player);
    state_->bind(h, made, made ? nullptr : detail::holdCommands(player));
    bound_ = true;
    detail::destroyWithEngine(player, [s = state_] { s->finish(); });
  }

  // The state made ahead goes with the engine (its destroy job ends it), as one attached.
  void adopt(std::shared_ptr<RenderState> state, VideoPlayer& player) {
    state_ = std::move(state);
    bound_ = true;
    // Attached, so prepared.
    prepared(state_->adopt(this, pixelSize(), devicePixelRatioF()).value_or(false));
    // Made ahead with hardware decoding allowed; this view's configuration may forbid it
    // (set before the open, which goes out after it).
    if (controller_ && !controller_->configuration().enableHardwareAcceleration)
      detail::setEngineProperty(player, prop::kHardwareDecoding, "no");
  }

  QSize pixelSize() const {
    const qreal dpr = devicePixelRatioF();
    return {std::max(64, static_cast<int>(width() * dpr)), std::max(36, static_cast<int>(height() * dpr))};
  }

  QPointer<VideoController> controller_;
  std::shared_ptr<RenderState> state_;  // null until a state made ahead is taken
  QImage image_;  // refers to a buffer of state_: goes first
  bool openGl_ = false;
  bool bound_ = false;
  bool tookAhead_ = false;
};

// The render thread: the only one that calls into the render context.
void RenderState::run() {
  bool prepared = target_->prepare();
  const bool own = prepared;
  if (!prepared && fallback_) {
    target_ = std::move(fallback_);
    prepared = target_->prepare();
  }
  fallback_.reset();
  {
    std::lock_guard<std::mutex> lock(m_);
    prepared_ = own;
    postToView([own](RenderedSurface* v) { v->prepared(own); });
  }
  mpv_render_context* ctx = nullptr;
  bool hasFrame = false;
  bool hasDrawn = false;
  for (;;) {
    std::unique_lock<std::mutex> lock(m_);
    wake_.wait(lock, [this] { return stop_ || ((changed_ || redraw_ || reserveDue_) && handle_); });
    if (stop_) break;
    if (!ctx && handle_) {
      ctx = std::exchange(given_, nullptr);
      mpv_handle* h = handle_;
      std::shared_ptr<void> hold = std::move(hold_);
      lock.unlock();
      // Before the context, and so before anything opens: drawn in software (the view's
      // own choice or its fallback), the decoded pictures come back to memory.
      if (hwdec_ && prepared)
        mpv_set_property_string(h, prop::kHardwareDecoding,
                                hwdecFor(target_->softwarePictures() ? VideoView::Backend::Software
                                                                     : VideoView::Backend::OpenGL,
                                         *hwdec_));
      if (!ctx && prepared) {
        ctx = target_->makeContext(h);
        if (ctx && tracing()) trace(QStringLiteral("video view: render context made"));
      }
      lock.lock();
      settled_ = true;
      settledCv_.notify_all();
      lock.unlock();
      if (ctx) {
        mpv_render_context_set_update_callback(
            ctx,
            [](void* self) {
              // libmpv's thread: only wake the render thread.
              auto* s = static_cast<RenderState*>(self);
              std::lock_guard<std::mutex> lock(s->m_);
              s->changed_ = true;
              s->wake_.notify_one();
            },
            this);
      }
      letGo(std::move(hold));
      if (!ctx) {
        lock.lock();
        wake_.wait(lock, [this] { return stop_; });
        break;
      }
      // Made for a spare before any view: what frames need is made once one comes.
      lock.lock();
      const bool viewThere = view_ != nullptr;
      if (viewThere) reserveDue_ = false;
      lock.unlock();
      if (viewThere) reserve();
      continue;
    }
    if (std::exchange(reserveDue_, false)) {
      lock.unlock();
      reserve();
      continue;
    }
    const bool changed = std::exchange(changed_, false);
    const bool redraw = std::exchange(redraw_, false);
    const QSize size = wanted_;
    const qreal dpr = dpr_;
    int slot = 0;
    while (slot == shown_ || slot == ready_) ++slot;
    lock.unlock();

    bool newFrame = false;
    if (changed) newFrame = (mpv_render_context_update(ctx) & MPV_RENDER_UPDATE_FRAME) != 0;
    hasFrame = hasFrame || newFrame;
    // Frames are taken even while hidden: libmpv holds playback back otherwise.
    if (!newFrame && !(redraw && hasFrame)) continue;
    Buffer& b = buffers_[slot];
    if (!draw(ctx, b, size, dpr)) continue;
    if (newFrame && !std::exchange(hasDrawn, true) && tracing()) trace(QStringLiteral("video view: first frame drawn"));
    b.newFrame = newFrame;

    lock.lock();
    if (ready_ >= 0) b.newFrame = b.newFrame || buffers_[ready_].newFrame;
    ready_ = slot;
    postToView([](RenderedSurface* v) { v->takeFrame(); });
  }
  if (ctx) {
    mpv_render_context_set_update_callback(ctx, nullptr, nullptr);
    mpv_render_context_free(ctx);
  }
  // A context made and not taken (the engine went before the thread got to it).
  std::unique_lock<std::mutex> lock(m_);
  if (mpv_render_context* left = std::exchange(given_, nullptr)) mpv_render_context_free(left);
  std::shared_ptr<void> hold = std::move(hold_);
  lock.unlock();
  letGo(std::move(hold));
  target_.reset();
}

std::optional<bool> RenderState::adopt(RenderedSurface* view, QSize wanted, qreal dpr) {
  std::lock_guard<std::mutex> lock(m_);
  view_ = view;
  wanted_ = wanted;
  dpr_ = dpr;
  reserveDue_ = true;
  redraw_ = true;
  wake_.notify_one();
  // Drawn before the view came (an open asked before it).
  if (ready_ >= 0) postToView([](RenderedSurface* v) { v->takeFrame(); });
  return prepared_;
}

bool RenderState::Buffer::fit(QSize size) {
  stride = (static_cast<size_t>(size.width()) * 4 + 63) & ~static_cast<size_t>(63);
  const size_t wanted = stride * static_cast<size_t>(size.height());
  if (wanted == bytes) return true;
  std::free(data);
  data = std::aligned_alloc(64, wanted);
  bytes = data ? wanted : 0;
  return data != nullptr;
}

void RenderState::reserve() {
  QSize size;
  {
    std::lock_guard<std::mutex> lock(m_);
    size = wanted_;
  }
  const bool made = target_->reserve(size);
  // The buffer the first frame goes to (none is shown or ready yet), its pages touched:
  // a read-back into fresh memory faults them in one by one.
  Buffer& first = buffers_[0];
  if (first.fit(size)) std::memset(first.data, 0, first.bytes);
  if (tracing()) trace(QStringLiteral("video view: ready for the first frame"));
  std::lock_guard<std::mutex> lock(m_);
  if (made) postToView([size](RenderedSurface* v) { v->reserved(size); });
}

bool RenderState::draw(mpv_render_context* ctx, Buffer& b, QSize size, qreal dpr) {
  if (!b.fit(size)) return false;
  b.size = size;
  b.dpr = dpr;
  std::function<void()> gate;
  {
    std::lock_guard<std::mutex> lock(gateMutex());
    gate = renderGate();
  }
  if (gate) gate();
  const std::optional<QImage::Format> format = target_->draw(ctx, size, b.data, b.stride);
  if (format) b.format = *format;
  return format.has_value();
}

// libmpv's software renderer.
class SoftwareTarget : public RenderState::Target {
 public:
  bool softwarePictures() const override { return true; }
  mpv_render_context* makeContext(mpv_handle* h) override { return makeSoftwareContext(h); }
  std::optional<QImage::Format> draw(mpv_render_context* ctx, QSize size, void* pixels, size_t stride) override {
    int wh[2] = {size.width(), size.height()};
    size_t strideArg = stride;
    char format[] = "bgr0";  // QImage::Format_RGB32 on a little-endian machine
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, wh},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &strideArg},
                                 {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(ctx, params) < 0) return std::nullopt;
    return QImage::Format_RGB32;
  }
};
// libmpv's OpenGL renderer, into a framebuffer of its own off screen, read back. A widget
// that drew through OpenGL itself would have the whole window composed through OpenGL
// (every frame, video or not, copied whole), and adding one to a window already shown
// recreates its native window: a visible flash. The context is the render thread's own,
// current there from start to end.
class GlTarget : public RenderState::Target {
 public:
  bool softwarePictures() const override { return false; }
  ~GlTarget() override {
    dropFramebuffer();
    if (gl_) gl_->doneCurrent();
    gl_.reset();
    surface_.reset();
  }

  // Everything of OpenGL is made here, off the UI thread: the process's first context loads
  // the driver (tens of milliseconds, over a second on a loaded machine). The surface is a
  // buffer of the display server's on the platforms that draw through OpenGL here.
  bool prepare() override {
    awaitOpenGlPreload();
    surface_ = std::make_unique<QOffscreenSurface>();
    surface_->setFormat(QSurfaceFormat::defaultFormat());
    surface_->create();
    gl_ = std::make_unique<QOpenGLContext>();
    gl_->setFormat(surface_->format());
    if (gFailOpenGl || !surface_->isValid() || !gl_->create() || !gl_->makeCurrent(surface_.get())) {
      print(QStringLiteral("The video view could not start OpenGL: it draws in software"));
      return false;
    }
    if (tracing()) trace(QStringLiteral("video view: OpenGL ready"));
    return true;
  }

  mpv_render_context* makeContext(mpv_handle* h) override {
    mpv_opengl_init_params init{[](void*, const char* name) -> void* {
                                  QOpenGLContext* c = QOpenGLContext::currentContext();
                                  return c ? reinterpret_cast<void*>(c->getProcAddress(name)) : nullptr;
                                },
                                nullptr};
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context* ctx = nullptr;
    const int rc = mpv_render_context_create(&ctx, h, params);
    if (rc < 0) {
      print(QStringLiteral("The video view could not start OpenGL: ") + QString::fromUtf8(mpv_error_string(rc)));
      return nullptr;
    }
    return ctx;
  }

  bool reserve(QSize size) override { return fboSize_ == size || makeFramebuffer(size); }

  std::optional<QImage::Format> draw(mpv_render_context* ctx, QSize size, void* pixels, size_t stride) override {
    if (fboSize_ != size && !makeFramebuffer(size)) return std::nullopt;
    mpv_opengl_fbo target{static_cast<int>(fbo_), size.width(), size.height(), 0};
    // Not flipped: read back bottom row first, a framebuffer's rows come out top first.
    int flip = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(ctx, params) < 0) return std::nullopt;
    QOpenGLFunctions* f = gl_->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(stride / 4));
    // Desktop OpenGL hands the bytes over in the order of QImage::Format_RGB32 (no swizzle).
    const bool bgra = !gl_->isOpenGLES();
    f->glReadPixels(0, 0, size.width(), size.height(), bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl_->defaultFramebufferObject());
    return bgra ? QImage::Format_RGB32 : QImage::Format_RGBX8888;
  }

 private:
  // The framebuffer frames are drawn into, `size` pixels. Its texture is described in the
  // order the frames are read back in, so that a driver that chooses the storage by it (a
  // software one) reads back with a plain copy, not a conversion of every pixel.
  bool makeFramebuffer(QSize size) {
    dropFramebuffer();
    QOpenGLFunctions* f = gl_->functions();
    const bool bgra = !gl_->isOpenGLES();
    f->glGenTextures(1, &texture_);
    f->glBindTexture(GL_TEXTURE_2D, texture_);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glTexImage2D(GL_TEXTURE_2D, 0, bgra ? GL_RGBA8 : GL_RGBA, size.width(), size.height(), 0,
                    bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glGenFramebuffers(1, &fbo_);
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl_->defaultFramebufferObject());
    if (!complete) {
      dropFramebuffer();
      return false;
    }
    fboSize_ = size;
    return true;
  }
  void dropFramebuffer() {
    if (!gl_ || QOpenGLContext::currentContext() != gl_.get()) return;
    QOpenGLFunctions* f = gl_->functions();
    if (fbo_) f->glDeleteFramebuffers(1, &fbo_);
    if (texture_) f->glDeleteTextures(1, &texture_);
    fbo_ = 0;
    texture_ = 0;
    fboSize_ = {};
  }

  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> gl_;
  GLuint fbo_ = 0;
  GLuint texture_ = 0;
  QSize fboSize_;
};

bool glUsable() {
  static const bool usable = [] {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    // No context is made here: the view's render thread makes the first, and draws in
    // software when it cannot.
    return QOpenGLContext::supportsThreadedOpenGL();
  }();
  return usable;
}

// An OpenGL view's rendering started with no view yet. Its OpenGL context is not the
// process's first: the driver loads on its own worker, which the render thread waits for,
// so that two threads never set it up side by side.
std::shared_ptr<RenderState> startOpenGlAhead() {
  startOpenGlPreload();
  auto s = std::make_shared<RenderState>(std::make_unique<GlTarget>(), std::make_unique<SoftwareTarget>(), true);
  s->startAhead(s);
  return s;
}

void makeOpenGlAhead() {
  OpenGlAhead& a = openGlAhead();
  if (!a.wanted || a.state || !qApp) return;
  a.state = startOpenGlAhead();
}

}  // namespace

namespace detail {
void setRenderGate(std::function<void()> gate) {
  std::lock_guard<std::mutex> lock(gateMutex());
  renderGate() = std::move(gate);
}
void failOpenGlStart(bool fail) { gFailOpenGl = fail; }

void prepareOpenGlViewAhead() {
  if (!qApp || VideoView::preferredBackend() != VideoView::Backend::OpenGL) return;
  openGlAhead().wanted = true;
  makeOpenGlAhead();
}
void dropOpenGlViewAhead() {
  openGlAhead().wanted = false;
  if (std::shared_ptr<RenderState> s = std::exchange(openGlAhead().state, nullptr))
    runtime::runOnWorker([s] { s->finish(); });
}
bool openGlViewAheadKept() { return openGlAhead().state != nullptr; }
bool openGlViewAheadReady() { return openGlAhead().state && openGlAhead().state->preparedYet().value_or(false); }

ViewAhead makeViewAhead() {
  std::shared_ptr<RenderState> s = startOpenGlAhead();
  ViewAhead a;
  a.state = s;
  a.attach = RenderState::binding(s);
  a.finish = [s] { s->finish(); };
  return a;
}
}  // namespace detail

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
  // The OpenGL view's render thread sets it, for it may end up drawing in software.
  if (VideoPlayer* player = controller ? controller->player() : nullptr; player && backend_ == Backend::Software)
    detail::setEngineProperty(*player, prop::kHardwareDecoding,
                              hwdecFor(backend_, controller->configuration().enableHardwareAcceleration));
  if (backend_ == Backend::OpenGL && controller)
    surface_ = new RenderedSurface(controller, this, std::make_unique<GlTarget>(), std::make_unique<SoftwareTarget>(), true);
  else if (controller)
    surface_ = new RenderedSurface(controller, this, std::make_unique<SoftwareTarget>(), nullptr, false);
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
  // A minimised or hidden window is the application gone to the background.
  if (o == watchedWindow_ && controller_ && controller_->configuration().pauseInBackground) {
    const bool minimised = e->type() == QEvent::WindowStateChange && watchedWindow_->isMinimized();
    const bool hidden = e->type() == QEvent::Hide;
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
  if (auto* s = dynamic_cast<RenderedSurface*>(surface_)) return s->frame();
  return {};
}

}  // namespace vireo
