#pragma once
// Frame timing for the frame benchmarks: one frame is the work the event loop does for a
// 16 ms tick; a series prints its p50, p99 and worst frame on standard error.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace toolhome {

constexpr int kTickMs = 16;

struct Series {
  const char* name;
  std::vector<double> ms;
  void print() {
    if (ms.empty()) return;
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))]; };
    std::fprintf(stderr, "%-34s frames %6zu   p50 %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", name, v.size(), at(0.5),
                 at(0.99), v.back());
  }
};

// Runs the event loop as one frame: whatever is due now (key handling, rebuilds, moving
// values, repaints). Returns its length; then sleeps to the next tick.
inline double frame(QElapsedTimer& clock, qint64& nextTick) {
  QElapsedTimer t;
  t.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const double ms = t.nsecsElapsed() / 1e6;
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
