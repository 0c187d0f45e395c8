#pragma once
// Work too long for a frame (turning a page of JSON into records) done off the UI thread:
// `co_await vireo::onWorker(fn)` runs `fn` on the shared thread pool and resumes the
// awaiting coroutine on the UI thread with what `fn` returned. `fn` gets nothing of the
// screen: give it copies, so that it reads nothing the UI thread may change meanwhile.
// A screen's step awaiting it ends there if its screen closed meanwhile (vireo/step.h).
#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <coroutine>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace vireo {

namespace worker_detail {
// Where the jobs' resumptions are queued: an object of the UI thread that, when the
// application closes, waits for the jobs still running and delivers every resumption
// still queued, so that no awaiting coroutine is left suspended with its frame. Made on
// the UI thread.
QObject* resumer();
}  // namespace worker_detail

// Runs `job` ahead of need on a thread of its own per `name`, below the UI thread for the
// cores, so that the UI thread never stands waiting for a core it holds; not on the shared
// pool, which Qt's painting splits large blends over and waits for every piece of. Jobs of
// one name run one after the other; each pool goes as the application ends, after the job
// under way. UI thread only.
void startAheadOfNeed(const char* name, std::function<void()> job);
// The calling thread's time slice as the kernel keeps it, in nanoseconds: 0 where it keeps
// none per thread (tests and profiling).
unsigned long long timeSliceOfThisThread();

template <class F>
class OnWorker {
 public:
  using Result = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<Result>, "a worker's job hands something back");

  explicit OnWorker(F fn) : fn_(std::move(fn)) {}
  OnWorker(const OnWorker&) = delete;
  OnWorker& operator=(const OnWorker&) = delete;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    // The awaiter lives in the suspended coroutine's frame until it resumes, so the job
    // may keep a pointer to it.
    QObject* resumer = worker_detail::resumer();
    QThreadPool::globalInstance()->start([this, awaiting, resumer] {
      result_.emplace(fn_());
      QMetaObject::invokeMethod(resumer, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
    });
  }
  Result await_resume() { return std::move(*result_); }

 private:
  F fn_;
  std::optional<Result> result_;
};

template <class F>
OnWorker<std::decay_t<F>> onWorker(F&& fn) {
  return OnWorker<std::decay_t<F>>(std::forward<F>(fn));
}

}  // namespace vireo
