#pragma once
// Frame timing for the frame benchmarks: one frame is the work the event loop does for a
// 16 ms tick; a series prints its p50, p99 and worst frame on standard error.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaEnum>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace toolhome {

constexpr int kTickMs = 16;

struct Series {
  std::string name;
  std::vector<double> ms;
  void print() {
    if (ms.empty()) return;
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))]; };
    std::fprintf(stderr, "%-40s frames %6zu   p50 %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", name.c_str(), v.size(), at(0.5),
                 at(0.99), v.back());
  }
};

// The machine's load average beside the figures: a busy machine stretches every tail.
inline void printLoad(const char* when = "") {
  QFile f(QStringLiteral("/proc/loadavg"));
  const QList<QByteArray> l = f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().split(' ') : QList<QByteArray>{};
  if (l.size() < 3) return;
  std::fprintf(stderr, "load average%s%s: %s %s %s (1, 5, 15 min) on %d cores\n", *when ? " " : "", when,
               l[0].constData(), l[1].constData(), l[2].constData(), QThread::idealThreadCount());
}

// The application of a frame benchmark. With `--where` on its command line it also adds up
// where the UI thread's time went (event type and receiving class, outermost deliveries
// only, and each widget's own paint inside them: those overlap the update requests) and
// prints the largest shares at exit.
class TimedApplication : public QApplication {
 public:
  TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    on_ = arguments().contains(QStringLiteral("--where"));
  }
  ~TimedApplication() override {
    if (!on_) return;
    std::vector<std::pair<double, QString>> rows;
    double total = 0;
    for (auto it = spent_.cbegin(); it != spent_.cend(); ++it) {
      rows.emplace_back(it.value(), it.key());
      total += it.value();
    }
    std::sort(rows.rbegin(), rows.rend());
    std::fprintf(stderr, "where the UI thread's time went (%.0f ms in all):\n", total);
    for (size_t i = 0; i < std::min<size_t>(25, rows.size()); ++i)
      std::fprintf(stderr, "  %8.1f ms  %5.1f %%  %6d x  %s\n", rows[i].first, 100 * rows[i].first / total,
                   counts_.value(rows[i].second), qPrintable(rows[i].second));
  }
  bool notify(QObject* o, QEvent* e) override {
    // Every thread's events pass here (the network client's own thread among them): only
    // the UI thread's are counted, and only it touches the tables.
    if (!on_ || !onUiThread()) return QApplication::notify(o, e);
    if (depth_ > 0 && e->type() != QEvent::Paint) return QApplication::notify(o, e);
    // Named before delivery: a deferred delete takes the receiver with it.
    const QString key = QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(e->type())) +
                        QLatin1Char(' ') + QString::fromLatin1(o->metaObject()->className());
    ++depth_;
    QElapsedTimer t;
    t.start();
    const bool r = QApplication::notify(o, e);
    --depth_;
    spent_[key] += t.nsecsElapsed() / 1e6;
    ++counts_[key];
    return r;
  }

 protected:
  bool onUiThread() const { return QThread::currentThread() == thread(); }

 private:
  bool on_ = false;
  int depth_ = 0;
  QHash<QString, double> spent_;
  QHash<QString, int> counts_;
};

// Runs the event loop as one frame: whatever is due now (key handling, rebuilds, moving
// values, repaints). Returns its length; then sleeps to the next tick.
// `first` runs at the frame's start, inside its time (a key sent in the frame it is timed in);
// `last` at its end, before the sleep (what is read of the thread then leaves the sleep out).
inline double frame(QElapsedTimer& clock, qint64& nextTick, const std::function<void()>& first = {},
                    const std::function<void()>& last = {}) {
  QElapsedTimer t;
  t.start();
  if (first) first();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const double ms = t.nsecsElapsed() / 1e6;
  if (last) last();
  nextTick += kTickMs;
  const qint64 wait = nextTick - clock.elapsed();
  if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
  else nextTick = clock.elapsed();
  return ms;
}

// The options every frame benchmark takes: `--size WxH` and one count (`--rows N`,
// `--rounds N`, ...), kept at `least` or more.
struct FrameArgs {
  QSize size{1280, 720};
  int count = 0;
};
inline FrameArgs frameArgs(const QStringList& args, const char* countOption, int count, int least) {
  FrameArgs out;
  out.count = count;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--size")) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      if (wh.size() == 2) out.size = QSize(wh[0].toInt(), wh[1].toInt());
    } else if (args[i] == QLatin1String(countOption)) {
      out.count = std::max(least, args[++i].toInt());
    }
  }
  return out;
}

}  // namespace toolhome
