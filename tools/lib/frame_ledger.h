#pragma once
// Where the frames of a walk went: for every frame, the UI thread's own CPU time and the
// time it stood ready waiting for a core, so that a slow frame on a busy machine can be told
// from a slow page; the rest of a frame's length is time the thread was blocked (waiting for
// a lock or for workers, such as Qt's painting helpers). Printed per walk at exit.
//
// With `--slowest N` on the command line it also keeps, per frame, the time by event and
// receiving class (outermost deliveries, and each widget's own paint inside them, with the
// area it covered), and prints the N frames that took the UI thread the most CPU with theirs
// (on a busy machine the longest frames are mostly the machine's).
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QMetaEnum>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "fixture_home.h"
#include "frame_series.h"

namespace toolhome {

class LedgerApplication : public TimedApplication {
 public:
  LedgerApplication(int& argc, char** argv) : TimedApplication(argc, argv) {
    const QStringList args = arguments();
    if (const qsizetype at = args.indexOf(QLatin1String("--slowest")); at >= 0 && at + 1 < args.size())
      slowest_ = std::max(0, args[at + 1].toInt());
  }
  ~LedgerApplication() override {
    printWalks();
    printSlowest();
  }

  // Opens the ledger of the next frame of walk `walk`, named `what` (the key pressed, ...).
  void beginFrame(const std::string& walk, const std::string& what) {
    current_ = Frame{};
    current_.walk = walk;
    current_.what = what;
    cpuAtStart_ = threadCpuMs();
    queuedAtStart_ = runQueueMs();
    open_ = true;
  }
  // Reads the thread's CPU and run-queue time at the frame's end, before the sleep after it:
  // waking from that sleep is no part of the frame.
  void frameWorkDone() {
    if (!open_) return;
    current_.cpuMs = threadCpuMs() - cpuAtStart_;
    current_.queuedMs = runQueueMs() - queuedAtStart_;
    workDone_ = true;
  }
  // Closes it with the frame's length.
  void endFrame(double ms) {
    if (!open_) return;
    if (!workDone_) frameWorkDone();
    open_ = false;
    workDone_ = false;
    current_.ms = ms;
    frames_.push_back(std::move(current_));
  }

  bool notify(QObject* o, QEvent* e) override {
    if (!open_ || slowest_ == 0 || !onUiThread() || (depth_ > 0 && e->type() != QEvent::Paint))
      return TimedApplication::notify(o, e);
    const QString key = QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(e->type())) +
                        QLatin1Char(' ') + QString::fromLatin1(o->metaObject()->className());
    qint64 area = 0;
    if (e->type() == QEvent::Paint) {
      const QRect r = static_cast<QPaintEvent*>(e)->rect();
      area = qint64(r.width()) * r.height();
      if (static_cast<QPaintEvent*>(e)->region().rectCount() > 1) ++current_.pieces[key];
    }
    ++depth_;
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    const bool r = TimedApplication::notify(o, e);
    --depth_;
    current_.spent[key] += t.nsecsElapsed() / 1e6;
    current_.cpu[key] += threadCpuMs() - cpu;
    current_.area[key] += area;
    return r;
  }

 private:
  static double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
  }
  // The kernel's schedstat: time spent ready on a run queue.
  static double runQueueMs() {
    FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f) return 0;
    unsigned long long run = 0, wait = 0;
    const int n = std::fscanf(f, "%llu %llu", &run, &wait);
    std::fclose(f);
    return n == 2 ? wait / 1e6 : 0;
  }
  struct Frame {
    std::string walk;
    std::string what;
    double ms = 0;
    double cpuMs = 0;
    double queuedMs = 0;
    QHash<QString, double> spent;
    QHash<QString, double> cpu;
    QHash<QString, qint64> area;
    QHash<QString, int> pieces;  // paints whose region was more than one rectangle
  };

  void printWalks() const {
    std::map<std::string, std::vector<const Frame*>> walks;
    for (const Frame& f : frames_) walks[f.walk].push_back(&f);
    if (walks.empty()) return;
    std::fprintf(stderr, "per frame, the UI thread's own CPU time, its wait for a core, and the rest (blocked):\n");
    for (const auto& [walk, frames] : walks) {
      Series cpu{walk + ": UI thread's CPU", {}};
      Series queued{walk + ": waiting for a core", {}};
      Series blocked{walk + ": blocked", {}};
      for (const Frame* f : frames) {
        cpu.ms.push_back(f->cpuMs);
        queued.ms.push_back(f->queuedMs);
        blocked.ms.push_back(std::max(0.0, f->ms - f->cpuMs - f->queuedMs));
      }
      cpu.print();
      queued.print();
      blocked.print();
    }
  }

  void printSlowest() {
    if (slowest_ == 0 || frames_.empty()) return;
    std::sort(frames_.begin(), frames_.end(), [](const Frame& a, const Frame& b) { return a.cpuMs > b.cpuMs; });
    std::fprintf(stderr, "the %d frames with the most CPU time on the UI thread:\n", slowest_);
    for (int i = 0; i < slowest_ && i < static_cast<int>(frames_.size()); ++i) {
      const Frame& f = frames_[i];
      std::fprintf(stderr, "  CPU %7.3f ms (frame %7.3f ms, waiting for a core %7.3f ms)  %s, %s\n", f.cpuMs, f.ms,
                   f.queuedMs, f.walk.c_str(), f.what.c_str());
      std::vector<std::pair<double, QString>> rows;
      for (auto it = f.cpu.cbegin(); it != f.cpu.cend(); ++it) rows.emplace_back(it.value(), it.key());
      std::sort(rows.rbegin(), rows.rend());
      for (size_t k = 0; k < std::min<size_t>(8, rows.size()); ++k)
        std::fprintf(stderr, "      CPU %7.3f ms (%7.3f ms)  %-44s %9lld px %s\n", f.cpu.value(rows[k].second),
                     f.spent.value(rows[k].second), qPrintable(rows[k].second),
                     static_cast<long long>(f.area.value(rows[k].second)),
                     f.pieces.value(rows[k].second) ? "in pieces" : "");
    }
  }

  int slowest_ = 0;
  bool open_ = false;
  bool workDone_ = false;  // the CPU and run-queue figures of the open frame are read
  int depth_ = 0;
  double cpuAtStart_ = 0;
  double queuedAtStart_ = 0;
  Frame current_;
  std::vector<Frame> frames_;
};

// KeyWalk::press with each of its frames in `ledger` under the walk's name, named by `what`
// and the frames since the key.
inline void ledgerPress(KeyWalk& walk, LedgerApplication& ledger, vireo::Navigator& nav, int qtKey,
                        const std::string& what, QElapsedTimer& clock, qint64& tick) {
  const std::string name = walk.all.name.substr(0, walk.all.name.find(':'));
  // The key's own handling belongs to the frame it is timed in.
  ledger.beginFrame(name, what);
  const auto done = [&] { ledger.frameWorkDone(); };
  const double k = frame(
      clock, tick,
      [&] {
        if (walk.toFocus) sendKeyToFocus(nav, qtKey);
        else sendKey(nav, qtKey);
      },
      done);
  ledger.endFrame(k);
  walk.keys.ms.push_back(k);
  walk.all.ms.push_back(k);
  for (int i = 0; i < 4; ++i) {
    ledger.beginFrame(name, what + " +" + std::to_string(i + 1));
    const double m = frame(clock, tick, {}, done);
    ledger.endFrame(m);
    walk.moving.ms.push_back(m);
    walk.all.ms.push_back(m);
  }
}

}  // namespace toolhome
