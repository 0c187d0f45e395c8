#include <mpv/client.h>
#include <mpv/render.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <array>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <functional>
#include <cmath>
#include <list>
#include <mutex>
#include <thread>

#include "vireo/http.h"
#include "vireo/platform.h"
#include "vireo/print.h"
#include "vireo/startup.h"
#include "vireo/video.h"

namespace vireo {
namespace {

QList<QPair<QString, QString>>& extraOptions() {
  static QList<QPair<QString, QString>> o;
  return o;
}

// An engine's decoder and demuxer threads allocate from arenas of their own; once the
// engine is gone their freed memory stays with the process unless it is handed back, and
// with one arena per thread every play/back cycle left about 10 MB behind.
void limitArenas() {
#if defined(__GLIBC__)
  static const bool once = [] { return mallopt(M_ARENA_MAX, 2) == 1; }();
  (void)once;
#endif
}
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

std::atomic<int> gLiveEngines{0};

void destroyEngineNow(mpv_handle* h) {
  mpv_terminate_destroy(h);
  --gLiveEngines;
  returnFreedMemory();
}

// Engines start and are destroyed off the UI thread (libmpv takes milliseconds to start,
// and a stream stuck in a read can hold the core for a while); the threads are joined
// when the process ends.
class Workers {
 public:
  static Workers& instance() {
    static Workers r;
    return r;
  }
  void run(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(m_);
    // Threads that finished are joined here, so that none piles up.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (it->done->load()) {
        it->thread.join();
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    jobs_.push_back(Job{std::thread([job = std::move(job), done] {
                          job();
                          done->store(true);
                        }),
                        done});
  }
  ~Workers() {
    std::lock_guard<std::mutex> lock(m_);
    for (auto& j : jobs_)
      if (j.thread.joinable()) j.thread.join();
  }

 private:
  struct Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex m_;
  std::list<Job> jobs_;
};

std::function<void()>& startGate() {
  static std::function<void()> g;
  return g;
}

// libmpv's TLS layer trusts either the system store or one file. When the process
// trusts extra CAs (a test or demo setting), hand it one file with both. Reading the
// system store is slow, so this runs for https media only, and once per set of CAs.
QString caFileForEngine() {
  const QList<QSslCertificate> configured = QSslConfiguration::defaultConfiguration().caCertificates();
  if (configured.isEmpty()) return {};
  QByteArray key;
  for (const auto& c : configured) key += c.digest(QCryptographicHash::Sha256);
  static QHash<QByteArray, QString> made;
  if (made.contains(key)) return made.value(key);
  const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
  QSet<QByteArray> systemDigests;
  for (const auto& c : system) systemDigests.insert(c.digest(QCryptographicHash::Sha256));
  QList<QSslCertificate> extra;
  for (const auto& c : configured)
    if (!systemDigests.contains(c.digest(QCryptographicHash::Sha256))) extra.append(c);
  QString path;
  if (!extra.isEmpty()) {
    QByteArray pem;
    for (const auto& c : system) pem += c.toPem();
    for (const auto& c : extra) pem += c.toPem();
    path = QDir::tempPath() + QStringLiteral("/vireo-video-ca-%1-%2.pem")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(made.size());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pem) != pem.size()) {
      path.clear();
    } else {
      static QStringList written;
      if (written.isEmpty())
        std::atexit([] {
          for (const QString& p : written) QFile::remove(p);
        });
      written.append(path);
    }
  }
  made.insert(key, path);
  return path;
}

QString nodeString(const mpv_node& n) {
  return n.format == MPV_FORMAT_STRING ? QString::fromUtf8(n.u.string) : QString();
}

std::optional<int> nodeInt(const mpv_node& n) {
  if (n.format == MPV_FORMAT_INT64) return static_cast<int>(n.u.int64);
  if (n.format == MPV_FORMAT_DOUBLE) return static_cast<int>(n.u.double_);
  return std::nullopt;
}

}  // namespace

// One request waiting for the engine: a command reply, or playback restarting after a
// seek. The coroutine that waits is resumed from the event loop, never from inside the
// event handler, so that it may do anything (even release the player).
struct VideoPlayer::Pending {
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
struct VideoPlayer::Awaiter {
  Pending* p;
  bool await_ready() const noexcept { return p->done; }
  void await_suspend(std::coroutine_handle<> h) { p->waiter = h; }
  void await_resume() const noexcept {}
};

void VideoPlayer::setExtraOption(const QString& name, const QString& value) {
  auto& o = extraOptions();
  for (auto& [k, v] : o)
    if (k == name) {
      v = value;
      return;
    }
  o.append({name, value});
}

void VideoPlayer::clearExtraOptions() { extraOptions().clear(); }

// What the start thread and the UI thread share. The start thread hands the engine over
// with a queued call to the player, under the lock, and only while the player has not
// given it up: a player that goes first never hears from it again.
struct VideoPlayer::Startup {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  bool abandoned = false;
  VideoPlayer* owner = nullptr;
  mpv_handle* handle = nullptr;
  mpv_render_context* sw = nullptr;
  QStringList lines;  // what the engine had to say while it started; the UI thread prints it
};

mpv_handle* VideoPlayer::startEngine(QStringList& lines, const PlayerConfiguration& config,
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
           {"pause", MPV_FORMAT_FLAG},
           {"idle-active", MPV_FORMAT_FLAG},
           {"eof-reached", MPV_FORMAT_FLAG},
           {"time-pos", MPV_FORMAT_DOUBLE},
           {"duration", MPV_FORMAT_DOUBLE},
           {"volume", MPV_FORMAT_DOUBLE},
           {"speed", MPV_FORMAT_DOUBLE},
           {"paused-for-cache", MPV_FORMAT_FLAG},
           {"track-list", MPV_FORMAT_NODE},
           {"dwidth", MPV_FORMAT_INT64},
           {"dheight", MPV_FORMAT_INT64},
           {"vid", MPV_FORMAT_STRING},
           {"aid", MPV_FORMAT_STRING},
           {"sid", MPV_FORMAT_STRING},
           {"current-ao", MPV_FORMAT_STRING},
           // The text of the subtitle on screen, also while the engine draws none itself.
           {"sub-text", MPV_FORMAT_STRING}})
    mpv_observe_property(h, 0, name, format);
  return h;
}

VideoPlayer::VideoPlayer(PlayerConfiguration config, QObject* parent) : QObject(parent) {
  qRegisterMetaType<vireo::VideoTracks>();
  qRegisterMetaType<vireo::SelectedVideoTracks>();
  // libmpv refuses to start under a locale whose decimal point is not ".".
  std::setlocale(LC_NUMERIC, "C");
  limitArenas();
  configuredAo_ = config.ao;
  for (const auto& [k, v] : extraOptions())
    if (k == QLatin1String("ao")) configuredAo_ = v;
  connect(this, &VideoPlayer::wakeup, this, &VideoPlayer::drainEvents, Qt::QueuedConnection);
  // VIREO_ENGINE_LOG raises the engine's console detail for diagnostics ("v", "debug").
  const QByteArray logLevel = qEnvironmentVariable("VIREO_ENGINE_LOG", config.logLevel).toUtf8();
  // The engine starts while the screen goes on with its own work (its view, a probe).
  startup_ = std::make_shared<Startup>();
  startup_->owner = this;
  // A view on this player will render in software: its render context (some milliseconds
  // to make) is made here too, off the UI thread.
  const bool swPictures = config.vo == QLatin1String("libmpv") &&
                          VideoView::preferredBackend() == VideoView::Backend::Software;
  Workers::instance().run([s = startup_, config = std::move(config), extras = extraOptions(), logLevel,
                           gate = startGate(), swPictures] {
    QStringList lines;
    mpv_handle* h = startEngine(lines, config, extras, logLevel);
    mpv_render_context* sw = nullptr;
    if (h && swPictures) {
      mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
      if (mpv_render_context_create(&sw, h, params) < 0) sw = nullptr;
    }
    if (gate) gate();
    std::unique_lock<std::mutex> lock(s->m);
    s->finished = true;
    s->cv.notify_all();
    if (s->abandoned) {
      lock.unlock();
      if (h) destroyEngine(h, sw);
      return;
    }
    s->handle = h;
    s->sw = sw;
    s->lines = std::move(lines);
    // Under the lock: the player cannot go while this is posted, and a player that
    // goes later takes the posted event with it. Ahead of other waiting events (a
    // frame's paint): what was asked meanwhile is waiting for it.
    QCoreApplication::postEvent(s->owner, new QEvent(landEvent()), Qt::HighEventPriority);
  });
}

void VideoPlayer::destroyEngine(mpv_handle* h, mpv_render_context* sw) {
  // A render context goes before its engine.
  if (sw) mpv_render_context_free(sw);
  destroyEngineNow(h);
}

QEvent::Type VideoPlayer::landEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool VideoPlayer::event(QEvent* e) {
  if (e->type() != landEvent()) return QObject::event(e);
  land();
  return true;
}

void VideoPlayer::setStartGate(std::function<void()> gate) { startGate() = std::move(gate); }

int VideoPlayer::liveEngines() { return gLiveEngines.load(); }

void VideoPlayer::land() {
  if (started_ || released_ || !startup_) return;
  mpv_handle* h = nullptr;
  QStringList lines;
  {
    std::lock_guard<std::mutex> lock(startup_->m);
    if (!startup_->finished) return;
    h = std::exchange(startup_->handle, nullptr);
    swContext_ = std::exchange(startup_->sw, nullptr);
    lines = std::move(startup_->lines);
  }
  startup_.reset();
  started_ = true;
  handle_ = h;
  if (tracing()) trace(QStringLiteral("video engine: started"));
  for (const QString& line : lines) print(line);
  QPointer<VideoPlayer> self(this);
  if (!handle_) {
    held_.clear();
    failAllPending(QStringLiteral("The video engine is not available"));
    emit started();
    return;
  }
  mpv_set_wakeup_callback(
      handle_,
      [](void* ctx) {
        // libmpv's thread: only hand over to the UI thread.
        emit static_cast<VideoPlayer*>(ctx)->wakeup();
      },
      this);
  // What the engine reported while it started.
  emit wakeup();
  // Views that take their holds now do it before what was asked meanwhile goes out.
  emit started();
  if (self) drain();
}

void VideoPlayer::drain() {
  // In order; each may end with the player released, or take a hold.
  QPointer<VideoPlayer> self(this);
  while (self && started_ && handle_ && holds_ == 0 && !held_.empty()) {
    std::function<void()> op = std::move(held_.front());
    held_.pop_front();
    op();
  }
}

std::shared_ptr<void> VideoPlayer::holdCommands() {
  ++holds_;
  QPointer<VideoPlayer> self(this);
  return std::shared_ptr<void>(nullptr, [self](void*) {
    if (!self) return;
    if (--self->holds_ == 0) self->drain();
  });
}

void VideoPlayer::whenUp(std::function<void()> op) {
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

void VideoPlayer::whenStarted(QObject* context, std::function<void(mpv_handle*)> apply) {
  QPointer<QObject> guard(context);
  whenUp([this, guard, apply = std::move(apply)] {
    if (guard && handle_) apply(handle_);
  });
}

void VideoPlayer::setEngineProperty(const char* name, const QByteArray& value) { setProperty(name, value); }

VideoPlayer::~VideoPlayer() { release(); }

void VideoPlayer::release() {
  if (released_) return;
  if (!started_) {
    released_ = true;
    held_.clear();
    mpv_handle* h = nullptr;
    mpv_render_context* sw = nullptr;
    if (startup_) {
      std::lock_guard<std::mutex> lock(startup_->m);
      startup_->abandoned = true;
      // Started, but its hand-over has not run yet: the engine is ours to destroy.
      h = std::exchange(startup_->handle, nullptr);
      sw = std::exchange(startup_->sw, nullptr);
    }
    startup_.reset();
    if (h) Workers::instance().run([h, sw] { destroyEngine(h, sw); });
    emit aboutToRelease();
    failAllPending(QStringLiteral("The player was released"));
    return;
  }
  if (!handle_) return;
  emit aboutToRelease();
  if (!handle_) return;
  released_ = true;
  mpv_handle* h = handle_;
  mpv_set_wakeup_callback(h, nullptr, nullptr);
  handle_ = nullptr;
  failAllPending(QStringLiteral("The player was released"));
  Workers::instance().run([h, sw = std::exchange(swContext_, nullptr)] { destroyEngine(h, sw); });
}

void VideoPlayer::failAllPending(const QString& why) {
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

std::shared_ptr<VideoPlayer::Pending> VideoPlayer::expect(quint64 id) {
  auto p = std::make_shared<Pending>();
  if (id == 0) {
    p->finish(MPV_ERROR_UNINITIALIZED, QStringLiteral("The video engine is not available"));
    return p;
  }
  pending_.emplace_back(id, p);
  return p;
}

void VideoPlayer::settle(quint64 id, int error, const QString& text) {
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

quint64 VideoPlayer::command(const QList<QByteArray>& args) {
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

bool VideoPlayer::sendCommand(const QList<QByteArray>& args, quint64 id) {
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

void VideoPlayer::setProperty(const char* name, const QByteArray& value) {
  whenUp([this, name = QByteArray(name), value] {
    QByteArray v = value;
    char* data = v.data();
    mpv_set_property_async(handle_, 0, name.constData(), MPV_FORMAT_STRING, &data);
  });
}

std::shared_ptr<VideoPlayer::Pending> VideoPlayer::startOpen(const QString& url, const VideoHeaders& headers) {
  if (isReleased()) return expect(0);
  url_ = url;
  starting_ = true;
  const quint64 id = nextReply_++;
  std::shared_ptr<Pending> p = expect(id);
  emit openRequested(url);
  whenUp([this, url, headers, id] { sendOpen(url, headers, id); });
  return p;
}

void VideoPlayer::sendOpen(const QString& url, const VideoHeaders& headers, quint64 id) {
  // Asynchronous sets: a core busy with an earlier stream must not hold the UI thread.
  // libmpv copies the values and runs its requests in order, so they apply before the load.
  if (url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) {
    const QByteArray ca = QFile::encodeName(caFileForEngine());
    if (!ca.isEmpty()) {
      const char* data = ca.constData();
      mpv_set_property_async(handle_, 0, "tls-ca-file", MPV_FORMAT_STRING, &data);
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
  int rc = mpv_set_property_async(handle_, 0, "http-header-fields", MPV_FORMAT_NODE, &node);
  QString why;
  if (rc < 0) {
    why = QStringLiteral("Could not set the request headers: ") + QString::fromUtf8(mpv_error_string(rc));
  } else {
    const QByteArray u = url.toUtf8();
    const char* argv[] = {"loadfile", u.constData(), "replace", nullptr};
    rc = mpv_command_async(handle_, id, argv);
    if (rc >= 0) {
      if (tracing()) trace(QStringLiteral("video engine: open handed over"));
      emit openHanded(url);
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
  const std::shared_ptr<Pending> p = startOpen(*web, headers);
  co_await Awaiter{p.get()};
  if (p->error < 0) throw VideoError(p->text.toStdString());
}

void VideoPlayer::play() {
  if (isReleased()) return;
  if (eof_) command({"seek", "0", "absolute"});
  setProperty("pause", "no");
}

void VideoPlayer::pause() { setProperty("pause", "yes"); }

void VideoPlayer::playOrPause() {
  if (playing_)
    pause();
  else
    play();
}

void VideoPlayer::stop() { command({QByteArrayLiteral("stop")}); }

std::shared_ptr<VideoPlayer::Pending> VideoPlayer::untilLoaded() {
  auto p = std::make_shared<Pending>();
  if (isReleased())
    p->finish(MPV_ERROR_UNINITIALIZED, QStringLiteral("The video engine is not available"));
  else if (!starting_)
    p->finish(0);
  else
    loadWaiters_.push_back(p);
  return p;
}

std::pair<std::shared_ptr<VideoPlayer::Pending>, std::shared_ptr<VideoPlayer::Pending>> VideoPlayer::startSeek(
    qint64 ms) {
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
  const std::shared_ptr<Pending> loaded = untilLoaded();
  co_await Awaiter{loaded.get()};
  if (loaded->error < 0) throw VideoError(loaded->text.toStdString());
  const std::pair<std::shared_ptr<Pending>, std::shared_ptr<Pending>> waits = startSeek(ms);
  co_await Awaiter{waits.first.get()};
  if (waits.first->error < 0) throw VideoError(waits.first->text.toStdString());
  co_await Awaiter{waits.second.get()};
  if (waits.second->error < 0) throw VideoError(waits.second->text.toStdString());
}

void VideoPlayer::setRate(double rate) { setProperty("speed", QByteArray::number(rate, 'g', 6)); }

void VideoPlayer::setVolume(double volume) {
  setProperty("volume", QByteArray::number(std::clamp(volume, 0.0, 100.0), 'g', 6));
}

void VideoPlayer::setVideoTrack(const QString& id) { setProperty("vid", id.toUtf8()); }
void VideoPlayer::setAudioTrack(const QString& id) { setProperty("aid", id.toUtf8()); }
void VideoPlayer::setSubtitleTrack(const QString& id) { setProperty("sid", id.toUtf8()); }

QString VideoPlayer::propertyText(const QString& name) const {
  if (!started_ && !released_ && startup_) {
    {
      std::unique_lock<std::mutex> lock(startup_->m);
      startup_->cv.wait(lock, [&] { return startup_->finished; });
    }
    const_cast<VideoPlayer*>(this)->land();
  }
  mpv_handle* h = handle_;
  if (!h) return {};
  char* s = mpv_get_property_string(h, name.toUtf8().constData());
  if (!s) return {};
  const QString out = QString::fromUtf8(s);
  mpv_free(s);
  return out;
}

void VideoPlayer::drainEvents() {
  QPointer<VideoPlayer> self(this);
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

void VideoPlayer::setBuffering(bool b) {
  if (b == buffering_) return;
  buffering_ = b;
  emit bufferingChanged(b);
}

void VideoPlayer::updatePlaying() {
  const bool p = loaded_ && !idle_ && !paused_ && !eof_;
  if (p == playing_) return;
  playing_ = p;
  emit playingChanged(p);
}

void VideoPlayer::handleEvent(const mpv_event& e) {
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
      if (name == "pause") {
        paused_ = flag;
        updatePlaying();
      } else if (name == "idle-active") {
        idle_ = flag;
        updatePlaying();
      } else if (name == "eof-reached") {
        if (eof_ != flag) {
          eof_ = flag;
          emit completedChanged(flag);
        }
        updatePlaying();
      } else if (name == "time-pos") {
        if (!isDouble) return;
        positionUs_ = std::max<qint64>(0, std::llround(number * 1e6));
        emit positionChanged(positionUs_);
      } else if (name == "duration") {
        const qint64 d = isDouble && std::isfinite(number) ? std::max<qint64>(0, std::llround(number * 1e6)) : 0;
        if (d == durationUs_) return;
        durationUs_ = d;
        emit durationChanged(d);
      } else if (name == "volume") {
        if (!isDouble) return;
        volume_ = number;
        emit volumeChanged(number);
      } else if (name == "speed") {
        if (!isDouble) return;
        rate_ = number;
        emit rateChanged(number);
      } else if (name == "paused-for-cache") {
        pausedForCache_ = flag;
        setBuffering(pausedForCache_ || seeking_ || (!loaded_ && !idle_));
      } else if (name == "track-list") {
        if (prop->format == MPV_FORMAT_NODE) parseTracks(prop->data);
      } else if (name == "dwidth" || name == "dheight") {
        const qint64 v = prop->format == MPV_FORMAT_INT64 ? *static_cast<int64_t*>(prop->data) : 0;
        (name == "dwidth" ? videoWidth_ : videoHeight_) = v;
        if (videoWidth_ > 0 && videoHeight_ > 0)
          emit videoSizeChanged(static_cast<int>(videoWidth_), static_cast<int>(videoHeight_));
      } else if (name == "vid" || name == "aid" || name == "sid") {
        const int slot = name == "vid" ? 0 : name == "aid" ? 1 : 2;
        chosenIds_[slot] = prop->format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char**>(prop->data))
                                                             : QString();
        updateSelected();
      } else if (name == "sub-text") {
        const QString text = prop->format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char**>(prop->data))
                                                               : QString();
        if (text == subtitleText_) return;
        subtitleText_ = text;
        emit subtitleTextChanged(text);
      } else if (name == "current-ao") {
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
      QPointer<VideoPlayer> self(this);
      if (starting_ && ef->reason == MPV_END_FILE_REASON_ERROR) {
        starting_ = false;
        auto loads = std::move(loadWaiters_);
        loadWaiters_.clear();
        for (auto& w : loads) w->finish(MPV_ERROR_LOADING_FAILED, why);
        emit openFailed(why);
        if (!self) return;
      }
      if (ef->reason == MPV_END_FILE_REASON_ERROR) {
        print(QStringLiteral("Video engine: ") + why);
        emit error(why);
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
      if (m->log_level == MPV_LOG_LEVEL_FATAL && !audioOutput) emit error(text);
      break;
    }
    default:
      break;
  }
}

namespace {
std::array<VideoTrack*, 3> targets(SelectedVideoTracks& s) { return {&s.video, &s.audio, &s.subtitle}; }
}  // namespace

void VideoPlayer::parseTracks(const void* data) {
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
    emit tracksChanged(t);
  }
  updateSelected();
}

void VideoPlayer::updateSelected() {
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
    emit selectedTracksChanged(sel);
  }
}

// ---------------------------------------------------------------------------------------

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
  player->setEngineProperty("keepaspect", config_.fit == VideoFit::Fill ? "no" : "yes");
  player->setEngineProperty("panscan", config_.fit == VideoFit::Cover ? "1.0" : "0.0");
  player->setEngineProperty("background", config_.fill.name(QColor::HexRgb).toUtf8());
}

void VideoController::reportFrame() {
  ++frames_;
  if (frames_ == 1 && tracing()) trace(QStringLiteral("video view: first frame rendered"));
  emit frameRendered(frames_);
}

}  // namespace vireo
