#include <mpv/client.h>
#include <mpv/render.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <array>
#include <atomic>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "engine_properties.h"
#include "mpv_runtime.h"
#include "vireo/detail/video_engine.h"
#include "vireo/http.h"
#include "vireo/memory.h"
#include "vireo/print.h"
#include "vireo/startup.h"
#include "vireo/video.h"

namespace vireo {
namespace {

QList<QPair<QString, QString>>& extraOptions() {
  static QList<QPair<QString, QString>> o;
  return o;
}

std::atomic<int> gLiveEngines{0};

void destroyEngineNow(mpv_handle* h) {
  mpv_terminate_destroy(h);
  --gLiveEngines;
  runtime::returnFreedMemory();
}

std::function<void()>& startGate() {
  static std::function<void()> g;
  return g;
}

QString nodeString(const mpv_node& n) {
  return n.format == MPV_FORMAT_STRING ? QString::fromUtf8(n.u.string) : QString();
}

std::optional<int> nodeInt(const mpv_node& n) {
  if (n.format == MPV_FORMAT_INT64) return static_cast<int>(n.u.int64);
  if (n.format == MPV_FORMAT_DOUBLE) return static_cast<int>(n.u.double_);
  return std::nullopt;
}

// One request waiting for the engine: a command reply, or playback restarting after a
// seek. The coroutine that waits is resumed from the event loop, never from inside the
// event handler, so that it may do anything (even release the player).
struct Pending {
  bool done = false;
  int error = 0;
  QString text;
  bool armed = true;  // restart waiters arm when their seek command was accepted
  bool restarted = false;  // an armed restart waiter saw playback restart
  std::shared_ptr<Pending> then;  // armed when this one settles successfully
  std::coroutine_handle<> waiter;

  void finish(int err, const QString& why = {}) {
    if (done) return;
    done = true;
    error = err;
    text = why;
    if (waiter) {
      auto h = waiter;
      waiter = {};
      QTimer::singleShot(0, qApp, [h] { h.resume(); });
    }
  }
};

// Holds no ownership: GCC 12 may end temporaries of a co_await operand at the
// suspension, so the caller keeps the Pending alive in a named local.
struct Awaiter {
  Pending* p;
  bool await_ready() const noexcept { return p->done; }
  void await_suspend(std::coroutine_handle<> h) { p->waiter = h; }
  void await_resume() const noexcept {}
};

// What the start thread and the UI thread share. The start thread hands the engine over
// with a queued call to the player, under the lock, and only while the player has not
// given it up: a player that goes first never hears from it again.
struct Startup {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  bool abandoned = false;
  VideoPlayer* owner = nullptr;
  mpv_handle* handle = nullptr;
  mpv_render_context* sw = nullptr;
  QStringList lines;  // what the engine had to say while it started; the UI thread prints it
  // A view's binding, run on the start thread before the hand-over (its render context
  // made by then), and what it leaves to the engine's end.
  std::function<std::function<void()>(mpv_handle*)> attach;
  bool attachTaken = false;
  std::vector<std::function<void()>> teardowns;
  // A spare's view rendering made ahead (detail::ViewAhead), kept only while bound to the
  // engine: its end is among the teardowns.
  std::shared_ptr<void> viewAhead;
};

mpv_handle* startEngine(QStringList& lines, const PlayerConfiguration& config,
                        const QList<QPair<QString, QString>>& extras, const QByteArray& logLevel) {
  mpv_handle* h = mpv_create();
  if (!h) {
    lines.append(QStringLiteral("The video engine could not be created"));
    return nullptr;
  }
  ++gLiveEngines;
  auto opt = [h, &lines](const char* name, const QByteArray& value) {
    const int rc = mpv_set_option_string(h, name, value.constData());
    if (rc < 0)
      lines.append(QStringLiteral("Video engine option %1=%2 refused: %3")
                         .arg(QString::fromLatin1(name), QString::fromUtf8(value),
                              QString::fromUtf8(mpv_error_string(rc))));
  };
  // Nothing from the user's files or the network decides what the engine runs.
  opt("config", "no");
  opt("load-scripts", "no");
  // Nor the scripts built into it: each starts a script interpreter that holds the core
  // for milliseconds while a player waits to open, for overlays nothing here shows.
  opt("load-stats-overlay", "no");
  opt("load-osd-console", "no");
  opt("load-auto-profiles", "no");
  opt("ytdl", "no");
  opt("terminal", "no");
  opt("input-default-bindings", "no");
  opt("idle", "yes");
  opt("vo", config.vo.toUtf8());
  if (!config.ao.isEmpty()) opt("ao", config.ao.toUtf8());
  // A machine without a sound device still shows the picture.
  opt("audio-fallback-to-null", "yes");
  opt("audio-pitch-correction", config.pitchCorrection ? "yes" : "no");
  opt("sub-ass", config.libass ? "yes" : "no");
  opt("sub-visibility", config.subtitlesVisible ? "yes" : "no");
  opt("keep-open", config.keepOpen ? "yes" : "no");
  opt("demuxer-max-bytes", QByteArray::number(config.demuxerMaxBytes));
  opt("tls-verify", "yes");
  // What a web address leads to stays on the network: entries of a playlist from the
  // network that name local files are refused, and nothing is looked for beside the media.
  opt("load-unsafe-playlists", "no");
  opt("sub-auto", "no");
  opt("audio-file-auto", "no");
  opt("cover-art-auto", "no");
  {
    // The protocols the engine's network layer may open, for the streams it opens (and
    // their redirects) and for those its demuxers open from inside them (playlist
    // segments, keys). A map node keeps the commas of the list inside one value.
    const QByteArray list = config.protocols.join(QLatin1Char(',')).toUtf8();
    mpv_node value;
    value.format = MPV_FORMAT_STRING;
    value.u.string = const_cast<char*>(list.constData());
    char key[] = "protocol_whitelist";
    char* keys[] = {key};
    mpv_node_list map{1, &value, keys};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_MAP;
    node.u.list = &map;
    for (const char* option : {"demuxer-lavf-o", "stream-lavf-o"}) {
      const int rc = mpv_set_option(h, option, MPV_FORMAT_NODE, &node);
      if (rc < 0)
        lines.append(QStringLiteral("Video engine protocol list refused: ") + QString::fromUtf8(mpv_error_string(rc)));
    }
  }
  for (const auto& [k, v] : extras) opt(k.toUtf8().constData(), v.toUtf8());

  const int rc = mpv_initialize(h);
  if (rc < 0) {
    lines.append(QStringLiteral("The video engine could not start: ") + QString::fromUtf8(mpv_error_string(rc)));
    destroyEngineNow(h);
    return nullptr;
  }
  mpv_request_log_messages(h, logLevel.constData());
  for (const auto& [name, format] : std::initializer_list<std::pair<const char*, mpv_format>>{
           {prop::kPause, MPV_FORMAT_FLAG},
           {prop::kIdleActive, MPV_FORMAT_FLAG},
           {prop::kEofReached, MPV_FORMAT_FLAG},
           {prop::kTimePos, MPV_FORMAT_DOUBLE},
           {prop::kDuration, MPV_FORMAT_DOUBLE},
           {prop::kVolume, MPV_FORMAT_DOUBLE},
           {prop::kSpeed, MPV_FORMAT_DOUBLE},
           {prop::kPausedForCache, MPV_FORMAT_FLAG},
           {prop::kTrackList, MPV_FORMAT_NODE},
           {prop::kDisplayWidth, MPV_FORMAT_INT64},
           {prop::kDisplayHeight, MPV_FORMAT_INT64},
           {prop::kVideoId, MPV_FORMAT_STRING},
           {prop::kAudioId, MPV_FORMAT_STRING},
           {prop::kSubtitleId, MPV_FORMAT_STRING},
           {prop::kCurrentAudioOutput, MPV_FORMAT_STRING},
           // The text of the subtitle on screen, also while the engine draws none itself.
           {prop::kSubtitleText, MPV_FORMAT_STRING}})
    mpv_observe_property(h, 0, name, format);
  return h;
}

// `teardowns`: the render state views left with the engine. Render contexts go before
// their engine, and in this one job: worker jobs run in no order between them.
void destroyEngine(mpv_handle* h, mpv_render_context* sw, std::vector<std::function<void()>> teardowns = {}) {
  for (auto& t : teardowns) t();
  teardowns.clear();
  if (sw) mpv_render_context_free(sw);
  destroyEngineNow(h);
}

QEvent::Type landEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

struct VideoPlayer::Engine {
  explicit Engine(VideoPlayer* owner) : q(owner) {}

  void start(PlayerConfiguration config);
  // The start thread's hand-over, on the UI thread.
  void land();
  // Asks for the engine's waiting events to be read on the UI thread.
  void wake();
  void drainEvents();
  void handleEvent(const mpv_event& e);
  void updatePlaying();
  void setBuffering(bool b);
  void parseTracks(const void* node);
  void updateSelected();
  std::shared_ptr<Pending> expect(quint64 id);
  std::shared_ptr<Pending> startOpen(const QString& url, const VideoHeaders& headers);
  std::pair<std::shared_ptr<Pending>, std::shared_ptr<Pending>> startSeek(qint64 ms);
  std::shared_ptr<Pending> untilLoaded();
  void settle(quint64 id, int error, const QString& text = {});
  void failAllPending(const QString& why);
  quint64 command(const QList<QByteArray>& args);
  void setProperty(const char* name, const QByteArray& value);
  // Runs `op` now when the engine is up, later (in order) while it starts, never once
  // the player is released.
  void whenUp(std::function<void()> op);
  void whenStarted(QObject* context, std::function<void(mpv_handle*)> apply);
  std::shared_ptr<void> holdCommands();
  bool sendCommand(const QList<QByteArray>& args, quint64 id);
  void sendOpen(const QString& url, const VideoHeaders& headers, quint64 id);
  void drain();
  void release();
  QString propertyText(const QString& name);
  bool isReleased() const { return released_ || (started_ && !handle_); }

  VideoPlayer* const q;
  std::shared_ptr<Startup> startup_;
  std::deque<std::function<void()>> held_;
  int holds_ = 0;
  bool started_ = false;
  bool released_ = false;
  mpv_handle* handle_ = nullptr;
  mpv_render_context* swContext_ = nullptr;
  std::vector<std::function<void()>> teardowns_;
  std::shared_ptr<void> viewAhead_;  // until a view takes it
  QString url_;
  quint64 nextReply_ = 1;
  std::vector<std::pair<quint64, std::shared_ptr<Pending>>> pending_;
  std::vector<std::shared_ptr<Pending>> restartWaiters_;
  std::vector<std::shared_ptr<Pending>> loadWaiters_;
  bool starting_ = false;  // a file was asked for and has neither loaded nor ended
  bool paused_ = false;
  bool idle_ = true;
  bool eof_ = false;
  bool loaded_ = false;
  bool playing_ = false;
  bool buffering_ = false;
  bool pausedForCache_ = false;
  bool seeking_ = false;
  qint64 positionUs_ = 0;
  qint64 durationUs_ = 0;
  double volume_ = 100;
  double rate_ = 1.0;
  qint64 videoWidth_ = 0;
  qint64 videoHeight_ = 0;
  QString subtitleText_;
  VideoTracks tracks_;
  SelectedVideoTracks selected_;
  // Per kind (video, audio, subtitle): the track the list marks selected, and the id the
  // engine reports as chosen ("no" when switched off).
  std::optional<VideoTrack> listSelected_[3];
  QString chosenIds_[3];
  QString configuredAo_;
  bool warnedNoSound_ = false;
  QStringList heldAudioLines_;
};

// What vireo's own views and the tests reach beneath a player.
struct EngineAccess {
  static VideoPlayer::Engine& of(const VideoPlayer& player) { return *player.d_; }
};

VideoPlayer::VideoPlayer(PlayerConfiguration config, QObject* parent)
    : QObject(parent), d_(std::make_unique<Engine>(this)) {
  d_->start(std::move(config));
}

namespace {

// What an engine is started with: a spare serves only a player that would start the same.
struct EngineSettings {
  PlayerConfiguration config;
  QList<QPair<QString, QString>> extras;
  QByteArray logLevel;
  // A view on this player will render in software: its render context (some milliseconds
  // to make) is made with the engine, off the UI thread.
  bool swPictures = false;
  // A view on this player will render through OpenGL: a spare makes its rendering ahead.
  bool glPictures = false;
  bool operator==(const EngineSettings&) const = default;
};

EngineSettings settingsFor(PlayerConfiguration config) {
  EngineSettings s;
  const bool shown = config.vo == QLatin1String("libmpv");
  s.swPictures = shown && VideoView::preferredBackend() == VideoView::Backend::Software;
  s.glPictures = shown && VideoView::preferredBackend() == VideoView::Backend::OpenGL;
  // VIREO_ENGINE_LOG raises the engine's console detail for diagnostics ("v", "debug").
  s.logLevel = qEnvironmentVariable("VIREO_ENGINE_LOG", config.logLevel).toUtf8();
  s.config = std::move(config);
  s.extras = extraOptions();
  return s;
}

// Starts an engine on a worker. Its hand-over is posted to the start's owner once it has
// one (a spare has none until a player takes it). `ahead`: a view's rendering the engine
// is bound to before its hand-over.
std::shared_ptr<Startup> launchEngine(EngineSettings settings, detail::ViewAhead ahead = {}) {
  qRegisterMetaType<vireo::VideoTracks>();
  qRegisterMetaType<vireo::SelectedVideoTracks>();
  // libmpv refuses to start under a locale whose decimal point is not ".".
  std::setlocale(LC_NUMERIC, "C");
  // Set at start-up already; here for a process that made no engine before: an engine's
  // decoder and demuxer threads would otherwise leave about 10 MB a play/back cycle.
  vireo::limitArenas();
  auto startup = std::make_shared<Startup>();
  startup->attach = std::move(ahead.attach);
  startup->viewAhead = std::move(ahead.state);
  runtime::runOnWorker([s = startup, settings = std::move(settings), gate = startGate(),
                        finishAhead = std::move(ahead.finish)] {
    QStringList lines;
    mpv_handle* h = startEngine(lines, settings.config, settings.extras, settings.logLevel);
    if (h && tracing()) trace(QStringLiteral("video engine: up on its start thread"));
    if (gate) gate();
    std::function<std::function<void()>(mpv_handle*)> attach;
    {
      std::lock_guard<std::mutex> lock(s->m);
      attach = std::move(s->attach);
      s->attachTaken = true;
    }
    // A view's render context is made before the hand-over, so that the open goes out in
    // the turn it is asked for, not one render-context creation later. Without a view yet,
    // one in software is made for the view to come.
    std::vector<std::function<void()>> teardowns;
    mpv_render_context* sw = nullptr;
    bool bound = false;
    if (h && attach) {
      if (std::function<void()> t = attach(h)) {
        teardowns.push_back(std::move(t));
        bound = true;
      }
    } else if (h && settings.swPictures) {
      mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
      if (mpv_render_context_create(&sw, h, params) < 0) sw = nullptr;
    }
    // Rendering made ahead and never bound (no engine, or let go of first) ends here.
    if (finishAhead && !bound) finishAhead();
    std::unique_lock<std::mutex> lock(s->m);
    s->finished = true;
    s->cv.notify_all();
    // Its last holder may be here: ended on this thread, not the UI thread's.
    std::shared_ptr<void> ahead = bound && !s->abandoned ? nullptr : std::exchange(s->viewAhead, nullptr);
    if (s->abandoned) {
      lock.unlock();
      if (h) destroyEngine(h, sw, std::move(teardowns));
      return;
    }
    s->handle = h;
    s->sw = sw;
    s->lines = std::move(lines);
    s->teardowns = std::move(teardowns);
    // Under the lock: the player cannot go while this is posted, and a player that
    // goes later takes the posted event with it. Ahead of other waiting events (a
    // frame's paint): what was asked meanwhile is waiting for it.
    if (s->owner) QCoreApplication::postEvent(s->owner, new QEvent(landEvent()), Qt::HighEventPriority);
  });
  return startup;
}

// Nobody will take this start's engine: it is destroyed on a worker, now when the start
// has ended, else by the start thread. `teardowns`: what the owner's views left with it.
void abandonStart(const std::shared_ptr<Startup>& s, std::vector<std::function<void()>> teardowns = {}) {
  mpv_handle* h = nullptr;
  mpv_render_context* sw = nullptr;
  std::shared_ptr<void> ahead;
  {
    std::lock_guard<std::mutex> lock(s->m);
    s->abandoned = true;
    // Started, but its hand-over has not run yet: the engine is ours to destroy.
    h = std::exchange(s->handle, nullptr);
    sw = std::exchange(s->sw, nullptr);
    for (auto& t : s->teardowns) teardowns.push_back(std::move(t));
    s->teardowns.clear();
    s->attach = {};
    // Still starting: its own thread ends what was made ahead.
    if (s->finished) ahead = std::exchange(s->viewAhead, nullptr);
  }
  if (h)
    runtime::runOnWorker([h, sw, t = std::move(teardowns), a = std::move(ahead)]() mutable {
      destroyEngine(h, sw, std::move(t));
      a.reset();
    });
}

// The spare engine and who keeps it; the UI thread's only.
struct SpareSlot {
  std::shared_ptr<Startup> startup;
  EngineSettings settings;
  int keepers = 0;
  bool exitHooked = false;
};

SpareSlot& spareSlot() {
  static SpareSlot s;
  return s;
}

void dropSpare() {
  if (std::shared_ptr<Startup> s = std::exchange(spareSlot().startup, nullptr)) abandonStart(s);
}

std::shared_ptr<Startup> takeSpare(const EngineSettings& settings) {
  SpareSlot& slot = spareSlot();
  if (!slot.startup || !(slot.settings == settings)) return nullptr;
  return std::exchange(slot.startup, nullptr);
}

}  // namespace

std::shared_ptr<void> keepSpareVideoEngine(PlayerConfiguration config) {
  SpareSlot& slot = spareSlot();
  if (!slot.exitHooked) {
    slot.exitHooked = true;
    // The application's end lets go of it whoever still keeps it: the workers are joined
    // after that, and an engine still starting then is destroyed by its own thread.
    qAddPostRoutine([] {
      spareSlot().exitHooked = false;
      dropSpare();
    });
  }
  EngineSettings settings = settingsFor(std::move(config));
  if (slot.startup && !(slot.settings == settings)) dropSpare();
  if (!slot.startup) {
    slot.settings = settings;
    // What an OpenGL view needs is made with it (an OpenGL context, a render thread, the
    // engine's render context): its player's open then waits for none of them.
    detail::ViewAhead ahead = settings.glPictures ? detail::makeViewAhead() : detail::ViewAhead{};
    slot.startup = launchEngine(std::move(settings), std::move(ahead));
    if (tracing()) trace(QStringLiteral("video engine: spare starting"));
  }
  ++slot.keepers;
  return std::shared_ptr<void>(nullptr, [](void*) {
    if (--spareSlot().keepers == 0) dropSpare();
  });
}

void VideoPlayer::Engine::start(PlayerConfiguration config) {
  configuredAo_ = config.ao;
  for (const auto& [k, v] : extraOptions())
    if (k == QLatin1String("ao")) configuredAo_ = v;
  EngineSettings settings = settingsFor(std::move(config));
  // The engine starts while the screen goes on with its own work (its view, a probe);
  // a spare started ahead is further on, or up already.
  if ((startup_ = takeSpare(settings))) {
    if (tracing()) trace(QStringLiteral("video engine: spare taken"));
    std::lock_guard<std::mutex> lock(startup_->m);
    startup_->owner = q;
    if (startup_->finished) QCoreApplication::postEvent(q, new QEvent(landEvent()), Qt::HighEventPriority);
    return;
  }
  startup_ = launchEngine(std::move(settings));
  std::lock_guard<std::mutex> lock(startup_->m);
  startup_->owner = q;
}

bool VideoPlayer::event(QEvent* e) {
  if (e->type() != landEvent()) return QObject::event(e);
  d_->land();
  return true;
}

void VideoPlayer::Engine::land() {
  if (started_ || released_ || !startup_) return;
  mpv_handle* h = nullptr;
  QStringList lines;
  {
    std::lock_guard<std::mutex> lock(startup_->m);
    if (!startup_->finished) return;
    h = std::exchange(startup_->handle, nullptr);
    swContext_ = std::exchange(startup_->sw, nullptr);
    lines = std::move(startup_->lines);
    for (auto& t : startup_->teardowns) teardowns_.push_back(std::move(t));
    startup_->teardowns.clear();
    viewAhead_ = std::exchange(startup_->viewAhead, nullptr);
  }
  startup_.reset();
  started_ = true;
  handle_ = h;
  if (tracing()) trace(QStringLiteral("video engine: started"));
  for (const QString& line : lines) print(line);
  QPointer<VideoPlayer> self(q);
  if (!handle_) {
    held_.clear();
    failAllPending(QStringLiteral("The video engine is not available"));
    emit q->started();
    return;
  }
  mpv_set_wakeup_callback(
      handle_,
      [](void* ctx) {
        // libmpv's thread: only hand over to the UI thread.
        static_cast<Engine*>(ctx)->wake();
      },
      this);
  // What the engine reported while it started.
  wake();
  // Views that take their holds now do it before what was asked meanwhile goes out.
  emit q->started();
  if (self) drain();
}

void VideoPlayer::Engine::wake() {
  // Queued to the player: dropped with it when it goes first.
  VideoPlayer* player = q;
  QMetaObject::invokeMethod(player, [player] { player->d_->drainEvents(); }, Qt::QueuedConnection);
}

void VideoPlayer::Engine::drain() {
  // In order; each may end with the player released, or take a hold.
  QPointer<VideoPlayer> self(q);
  while (self && started_ && handle_ && holds_ == 0 && !held_.empty()) {
    std::function<void()> op = std::move(held_.front());
    held_.pop_front();
    op();
  }
}

std::shared_ptr<void> VideoPlayer::Engine::holdCommands() {
  ++holds_;
  QPointer<VideoPlayer> self(q);
  return std::shared_ptr<void>(nullptr, [self](void*) {
    if (!self) return;
    if (--self->d_->holds_ == 0) self->d_->drain();
  });
}

void VideoPlayer::Engine::whenUp(std::function<void()> op) {
  // An engine that is up but whose hand-over waits behind other work is taken first (the
  // lock is only ever held for a moment): what was held before goes out ahead of `op`.
  if (!started_) land();
  if (isReleased()) return;
  if (!started_ || holds_ > 0 || !held_.empty()) {
    held_.push_back(std::move(op));
    return;
  }
  op();
}

void VideoPlayer::Engine::whenStarted(QObject* context, std::function<void(mpv_handle*)> apply) {
  QPointer<QObject> guard(context);
  whenUp([this, guard, apply = std::move(apply)] {
    if (guard && handle_) apply(handle_);
  });
}

VideoPlayer::~VideoPlayer() { release(); }

void VideoPlayer::release() { d_->release(); }

void VideoPlayer::Engine::release() {
  if (released_) return;
  if (!started_) {
    released_ = true;
    held_.clear();
    if (startup_) abandonStart(startup_, std::exchange(teardowns_, {}));
    startup_.reset();
    emit q->aboutToRelease();
    failAllPending(QStringLiteral("The player was released"));
    return;
  }
  if (!handle_) return;
  emit q->aboutToRelease();
  if (!handle_) return;
  released_ = true;
  mpv_handle* h = handle_;
  mpv_set_wakeup_callback(h, nullptr, nullptr);
  handle_ = nullptr;
  failAllPending(QStringLiteral("The player was released"));
  runtime::runOnWorker([h, sw = std::exchange(swContext_, nullptr), t = std::exchange(teardowns_, {}),
                        a = std::exchange(viewAhead_, nullptr)]() mutable {
    destroyEngine(h, sw, std::move(t));
    a.reset();
  });
}

void VideoPlayer::Engine::failAllPending(const QString& why) {
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, p] : pending) {
    if (p->then) p->then->finish(MPV_ERROR_GENERIC, why);
    p->finish(MPV_ERROR_GENERIC, why);
  }
  auto restart = std::move(restartWaiters_);
  restartWaiters_.clear();
  for (auto& p : restart) p->finish(MPV_ERROR_GENERIC, why);
  auto loads = std::move(loadWaiters_);
  loadWaiters_.clear();
  for (auto& p : loads) p->finish(MPV_ERROR_GENERIC, why);
}

std::shared_ptr<Pending> VideoPlayer::Engine::expect(quint64 id) {
  auto p = std::make_shared<Pending>();
  if (id == 0) {
    p->finish(MPV_ERROR_UNINITIALIZED, QStringLiteral("The video engine is not available"));
    return p;
  }
  pending_.emplace_back(id, p);
  return p;
}

void VideoPlayer::Engine::settle(quint64 id, int error, const QString& text) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->first != id) continue;
    auto p = it->second;
    pending_.erase(it);
    const QString why = text.isEmpty() && error < 0 ? QString::fromUtf8(mpv_error_string(error)) : text;
    if (p->then) {
      if (error < 0)
        p->then->finish(error, why);
      else
        p->then->armed = true;
    }
    p->finish(error, why);
    return;
  }
}

quint64 VideoPlayer::Engine::command(const QList<QByteArray>& args) {
  // The hand-over is taken before the id is given out, never after: an engine that could
  // not start would otherwise fail the waits before the caller has made this one's.
  if (!started_) land();
  if (isReleased()) return 0;
  const quint64 id = nextReply_++;
  // Straight to an engine that is up and holds nothing back; else in order behind the rest.
  if (started_ && holds_ == 0 && held_.empty()) return sendCommand(args, id) ? id : 0;
  held_.push_back([this, args, id] { sendCommand(args, id); });
  return id;
}

bool VideoPlayer::Engine::sendCommand(const QList<QByteArray>& args, quint64 id) {
  std::vector<const char*> argv;
  for (const QByteArray& a : args) argv.push_back(a.constData());
  argv.push_back(nullptr);
  const int rc = mpv_command_async(handle_, id, argv.data());
  if (rc >= 0) return true;
  print(QStringLiteral("Video engine command %1 refused: %2")
            .arg(QString::fromUtf8(args.value(0)), QString::fromUtf8(mpv_error_string(rc))));
  // A command held while the engine started has its waiter already.
  settle(id, rc);
  return false;
}

void VideoPlayer::Engine::setProperty(const char* name, const QByteArray& value) {
  whenUp([this, name = QByteArray(name), value] {
    QByteArray v = value;
    char* data = v.data();
    mpv_set_property_async(handle_, 0, name.constData(), MPV_FORMAT_STRING, &data);
  });
}

std::shared_ptr<Pending> VideoPlayer::Engine::startOpen(const QString& url, const VideoHeaders& headers) {
  if (isReleased()) return expect(0);
  url_ = url;
  starting_ = true;
  const quint64 id = nextReply_++;
  std::shared_ptr<Pending> p = expect(id);
  emit q->openRequested(url);
  whenUp([this, url, headers, id] { sendOpen(url, headers, id); });
  return p;
}

void VideoPlayer::Engine::sendOpen(const QString& url, const VideoHeaders& headers, quint64 id) {
  // Asynchronous sets: a core busy with an earlier stream must not hold the UI thread.
  // libmpv copies the values and runs its requests in order, so they apply before the load.
  if (url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) {
    const QByteArray ca = QFile::encodeName(runtime::caFileForEngine());
    if (!ca.isEmpty()) {
      const char* data = ca.constData();
      mpv_set_property_async(handle_, 0, prop::kTlsCaFile, MPV_FORMAT_STRING, &data);
    }
  }
  // A list node: a single text would be split at every comma of a header value.
  std::vector<QByteArray> lines;
  for (const auto& [name, value] : headers) lines.push_back(name + ": " + value);
  std::vector<mpv_node> items(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    items[i].format = MPV_FORMAT_STRING;
    items[i].u.string = lines[i].data();
  }
  mpv_node_list list{static_cast<int>(items.size()), items.data(), nullptr};
  mpv_node node;
  node.format = MPV_FORMAT_NODE_ARRAY;
  node.u.list = &list;
  int rc = mpv_set_property_async(handle_, 0, prop::kHttpHeaderFields, MPV_FORMAT_NODE, &node);
  QString why;
  if (rc < 0) {
    why = QStringLiteral("Could not set the request headers: ") + QString::fromUtf8(mpv_error_string(rc));
  } else {
    const QByteArray u = url.toUtf8();
    const char* argv[] = {"loadfile", u.constData(), "replace", nullptr};
    rc = mpv_command_async(handle_, id, argv);
    if (rc >= 0) {
      if (tracing()) trace(QStringLiteral("video engine: open handed over"));
      emit q->openHanded(url);
      return;
    }
    why = QString::fromUtf8(mpv_error_string(rc));
    print(QStringLiteral("Video engine command loadfile refused: ") + why);
  }
  // Nothing is opening after all: what waits for the file ends with the open's failure.
  starting_ = false;
  auto loads = std::move(loadWaiters_);
  loadWaiters_.clear();
  for (auto& w : loads) w->finish(rc, why);
  settle(id, rc, why);
}

QString VideoPlayer::notWebMessage() { return QStringLiteral("Not a web address: only http and https media are opened"); }

QCoro::Task<void> VideoPlayer::open(QString url, VideoHeaders headers) {
  // The engine opens paths, "file:" and its own local schemes as readily as the web.
  const std::optional<QString> web = webAddress(url);
  if (!web) throw VideoError(notWebMessage().toStdString());
  const std::shared_ptr<Pending> p = d_->startOpen(*web, headers);
  co_await Awaiter{p.get()};
  if (p->error < 0) throw VideoError(p->text.toStdString());
}

void VideoPlayer::play() {
  if (isReleased()) return;
  if (d_->eof_) d_->command({"seek", "0", "absolute"});
  d_->setProperty(prop::kPause, "no");
}

void VideoPlayer::pause() { d_->setProperty(prop::kPause, "yes"); }

void VideoPlayer::playOrPause() {
  if (d_->playing_)
    pause();
  else
    play();
}

void VideoPlayer::stop() { d_->command({QByteArrayLiteral("stop")}); }

std::shared_ptr<Pending> VideoPlayer::Engine::untilLoaded() {
  auto p = std::make_shared<Pending>();
  if (isReleased())
    p->finish(MPV_ERROR_UNINITIALIZED, QStringLiteral("The video engine is not available"));
  else if (!starting_)
    p->finish(0);
  else
    loadWaiters_.push_back(p);
  return p;
}

std::pair<std::shared_ptr<Pending>, std::shared_ptr<Pending>> VideoPlayer::Engine::startSeek(qint64 ms) {
  const QByteArray seconds = QByteArray::number(static_cast<double>(ms) / 1000.0, 'f', 3);
  auto restart = std::make_shared<Pending>();
  restart->armed = false;
  auto reply = expect(command({QByteArrayLiteral("seek"), seconds, QByteArrayLiteral("absolute")}));
  reply->then = restart;
  if (reply->done) restart->finish(reply->error, reply->text);
  if (!restart->done) restartWaiters_.push_back(restart);
  return {reply, restart};
}

QCoro::Task<void> VideoPlayer::seek(qint64 ms) {
  // The engine refuses to seek while a file is still opening: wait for it first.
  const std::shared_ptr<Pending> loaded = d_->untilLoaded();
  co_await Awaiter{loaded.get()};
  if (loaded->error < 0) throw VideoError(loaded->text.toStdString());
  const std::pair<std::shared_ptr<Pending>, std::shared_ptr<Pending>> waits = d_->startSeek(ms);
  co_await Awaiter{waits.first.get()};
  if (waits.first->error < 0) throw VideoError(waits.first->text.toStdString());
  co_await Awaiter{waits.second.get()};
  if (waits.second->error < 0) throw VideoError(waits.second->text.toStdString());
}

void VideoPlayer::setRate(double rate) { d_->setProperty(prop::kSpeed, QByteArray::number(rate, 'g', 6)); }

void VideoPlayer::setVolume(double volume) {
  d_->setProperty(prop::kVolume, QByteArray::number(std::clamp(volume, 0.0, 100.0), 'g', 6));
}

void VideoPlayer::setVideoTrack(const QString& id) { d_->setProperty(prop::kVideoId, id.toUtf8()); }
void VideoPlayer::setAudioTrack(const QString& id) { d_->setProperty(prop::kAudioId, id.toUtf8()); }
void VideoPlayer::setSubtitleTrack(const QString& id) { d_->setProperty(prop::kSubtitleId, id.toUtf8()); }

qint64 VideoPlayer::duration() const { return d_->durationUs_; }
bool VideoPlayer::isPlaying() const { return d_->playing_; }
bool VideoPlayer::isBuffering() const { return d_->buffering_; }
qint64 VideoPlayer::position() const { return d_->positionUs_; }
double VideoPlayer::volume() const { return d_->volume_; }
double VideoPlayer::rate() const { return d_->rate_; }
bool VideoPlayer::isCompleted() const { return d_->eof_; }
const VideoTracks& VideoPlayer::tracks() const { return d_->tracks_; }
const SelectedVideoTracks& VideoPlayer::selectedTracks() const { return d_->selected_; }
QString VideoPlayer::currentUrl() const { return d_->url_; }
const QString& VideoPlayer::subtitleText() const { return d_->subtitleText_; }
bool VideoPlayer::isReleased() const { return d_->isReleased(); }
bool VideoPlayer::isStarted() const { return d_->started_; }

QString VideoPlayer::Engine::propertyText(const QString& name) {
  if (!started_ && !released_ && startup_) {
    {
      std::unique_lock<std::mutex> lock(startup_->m);
      startup_->cv.wait(lock, [&] { return startup_->finished; });
    }
    land();
  }
  mpv_handle* h = handle_;
  if (!h) return {};
  char* s = mpv_get_property_string(h, name.toUtf8().constData());
  if (!s) return {};
  const QString out = QString::fromUtf8(s);
  mpv_free(s);
  return out;
}

void VideoPlayer::Engine::drainEvents() {
  QPointer<VideoPlayer> self(q);
  while (self && handle_) {
    mpv_event* e = mpv_wait_event(handle_, 0);
    if (!e || e->event_id == MPV_EVENT_NONE) break;
    handleEvent(*e);
  }
  if (!self) return;
  std::vector<std::shared_ptr<Pending>> keep;
  auto waiters = std::move(restartWaiters_);
  restartWaiters_.clear();
  for (auto& w : waiters) {
    if (w->restarted)
      w->finish(0);
    else if (!w->done)
      keep.push_back(w);
  }
  for (auto& w : keep) restartWaiters_.push_back(w);
}

void VideoPlayer::Engine::setBuffering(bool b) {
  if (b == buffering_) return;
  buffering_ = b;
  emit q->bufferingChanged(b);
}

void VideoPlayer::Engine::updatePlaying() {
  const bool p = loaded_ && !idle_ && !paused_ && !eof_;
  if (p == playing_) return;
  playing_ = p;
  emit q->playingChanged(p);
}

void VideoPlayer::Engine::handleEvent(const mpv_event& e) {
  if (tracing()) {
    // As the UI thread reads them: the engine may have sent them a little earlier.
    const char* name = e.event_id == MPV_EVENT_START_FILE         ? "start-file"
                       : e.event_id == MPV_EVENT_FILE_LOADED      ? "file-loaded"
                       : e.event_id == MPV_EVENT_VIDEO_RECONFIG   ? "video-reconfig"
                       : e.event_id == MPV_EVENT_PLAYBACK_RESTART ? "playback-restart"
                       : e.event_id == MPV_EVENT_END_FILE         ? "end-file"
                                                                  : nullptr;
    if (name) trace(QStringLiteral("video engine: ") + QLatin1String(name));
  }
  switch (e.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto* prop = static_cast<const mpv_event_property*>(e.data);
      const QByteArray name(prop->name);
      const bool isFlag = prop->format == MPV_FORMAT_FLAG;
      const bool isDouble = prop->format == MPV_FORMAT_DOUBLE;
      const bool flag = isFlag && *static_cast<int*>(prop->data) != 0;
      const double number = isDouble ? *static_cast<double*>(prop->data) : 0.0;
      if (name == prop::kPause) {
        paused_ = flag;
        updatePlaying();
      } else if (name == prop::kIdleActive) {
        idle_ = flag;
        updatePlaying();
      } else if (name == prop::kEofReached) {
        if (eof_ != flag) {
          eof_ = flag;
          emit q->completedChanged(flag);
        }
        updatePlaying();
      } else if (name == prop::kTimePos) {
        if (!isDouble) return;
        positionUs_ = std::max<qint64>(0, std::llround(number * 1e6));
        emit q->positionChanged(positionUs_);
      } else if (name == prop::kDuration) {
        const qint64 d = isDouble && std::isfinite(number) ? std::max<qint64>(0, std::llround(number * 1e6)) : 0;
        if (d == durationUs_) return;
        durationUs_ = d;
        emit q->durationChanged(d);
      } else if (name == prop::kVolume) {
        if (!isDouble) return;
        volume_ = number;
        emit q->volumeChanged(number);
      } else if (name == prop::kSpeed) {
        if (!isDouble) return;
        rate_ = number;
        emit q->rateChanged(number);
      } else if (name == prop::kPausedForCache) {
        pausedForCache_ = flag;
        setBuffering(pausedForCache_ || seeking_ || (!loaded_ && !idle_));
      } else if (name == prop::kTrackList) {
        if (prop->format == MPV_FORMAT_NODE) parseTracks(prop->data);
      } else if (name == prop::kDisplayWidth || name == prop::kDisplayHeight) {
        const qint64 v = prop->format == MPV_FORMAT_INT64 ? *static_cast<int64_t*>(prop->data) : 0;
        (name == prop::kDisplayWidth ? videoWidth_ : videoHeight_) = v;
        if (videoWidth_ > 0 && videoHeight_ > 0)
          emit q->videoSizeChanged(static_cast<int>(videoWidth_), static_cast<int>(videoHeight_));
      } else if (name == prop::kVideoId || name == prop::kAudioId || name == prop::kSubtitleId) {
        const int slot = name == prop::kVideoId ? 0 : name == prop::kAudioId ? 1 : 2;
        chosenIds_[slot] = prop->format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char**>(prop->data))
                                                             : QString();
        updateSelected();
      } else if (name == prop::kSubtitleText) {
        const QString text = prop->format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char**>(prop->data))
                                                               : QString();
        if (text == subtitleText_) return;
        subtitleText_ = text;
        emit q->subtitleTextChanged(text);
      } else if (name == prop::kCurrentAudioOutput) {
        const QString ao = prop->format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char**>(prop->data))
                                                             : QString();
        if (ao.isEmpty()) return;
        const bool fellBack = ao == QLatin1String("null") && configuredAo_ != QLatin1String("null");
        // The audio outputs' own complaints say the same as the one line below.
        if (!fellBack)
          for (const QString& line : heldAudioLines_) print(line);
        heldAudioLines_.clear();
        if (fellBack && !warnedNoSound_) {
          warnedNoSound_ = true;
          print(QStringLiteral("No sound device could be opened: playing without sound"));
        }
      }
      break;
    }
    case MPV_EVENT_START_FILE:
      loaded_ = false;
      seeking_ = false;
      setBuffering(true);
      updatePlaying();
      break;
    case MPV_EVENT_FILE_LOADED: {
      loaded_ = true;
      starting_ = false;
      auto waiters = std::move(loadWaiters_);
      loadWaiters_.clear();
      for (auto& w : waiters) w->finish(0);
      updatePlaying();
      break;
    }
    case MPV_EVENT_SEEK:
      seeking_ = true;
      setBuffering(true);
      break;
    case MPV_EVENT_PLAYBACK_RESTART: {
      seeking_ = false;
      setBuffering(pausedForCache_);
      // Settled once the queue is read to its end: the engine hands out its log lines
      // after its events, and a refused seek's line may be behind this restart.
      for (auto& w : restartWaiters_)
        if (w->armed) w->restarted = true;
      break;
    }
    case MPV_EVENT_END_FILE: {
      const auto* ef = static_cast<const mpv_event_end_file*>(e.data);
      loaded_ = false;
      seeking_ = false;
      setBuffering(false);
      updatePlaying();
      const QString why = ef->reason == MPV_END_FILE_REASON_ERROR ? QString::fromUtf8(mpv_error_string(ef->error))
                                                                  : QStringLiteral("Playback ended");
      auto waiters = std::move(restartWaiters_);
      restartWaiters_.clear();
      for (auto& w : waiters) w->finish(MPV_ERROR_GENERIC, why);
      // A file that failed before it loaded settles the load waits. (A file ended
      // because a new one replaced it says "stop": the waits are for the new one.)
      QPointer<VideoPlayer> self(q);
      if (starting_ && ef->reason == MPV_END_FILE_REASON_ERROR) {
        starting_ = false;
        auto loads = std::move(loadWaiters_);
        loadWaiters_.clear();
        for (auto& w : loads) w->finish(MPV_ERROR_LOADING_FAILED, why);
        emit q->openFailed(why);
        if (!self) return;
      }
      if (ef->reason == MPV_END_FILE_REASON_ERROR) {
        print(QStringLiteral("Video engine: ") + why);
        emit q->error(why);
      }
      break;
    }
    case MPV_EVENT_COMMAND_REPLY:
      settle(e.reply_userdata, e.error);
      break;
    case MPV_EVENT_LOG_MESSAGE: {
      const auto* m = static_cast<const mpv_event_log_message*>(e.data);
      const QString text = QString::fromUtf8(m->text).trimmed();
      const QString line = QStringLiteral("[video engine] %1: %2").arg(QString::fromUtf8(m->prefix), text);
      const bool audioOutput = qstrncmp(m->prefix, "ao", 2) == 0;
      // Held until an audio output opens: a fallback to no sound is told in one line.
      if (audioOutput && heldAudioLines_.size() < 32)
        heldAudioLines_.append(line);
      else
        print(line);
      // A seek the stream cannot make never restarts playback: this line is its only answer.
      if (text.startsWith(QLatin1String("Cannot seek in this stream"))) {
        auto waiters = std::move(restartWaiters_);
        restartWaiters_.clear();
        for (auto& w : waiters) w->finish(MPV_ERROR_GENERIC, text);
      }
      // Error-level lines also come from harmless probing (hardware decoders that are
      // absent); only a fatal one is reported as a player error. An audio output that
      // cannot open is not one: playback goes on without sound, told in its own line.
      if (m->log_level == MPV_LOG_LEVEL_FATAL && !audioOutput) emit q->error(text);
      break;
    }
    default:
      break;
  }
}

namespace {
std::array<VideoTrack*, 3> targets(SelectedVideoTracks& s) { return {&s.video, &s.audio, &s.subtitle}; }
}  // namespace

void VideoPlayer::Engine::parseTracks(const void* data) {
  const auto* node = static_cast<const mpv_node*>(data);
  VideoTracks t;
  t.video = {VideoTrack::autoTrack(), VideoTrack::noTrack()};
  t.audio = t.video;
  t.subtitle = t.video;
  SelectedVideoTracks sel;
  bool anySelected[3] = {false, false, false};
  if (node->format == MPV_FORMAT_NODE_ARRAY) {
    for (int i = 0; i < node->u.list->num; ++i) {
      const mpv_node& item = node->u.list->values[i];
      if (item.format != MPV_FORMAT_NODE_MAP) continue;
      VideoTrack track;
      QString type;
      bool selected = false;
      for (int k = 0; k < item.u.list->num; ++k) {
        const QByteArray key(item.u.list->keys[k]);
        const mpv_node& v = item.u.list->values[k];
        if (key == "id") {
          if (auto n = nodeInt(v)) track.id = QString::number(*n);
        } else if (key == "type") {
          type = nodeString(v);
        } else if (key == "title") {
          track.title = nodeString(v);
        } else if (key == "lang") {
          track.language = nodeString(v);
        } else if (key == "codec") {
          track.codec = nodeString(v);
        } else if (key == "demux-w") {
          track.width = nodeInt(v);
        } else if (key == "demux-h") {
          track.height = nodeInt(v);
        } else if (key == "selected") {
          selected = v.format == MPV_FORMAT_FLAG && v.u.flag;
        }
      }
      int slot = -1;
      if (type == QLatin1String("video")) {
        t.video.append(track);
        slot = 0;
      } else if (type == QLatin1String("audio")) {
        t.audio.append(track);
        slot = 1;
      } else if (type == QLatin1String("sub")) {
        t.subtitle.append(track);
        slot = 2;
      }
      if (selected && slot == 0) sel.video = track;
      if (selected && slot == 1) sel.audio = track;
      if (selected && slot == 2) sel.subtitle = track;
      if (selected && slot >= 0) anySelected[slot] = true;
    }
  }
  for (int i = 0; i < 3; ++i) listSelected_[i] = anySelected[i] ? std::optional<VideoTrack>(*targets(sel)[i]) : std::nullopt;
  if (!(t == tracks_)) {
    tracks_ = t;
    emit q->tracksChanged(t);
  }
  updateSelected();
}

void VideoPlayer::Engine::updateSelected() {
  SelectedVideoTracks sel;
  for (int i = 0; i < 3; ++i) {
    // Nothing selected: the user switched the kind off, or the engine chooses later.
    if (listSelected_[i])
      *targets(sel)[i] = *listSelected_[i];
    else if (chosenIds_[i] == QLatin1String("no"))
      *targets(sel)[i] = VideoTrack::noTrack();
  }
  if (!(sel == selected_)) {
    selected_ = sel;
    emit q->selectedTracksChanged(sel);
  }
}

namespace detail {

mpv_handle* engineHandle(const VideoPlayer& player) { return EngineAccess::of(player).handle_; }

void whenStarted(VideoPlayer& player, QObject* context, std::function<void(mpv_handle*)> apply) {
  EngineAccess::of(player).whenStarted(context, std::move(apply));
}

bool attachOnStart(VideoPlayer& player, std::function<std::function<void()>(mpv_handle*)> attach) {
  auto& e = EngineAccess::of(player);
  if (e.started_ || e.released_ || !e.startup_) return false;
  std::lock_guard<std::mutex> lock(e.startup_->m);
  if (e.startup_->attachTaken || e.startup_->attach) return false;
  e.startup_->attach = std::move(attach);
  return true;
}

bool engineAwaitsHandOver(VideoPlayer& player) {
  auto& e = EngineAccess::of(player);
  if (e.started_ || e.released_ || !e.startup_) return false;
  std::lock_guard<std::mutex> lock(e.startup_->m);
  return e.startup_->finished;
}

bool viewMadeAhead(VideoPlayer& player) {
  auto& e = EngineAccess::of(player);
  if (e.viewAhead_) return true;
  if (e.started_ || e.released_ || !e.startup_) return false;
  std::lock_guard<std::mutex> lock(e.startup_->m);
  return e.startup_->viewAhead != nullptr;
}

std::shared_ptr<void> takeViewMadeAhead(VideoPlayer& player) {
  auto& e = EngineAccess::of(player);
  if (!e.started_) e.land();
  return std::exchange(e.viewAhead_, nullptr);
}

mpv_render_context* takeSoftwareRenderContext(VideoPlayer& player) {
  return std::exchange(EngineAccess::of(player).swContext_, nullptr);
}

std::shared_ptr<void> holdCommands(VideoPlayer& player) { return EngineAccess::of(player).holdCommands(); }

void destroyWithEngine(VideoPlayer& player, std::function<void()> teardown) {
  auto& e = EngineAccess::of(player);
  if (e.isReleased() || !e.handle_)
    runtime::runOnWorker(std::move(teardown));
  else
    e.teardowns_.push_back(std::move(teardown));
}

void setEngineProperty(VideoPlayer& player, const char* name, const QByteArray& value) {
  EngineAccess::of(player).setProperty(name, value);
}

QString propertyText(const VideoPlayer& player, const QString& name) {
  return EngineAccess::of(player).propertyText(name);
}

void setExtraOption(const QString& name, const QString& value) {
  auto& o = extraOptions();
  for (auto& [k, v] : o)
    if (k == name) {
      v = value;
      return;
    }
  o.append({name, value});
}

void clearExtraOptions() { extraOptions().clear(); }

void setStartGate(std::function<void()> gate) { startGate() = std::move(gate); }

int liveEngines() { return gLiveEngines.load(); }

bool spareEngineKept() { return spareSlot().startup != nullptr; }

bool spareEngineStarted() {
  const std::shared_ptr<Startup>& s = spareSlot().startup;
  if (!s) return false;
  std::lock_guard<std::mutex> lock(s->m);
  return s->finished && s->handle;
}

bool spareViewReady() {
  const std::shared_ptr<Startup>& s = spareSlot().startup;
  if (!s) return false;
  std::lock_guard<std::mutex> lock(s->m);
  return s->finished && s->viewAhead;
}

}  // namespace detail
}  // namespace vireo
