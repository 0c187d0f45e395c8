// Without a bus address, the process asks the bus launcher for the display's bus itself,
// the way the bus library would, and leaves the address where the library looks first.
// Wherever the library would not launch one, nothing runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

#include <vireo/platform.h>

#include "scoped_environment.h"

namespace {

// Goes into the id file with a newline after it and is expected in the launcher's arguments
// without that newline.
constexpr char kId[] = "0123456789abcdef0123456789abcdef";

// One row of the table. The defaults describe the situation in which the launcher is run: no
// address, no bus socket, but a display and a machine id.
struct Case {
  const char* name;
  const char* launcherBody;  // after the line that records the arguments
  bool addressGiven = false;
  bool runtimeSocket = false;
  bool display = true;
  bool machineId = true;
  int limitMs = 20000;
  bool expectRun = true;
  // Compared with the returned address and, unless one was given beforehand, with what the
  // environment holds afterwards.
  const char* expectAddress = "";
};

// Rows that expect no run still get a launcher that prints a usable address, so a wrong launch
// shows in the result as well as in the recorded arguments. The hanging one uses exec so that the
// sleep takes the shell's place: stopping that one process leaves no child behind.
const Case kCases[] = {
    {"the launcher's address is taken", R"(printf 'unix:path=/tmp/the-bus,guid=42\0PIDSWIDS')", false, false, true,
     true, 20000, true, "unix:path=/tmp/the-bus,guid=42"},
    // What follows the address comes in writes of its own, as the real launcher makes them.
    {"the launcher's address is taken when the rest comes later",
     R"(printf 'unix:path=/tmp/the-bus,guid=42\0'; sleep 0.5; printf 'PIDS'; printf 'WIDSWIDS')", false, false, true,
     true, 20000, true, "unix:path=/tmp/the-bus,guid=42"},
    {"an address already given stands", "printf 'unix:path=/tmp/other\\0'", true, false, true, true, 20000, false, ""},
    {"the user's bus socket stands", "printf 'unix:path=/tmp/other\\0'", false, true, true, true, 20000, false, ""},
    {"without a display nothing is launched", "printf 'unix:path=/tmp/other\\0'", false, false, false, true, 20000,
     false, ""},
    {"without a machine id nothing is launched", "printf 'unix:path=/tmp/other\\0'", false, false, true, false, 20000,
     false, ""},
    {"a failing launcher leaves things as they were", "printf 'unix:path=/tmp/other\\0'; exit 1", false, false, true,
     true, 20000, true, ""},
    {"a launcher printing no address leaves things as they were", "printf 'no address here'", false, false, true, true,
     20000, true, ""},
    {"a launcher that hangs is stopped", "exec sleep 30", false, false, true, true, 2000, true, ""},
};

TEST(SessionBusApart, AsksTheLauncherOnlyWhereTheBusLibraryWould) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row: an address left by one row would otherwise count as already given in
    // the next.
    testenv::ScopedEnvironment env({"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY"});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString argsFile = dir.filePath(QStringLiteral("args"));
    const QString launcher = dir.filePath(QStringLiteral("launcher"));
    const QString leakFile = dir.filePath(QStringLiteral("leaked"));
    const int inheritable = ::open("/dev/null", O_RDONLY);  // without close-on-exec
    ASSERT_GE(inheritable, 0);
    const auto closeIt = qScopeGuard([inheritable] { ::close(inheritable); });
    {
      // The block closes the file before the launch. Its text is then fully written, and Linux
      // refuses to execute a file that is still open for writing.
      QFile f(launcher);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // A file of this process left open across programs must not reach the launcher.
      f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(argsFile) + "'\n" + "[ -e /proc/$$/fd/" +
              QByteArray::number(inheritable) + " ] && echo open > '" + QFile::encodeName(leakFile) + "'\n" +
              c.launcherBody + "\n");
    }
    QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The first candidate never exists, so rows with a machine id also show that the search goes
    // on to the next file.
    QStringList idFiles{dir.filePath(QStringLiteral("missing-id"))};
    if (c.machineId) {
      QFile f(dir.filePath(QStringLiteral("machine-id")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(kId) + "\n");
      idFiles.append(f.fileName());
    }
    if (c.addressGiven) qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/given");
    if (c.display) qputenv("DISPLAY", ":99");
    // Declared outside the condition below so that it is still listening during the call.
    QLocalServer socket;
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // Every row has a runtime directory; only the socket named "bus" in it differs.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    if (c.runtimeSocket) {
      ASSERT_TRUE(socket.listen(runtime + QStringLiteral("/bus")));
    }

    const QByteArray address = vireo::findSessionBusApart(launcher, idFiles, c.limitMs);

    EXPECT_EQ(address, QByteArray(c.expectAddress));
    // The script records its arguments before anything else, so the file exists even when the
    // launcher then fails or hangs.
    EXPECT_EQ(QFile::exists(argsFile), c.expectRun);
    EXPECT_FALSE(QFile::exists(leakFile));
    if (c.expectRun) {
      QFile args(argsFile);
      ASSERT_TRUE(args.open(QIODevice::ReadOnly));
      EXPECT_EQ(args.readAll(), QByteArray("--autolaunch\n") + kId + "\n--binary-syntax\n--close-stderr\n");
    }
    // A given address stays in the environment although the call returns an empty one. An unset
    // variable also reads as empty here.
    const QByteArray left = c.addressGiven ? QByteArray("unix:path=/tmp/given") : QByteArray(c.expectAddress);
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), left);
  }
}

}  // namespace
