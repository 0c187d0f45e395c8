#include "vireo/worker.h"

#include <QPointer>
#include <map>
#include <string>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vireo::worker_detail {
namespace {
QPointer<QObject>& resumerObject() {
  static QPointer<QObject> r;
  return r;
}

// Run when the application object goes, while it still stands: a resumption queued then
// would be dropped with the application's events, and its coroutine never freed. A
// resumed step whose screen has closed ends at once; one that asks for more work is
// waited for in turn.
void finishWaits() {
  QObject* r = resumerObject().data();
  if (!r) return;
  for (int round = 0; round < 4; ++round) {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(r, QEvent::MetaCall);
  }
  delete r;
}
}  // namespace

QObject* resumer() {
  QPointer<QObject>& r = resumerObject();
  if (!r) {
    r = new QObject(QCoreApplication::instance());
    static bool routineAdded = false;
    if (!routineAdded && QCoreApplication::instance()) {
      qAddPostRoutine(finishWaits);
      routineAdded = true;
    }
  }
  return r;
}

}  // namespace vireo::worker_detail

namespace vireo {
namespace {
// Qt leaves a normal thread's niceness as it is on Linux.
void lowerThisThread() {
#ifdef Q_OS_LINUX
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}
}  // namespace

void startAheadOfNeed(const char* name, std::function<void()> job) {
  static std::map<std::string, QThreadPool*>* pools = nullptr;
  if (!pools) {
    pools = new std::map<std::string, QThreadPool*>;
    // Fonts and painting must not outlive the application: what is under way ends first
    // (a pool waits for it as it goes), and what it hands back goes with the queued events.
    qAddPostRoutine([] {
      for (auto& [n, pool] : *pools) delete pool;
      delete pools;
      pools = nullptr;
    });
  }
  QThreadPool*& pool = (*pools)[name];
  if (!pool) {
    pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    pool->setThreadPriority(QThread::LowPriority);
  }
  pool->start([job = std::move(job)] {
    lowerThisThread();
    job();
  });
}
}  // namespace vireo
