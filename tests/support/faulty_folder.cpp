/*
 * Prepares a scratch subfolder in which writes can be made to fail on demand. The constructor
 * makes the mount a fault needs, or records why it could not, which makes the folder unusable.
 * What a test wants to find again is written before arm() brings the fault on; disarm() lifts it
 * but leaves the mount for the destructor. The file-size limit applies to the whole process while
 * armed, not just to this folder.
 */
#include "faulty_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_env.h"

namespace testenv {
namespace {
constexpr const char* kFiller = "/.filler";
// Far above anything written before arming; each fault needs a little room first.
constexpr const char* kTmpfsSize = "size=256k";
// In bytes: a 20-byte save to a new file stores 8, and the next write fails.
constexpr rlim_t kFileSizeLimit = 8;

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }
}  // namespace

FaultyFolder::FaultyFolder(DiskFault fault) : fault_(fault), path_(scratchDir() + QStringLiteral("/faulty")) {
  QDir().mkpath(path_);
  const QByteArray p = path_.toLocal8Bit();
  switch (fault_) {
    case DiskFault::Full:
      if (::mount("tmpfs", p.constData(), "tmpfs", MS_NOSUID | MS_NODEV, kTmpfsSize) != 0)
        whyNot_ = QStringLiteral("cannot mount a small tmpfs: ") + errnoText();
      else
        mounted_ = true;
      break;
    case DiskFault::ReadOnly:
      // Without root nothing is mounted, and arm() takes the write permission away instead.
      if (::geteuid() == 0) {
        // Permissions do not stop root; a read-only bind mount does.
        if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0)
          whyNot_ = QStringLiteral("cannot bind-mount the folder: ") + errnoText();
        else
          mounted_ = true;
      }
      break;
    case DiskFault::FileSizeLimit:
      break;
  }
}

FaultyFolder::~FaultyFolder() {
  disarm();
  // A file still open in the folder makes the plain unmount fail as busy; the lazy one detaches it
  // at once.
  if (mounted_ && ::umount(path_.toLocal8Bit().constData()) != 0)
    ::umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
}

// Refusing a second call protects savedLimit_, which would otherwise be overwritten with the
// lowered limit.
bool FaultyFolder::arm() {
  if (!usable() || armed_) return false;
  const QByteArray p = path_.toLocal8Bit();
  switch (fault_) {
    case DiskFault::Full: {
      // Fill every free byte; the last write fails with "no space left".
      const int fd = ::open((p + kFiller).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) return false;
      const QByteArray block(4096, 'f');
      while (::write(fd, block.constData(), block.size()) > 0) {
      }
      // Read before close(), which may change errno.
      const bool full = errno == ENOSPC;
      // A few bytes may still fit in the last partial page.
      while (full && ::write(fd, block.constData(), 1) > 0) {
      }
      ::close(fd);
      if (!full) return false;
      break;
    }
    case DiskFault::FileSizeLimit: {
      rlimit lim{};
      if (::getrlimit(RLIMIT_FSIZE, &lim) != 0) return false;
      savedLimit_ = lim.rlim_cur;
      // Beyond the limit a write fails (EFBIG) instead of killing the process.
      std::signal(SIGXFSZ, SIG_IGN);
      // Only the soft limit drops; with the hard one untouched, disarm() can raise it again
      // without privileges.
      lim.rlim_cur = kFileSizeLimit;
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return false;
      break;
    }
    case DiskFault::ReadOnly:
      if (mounted_) {
        // With MS_BIND the remount changes this mount alone, not the filesystem beneath it.
        if (::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) return false;
      } else if (::chmod(p.constData(), 0555) != 0) {
        return false;
      }
      break;
  }
  armed_ = true;
  return true;
}

void FaultyFolder::disarm() {
  if (!armed_) return;
  armed_ = false;
  const QByteArray p = path_.toLocal8Bit();
  switch (fault_) {
    case DiskFault::Full:
      ::unlink((p + kFiller).constData());
      break;
    case DiskFault::FileSizeLimit: {
      rlimit lim{};
      ::getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = static_cast<rlim_t>(savedLimit_);
      ::setrlimit(RLIMIT_FSIZE, &lim);
      // Comes after the limit is raised, since an oversized write in between would kill the
      // process.
      std::signal(SIGXFSZ, SIG_DFL);
      break;
    }
    case DiskFault::ReadOnly:
      if (mounted_) ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND, nullptr);
      else ::chmod(p.constData(), 0755);
      break;
  }
}

}  // namespace testenv
