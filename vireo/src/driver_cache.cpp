#include "vireo/driver_cache.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <vector>

#include "vireo/print.h"

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace vireo {
#if defined(Q_OS_UNIX)
namespace {
// Both spellings: older drivers read only the second.
constexpr const char* kDisableVariables[] = {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"};

// The folders the driver may keep its cache in, chosen the way it chooses: the folder its
// own variables name, else the XDG cache folder, else ".cache" in the account's home
// (read from the user database, not from $HOME; both are checked when they differ).
QStringList driverCacheFolders() {
  for (const char* v : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"})
    if (!qEnvironmentVariableIsEmpty(v)) return {qEnvironmentVariable(v)};
  if (!qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")) return {qEnvironmentVariable("XDG_CACHE_HOME")};
  QStringList out;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    out.append(QFile::decodeName(found->pw_dir) + QStringLiteral("/.cache"));
  if (!qEnvironmentVariableIsEmpty("HOME")) {
    const QString home = qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
    if (!out.contains(home)) out.append(home);
  }
  return out;
}

// The driver makes the folders it lacks: what counts is the nearest one that exists.
QString nearestExisting(QString path) {
  while (!QFileInfo::exists(path)) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path) break;
    path = parent;
  }
  return path;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Why the cache cannot live under `folder`, or empty.
QString unfitReason(const QString& folder) {
  const QByteArray path = QFile::encodeName(nearestExisting(folder));
  if (::access(path.constData(), W_OK | X_OK) != 0)
    return folder + QStringLiteral(" cannot be written (") + errnoText() + QLatin1Char(')');
  struct statvfs fs {};
  if (::statvfs(path.constData(), &fs) != 0)
    return folder + QStringLiteral(" cannot be checked for room (") + errnoText() + QLatin1Char(')');
  if (fs.f_flag & ST_RDONLY) return folder + QStringLiteral(" is on a read-only file system");
  const qint64 freeBytes = static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
  if (freeBytes < kDriverCacheMinFreeBytes)
    return folder + QStringLiteral(" has only %1 KiB free").arg(freeBytes / 1024);
  // Some file systems count no inodes at all (zero files in total): they never run out.
  if (fs.f_files > 0 && fs.f_favail == 0) return folder + QStringLiteral(" has no room for another file");
  return {};
}
}  // namespace

QString keepDriverCacheOffAFullDisk() {
  for (const char* v : kDisableVariables)
    if (qEnvironmentVariableIsSet(v)) return {};
  QString why;
  for (const QString& folder : driverCacheFolders()) {
    why = unfitReason(folder);
    if (!why.isEmpty()) break;
  }
  if (why.isEmpty()) return {};
  // Off rather than moved: a shared temporary folder would let another account plant
  // compiled code in the cache.
  for (const char* v : kDisableVariables) qputenv(v, "true");
  print(QStringLiteral("The graphics driver's shader cache is off: ") + why);
  return why;
}
#else
QString keepDriverCacheOffAFullDisk() { return {}; }
#endif

}  // namespace vireo
