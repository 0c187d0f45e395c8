// libmpv is loaded at run time, on the first player, not at start-up: linking it pulls
// in some two hundred media libraries, which would slow every start. These functions
// carry libmpv's own names and forward to the loaded library, so the video engine
// calls the client and render APIs as usual.
#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThreadPool>
#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include "mpv_runtime.h"
#include "vireo/detail/video_engine.h"
#include "vireo/video.h"

namespace {

// The table of libmpv entry points, filled once by api(). lib can be set while complete is false,
// when the library opened but lacks one of the names, so the forwarders below test complete and
// not lib. A new forwarder needs a slot here, a bind call in api() and its own fallback answer.
struct Api {
  void* lib = nullptr;
  const char* (*error_string)(int) = nullptr;
  void (*free)(void*) = nullptr;
  mpv_handle* (*create)() = nullptr;
  int (*initialize)(mpv_handle*) = nullptr;
  void (*terminate_destroy)(mpv_handle*) = nullptr;
  int (*set_option)(mpv_handle*, const char*, mpv_format, void*) = nullptr;
  int (*set_option_string)(mpv_handle*, const char*, const char*) = nullptr;
  int (*command_async)(mpv_handle*, uint64_t, const char**) = nullptr;
  int (*set_property)(mpv_handle*, const char*, mpv_format, void*) = nullptr;
  int (*set_property_string)(mpv_handle*, const char*, const char*) = nullptr;
  int (*set_property_async)(mpv_handle*, uint64_t, const char*, mpv_format, void*) = nullptr;
  int (*get_property)(mpv_handle*, const char*, mpv_format, void*) = nullptr;
  char* (*get_property_string)(mpv_handle*, const char*) = nullptr;
  int (*observe_property)(mpv_handle*, uint64_t, const char*, mpv_format) = nullptr;
  int (*request_log_messages)(mpv_handle*, const char*) = nullptr;
  mpv_event* (*wait_event)(mpv_handle*, double) = nullptr;
  void (*set_wakeup_callback)(mpv_handle*, void (*)(void*), void*) = nullptr;
  int (*render_context_create)(mpv_render_context**, mpv_handle*, mpv_render_param*) = nullptr;
  void (*render_context_set_update_callback)(mpv_render_context*, mpv_render_update_fn, void*) = nullptr;
  uint64_t (*render_context_update)(mpv_render_context*) = nullptr;
  int (*render_context_render)(mpv_render_context*, mpv_render_param*) = nullptr;
  void (*render_context_free)(mpv_render_context*) = nullptr;
  bool complete = false;
};

// The slot's own type decides the cast, so a slot declared with the wrong signature would compile
// and fail only when called. ok is only ever cleared, so one missing name among many still leaves
// it false at the end.
template <class F>
void bind(void* lib, F& slot, const char* name, bool& ok) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  if (!slot) ok = false;
}

// Says that the attempt to load is over, not that it succeeded: it is also set when no library was
// found.
std::atomic<bool> gLoaded{false};

// Guards gTeardownObserver, which may be replaced on one thread while an engine is being destroyed
// on another.
std::mutex gObserverMutex;
std::function<void(const char*)> gTeardownObserver;

// The observer is copied under the lock and called outside it, so it may itself call
// setTeardownObserver without a deadlock. It runs on whichever thread did the teardown.
void tellTeardown(const char* what) {
  std::function<void(const char*)> observer;
  {
    std::lock_guard<std::mutex> lock(gObserverMutex);
    observer = gTeardownObserver;
  }
  if (observer) observer(what);
}

// The first caller loads the library, and callers that arrive meanwhile wait in call_once until
// the table is filled. A failed attempt returns normally from the lambda, so it counts as done and
// is not repeated: later calls find complete false.
const Api& api() {
  static Api a;
  static std::once_flag once;
  std::call_once(once, [] {
    // Its destructor sets gLoaded on each way out of the lambda, the early return included. On the
    // full path that happens after complete has been written.
    struct Done {
      ~Done() { gLoaded = true; }
    } done;
    // RTLD_NOW makes an unresolved function show up here as a failed load and not in the middle of
    // playback. RTLD_LOCAL keeps the library's names, which are the same as those of the
    // forwarders below, out of the global scope. The handle is kept open, since the table points
    // into the library.
    a.lib = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!a.lib) a.lib = dlopen("libmpv.so", RTLD_NOW | RTLD_LOCAL);
    if (!a.lib) return;
    bool ok = true;
    bind(a.lib, a.error_string, "mpv_error_string", ok);
    bind(a.lib, a.free, "mpv_free", ok);
    bind(a.lib, a.create, "mpv_create", ok);
    bind(a.lib, a.initialize, "mpv_initialize", ok);
    bind(a.lib, a.terminate_destroy, "mpv_terminate_destroy", ok);
    bind(a.lib, a.set_option, "mpv_set_option", ok);
    bind(a.lib, a.set_option_string, "mpv_set_option_string", ok);
    bind(a.lib, a.command_async, "mpv_command_async", ok);
    bind(a.lib, a.set_property, "mpv_set_property", ok);
    bind(a.lib, a.set_property_string, "mpv_set_property_string", ok);
    bind(a.lib, a.set_property_async, "mpv_set_property_async", ok);
    bind(a.lib, a.get_property, "mpv_get_property", ok);
    bind(a.lib, a.get_property_string, "mpv_get_property_string", ok);
    bind(a.lib, a.observe_property, "mpv_observe_property", ok);
    bind(a.lib, a.request_log_messages, "mpv_request_log_messages", ok);
    bind(a.lib, a.wait_event, "mpv_wait_event", ok);
    bind(a.lib, a.set_wakeup_callback, "mpv_set_wakeup_callback", ok);
    bind(a.lib, a.render_context_create, "mpv_render_context_create", ok);
    bind(a.lib, a.render_context_set_update_callback, "mpv_render_context_set_update_callback", ok);
    bind(a.lib, a.render_context_update, "mpv_render_context_update", ok);
    bind(a.lib, a.render_context_render, "mpv_render_context_render", ok);
    bind(a.lib, a.render_context_free, "mpv_render_context_free", ok);
    a.complete = ok;
  });
  return a;
}

}  // namespace

namespace vireo {
// Warms up video playback before the first player. The two OpenGL steps run on each call; the
// library load is queued at most once.
void preloadVideoEngine() {
  static std::atomic<bool> asked{false};
  // The video view's OpenGL driver too, when it will draw through it, and a view's
  // rendering made ahead for a player that comes with no spare engine.
  startOpenGlPreload();
  detail::prepareOpenGlViewAhead();
  // exchange returns the earlier value, so only the first call gets past it, and even that one
  // stops if a player has already caused the load.
  if (asked.exchange(true) || gLoaded) return;
  // A player made while this job runs waits inside api() for the same load and does not start a
  // second one.
  QThreadPool::globalInstance()->start([] { api(); });
}

namespace detail {
void setTeardownObserver(std::function<void(const char*)> observer) {
  std::lock_guard<std::mutex> lock(gObserverMutex);
  gTeardownObserver = std::move(observer);
}
}  // namespace detail

namespace runtime {
namespace {

// Engines start and are destroyed off the UI thread (libmpv takes milliseconds to start,
// and a stream stuck in a read can hold the core for a while); the threads are joined
// when the process ends.
class Workers {
 public:
  // Made on first use and destroyed with the other statics at process exit, which is when the
  // remaining threads are joined.
  static Workers& instance() {
    static Workers r;
    return r;
  }
  // Gives each job a thread of its own, so one stuck in a read does not hold up the next. Jobs may
  // therefore overlap and finish in any order. An exception that leaves a job would end the
  // process.
  void run(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(m_);
    // Threads that finished are joined here, so that none piles up.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      // The flag is set after the job has returned, so this join waits only for the thread to wind
      // down and the caller is not held up by running jobs.
      if (it->done->load()) {
        it->thread.join();
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
    // Shared by the list entry and the thread, so the flag lives as long as either needs it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    jobs_.push_back(Job{std::thread([job = std::move(job), done] {
                          job();
                          done->store(true);
                        }),
                        done});
  }
  // Waits for jobs still running, because destroying a std::thread that is still joinable
  // terminates the process.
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

}  // namespace

// Returns without waiting for the job; a caller that needs its outcome has to have the job report
// it.
void runOnWorker(std::function<void()> job) { Workers::instance().run(std::move(job)); }

// libmpv's TLS layer trusts either the system store or one file. When the process
// trusts extra CAs (a test or demo setting), hand it one file with both. Reading the
// system store is slow, so this runs for https media only, and once per set of CAs.
QString caFileForEngine() {
  // An empty result means there is no combined file to hand over: no CAs are configured, all of
  // them are in the system store already, or the file could not be written.
  const QList<QSslCertificate> configured = QSslConfiguration::defaultConfiguration().caCertificates();
  if (configured.isEmpty()) return {};
  // The digests are joined in list order, 32 bytes each, so three CAs make a key of 96 bytes. The
  // same CAs in another order count as another set.
  QByteArray key;
  for (const auto& c : configured) key += c.digest(QCryptographicHash::Sha256);
  static QHash<QByteArray, QString> made;
  if (made.contains(key)) return made.value(key);
  // The slow read, reached only for a set that has not been seen before.
  const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
  QSet<QByteArray> systemDigests;
  for (const auto& c : system) systemDigests.insert(c.digest(QCryptographicHash::Sha256));
  QList<QSslCertificate> extra;
  for (const auto& c : configured)
    if (!systemDigests.contains(c.digest(QCryptographicHash::Sha256))) extra.append(c);
  QString path;
  if (!extra.isEmpty()) {
    QByteArray pem;
    // The file takes the place of the system store, so the system's CAs go in as well; with the
    // extra ones alone, ordinary sites would no longer verify.
    for (const auto& c : system) pem += c.toPem();
    for (const auto& c : extra) pem += c.toPem();
    // The process id keeps running processes apart and the count keeps sets apart: in process 4711
    // the first set seen gets the number 0, and a later one gets a higher number because made has
    // grown.
    path = QDir::tempPath() + QStringLiteral("/vireo-video-ca-%1-%2.pem")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(made.size());
    QFile f(path);
    // A short write counts as a failure too, so a truncated list of CAs is not handed out.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pem) != pem.size()) {
      path.clear();
    } else {
      static QStringList written;
      // The handler is registered once, with the first file, and reads the list at exit, so files
      // added later are removed as well. It is registered after the list is constructed and
      // therefore runs before the list is destroyed.
      if (written.isEmpty())
        std::atexit([] {
          for (const QString& p : written) QFile::remove(p);
        });
      written.append(path);
    }
  }
  // Empty results are remembered too, so a set without extras, or one whose file failed, does not
  // cause the slow read again.
  made.insert(key, path);
  return path;
}

// Trims on the calling thread and returns when done, unlike returnFreedMemorySoon, which puts the
// work off or hands it to the pool. Without glibc it does nothing.
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace runtime
}  // namespace vireo

extern "C" {

// Without the library no handle is ever made, so the calls below that take one are
// never reached; they still answer safely.
const char* mpv_error_string(int error) {
  // Like the other forwarders, this goes through api(), so whichever is called first loads the
  // library and takes that long. Without the library the same text answers for any code.
  return api().complete ? api().error_string(error) : "the media engine (libmpv) could not be loaded";
}
// Memory handed out by libmpv has to go back to libmpv's own allocator, not to the C library's
// free.
void mpv_free(void* data) {
  if (api().complete) api().free(data);
}
// Null stands for a missing library as well as for a failure inside libmpv, so one check by the
// caller covers both.
mpv_handle* mpv_create(void) { return api().complete ? api().create() : nullptr; }
// The fallback code is negative like libmpv's other errors, so the usual test for a result below
// zero catches it.
int mpv_initialize(mpv_handle* ctx) { return api().complete ? api().initialize(ctx) : MPV_ERROR_UNINITIALIZED; }
void mpv_terminate_destroy(mpv_handle* ctx) {
  if (api().complete) api().terminate_destroy(ctx);
  // Told once the destroy call has returned, so the observer hears of a finished teardown and not
  // of one that is starting.
  tellTeardown("engine destroyed");
}
int mpv_set_option(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
  return api().complete ? api().set_option(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}
int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data) {
  return api().complete ? api().set_option_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}
int mpv_command_async(mpv_handle* ctx, uint64_t reply, const char** args) {
  return api().complete ? api().command_async(ctx, reply, args) : MPV_ERROR_UNINITIALIZED;
}
int mpv_set_property(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
  return api().complete ? api().set_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}
int mpv_set_property_string(mpv_handle* ctx, const char* name, const char* data) {
  return api().complete ? api().set_property_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}
int mpv_set_property_async(mpv_handle* ctx, uint64_t reply, const char* name, mpv_format format, void* data) {
  return api().complete ? api().set_property_async(ctx, reply, name, format, data) : MPV_ERROR_UNINITIALIZED;
}
int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
  return api().complete ? api().get_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}
char* mpv_get_property_string(mpv_handle* ctx, const char* name) {
  return api().complete ? api().get_property_string(ctx, name) : nullptr;
}
int mpv_observe_property(mpv_handle* ctx, uint64_t reply, const char* name, mpv_format format) {
  return api().complete ? api().observe_property(ctx, reply, name, format) : MPV_ERROR_UNINITIALIZED;
}
int mpv_request_log_messages(mpv_handle* ctx, const char* level) {
  return api().complete ? api().request_log_messages(ctx, level) : MPV_ERROR_UNINITIALIZED;
}
// libmpv itself answers a timeout with an event of type none; null comes only from the fallback.
mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout) {
  return api().complete ? api().wait_event(ctx, timeout) : nullptr;
}
void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void*), void* d) {
  if (api().complete) api().set_wakeup_callback(ctx, cb, d);
}
int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params) {
  return api().complete ? api().render_context_create(res, mpv, params) : MPV_ERROR_UNINITIALIZED;
}
void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn cb, void* d) {
  if (api().complete) api().render_context_set_update_callback(ctx, cb, d);
}
uint64_t mpv_render_context_update(mpv_render_context* ctx) {
  // Zero has no update flag set, so the caller sees no new frame to draw.
  return api().complete ? api().render_context_update(ctx) : 0;
}
int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params) {
  return api().complete ? api().render_context_render(ctx, params) : MPV_ERROR_UNINITIALIZED;
}
void mpv_render_context_free(mpv_render_context* ctx) {
  if (api().complete) api().render_context_free(ctx);
  // libmpv wants the render context freed before its engine is destroyed, so for one player this
  // message should come before the one from mpv_terminate_destroy.
  tellTeardown("render context freed");
}

}  // extern "C"
