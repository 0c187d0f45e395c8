#pragma once
// What the kernel counts for this process (resident memory, threads, open descriptors),
// and when a closed player's engine has gone.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "player/position_saver.h"

namespace procstat {

// A "Field:   123 kB" line of /proc/self/status, in kB; -1 when it is not there.
inline long statusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}

inline int threads() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
inline int descriptors() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Asked again and again while the events run: true once the engine a closed player left
// has ended on its own thread (the thread count has stayed the same for half a second)
// and the positions are saved.
class EngineGone {
 public:
  EngineGone() : last_(threads()) { still_.start(); }
  bool operator()() {
    const int now = threads();
    if (now != last_) {
      last_ = now;
      still_.restart();
    }
    return PositionSaveQueue::pending() == 0 && still_.elapsed() >= 500;
  }

 private:
  int last_;
  QElapsedTimer still_;
};

}  // namespace procstat
