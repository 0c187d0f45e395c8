#include "vireo/platform.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QtGlobal>
#include <future>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cerrno>

extern char** environ;
#endif

namespace vireo {

#if defined(Q_OS_LINUX)
namespace {
// The bus library's own order: an address in the environment, then the user's bus socket
// in the runtime folder; only without both does it launch one, and only for a display.
bool busLibraryWouldLaunch() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    struct stat st {};
    const QByteArray socket = runtime + "/bus";
    if (::stat(socket.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) return false;
  }
  return !qEnvironmentVariableIsEmpty("DISPLAY");
}

QByteArray machineId(const QStringList& files) {
  for (const QString& path : files) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[64];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0) continue;
    const QByteArray id = QByteArray(buf, static_cast<int>(n)).trimmed();
    bool hex = id.size() == 32;
    for (const char c : id) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (hex) return id;
  }
  return {};
}

// Runs the launcher and reads what it prints, for at most `limitMs`; the child is reaped.
QByteArray runLauncher(const QByteArray& program, const QByteArray& id, int limitMs) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
  // The launcher may start the bus itself, which lives on: none of this process's files
  // goes with it (as the bus library's own launch closes them).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  const char* argv[] = {"dbus-launch", "--autolaunch", id.constData(), "--binary-syntax", "--close-stderr", nullptr};
  pid_t pid = -1;
  // The C library spawns without copying this process's pages (unlike a fork).
  const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  QByteArray printed;
  if (spawned == 0) {
    QElapsedTimer since;
    since.start();
    for (;;) {
      const qint64 left = limitMs - since.elapsed();
      if (left <= 0) break;
      pollfd p{out[0], POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buf[512];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      printed.append(buf, n);
      // The address ends at its NUL; what follows (two numbers) is not needed.
      if (printed.contains('\0') || printed.size() > 4096) break;
    }
  }
  if (spawned != 0) {
    ::close(out[0]);
    return {};
  }
  int status = 0;
  // A launcher still running past the limit is stopped: the library then tries itself.
  // The pipe stays open until it ends: what it prints after the address comes in writes
  // of its own, and one to a closed pipe would kill it.
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    if (!printed.contains('\0')) ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(out[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const int end = printed.indexOf('\0');
  return end > 0 ? printed.left(end) : QByteArray();
}
}  // namespace

QByteArray findSessionBusApart(const QString& launcher, const QStringList& machineIdFiles, int limitMs) {
  if (!busLibraryWouldLaunch()) return {};
  if (::access(QFile::encodeName(launcher).constData(), X_OK) != 0) return {};
  const QByteArray id = machineId(machineIdFiles);
  if (id.isEmpty()) return {};
  const QByteArray address = runLauncher(QFile::encodeName(launcher), id, limitMs);
  // Other threads may read the environment meanwhile: the C library leaves the list it
  // started with in place when the first variable is added (ours, but on a full disk).
  if (!address.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  return address;
}
#else
QByteArray findSessionBusApart(const QString&, const QStringList&, int) { return {}; }
#endif

namespace {
std::shared_future<void>& busSearch() {
  static std::shared_future<void> f;
  return f;
}
}  // namespace

void connectSessionBusEarly() {
  if (busSearch().valid() || !QCoreApplication::instance()) return;
  // One thread looks for the bus and connects to it: no pool thread stands waiting.
  busSearch() = std::async(std::launch::async, [] {
                  (void)findSessionBusApart();
                  (void)QDBusConnection::sessionBus().isConnected();
                }).share();
}

void waitForSessionBusSearch() {
  if (busSearch().valid()) busSearch().wait();
}

}  // namespace vireo
