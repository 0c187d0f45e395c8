// The Linux host program as a user starts it: from its folder, with the project in
// "data" beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fixture_server.h>

#include "test_env.h"

namespace {

QString builtOut() { return qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/out"); }

// A copy of the built program folder that the test may change.
QString copyOfOut() {
  const QString to = testenv::scratchDir() + QStringLiteral("/lumora");
  QProcess cp;
  cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), builtOut(), to});
  if (!cp.waitForFinished(60000) || cp.exitCode() != 0) return {};
  return to;
}

using HostRun = testenv::ProgramRun;

// A directory server over TLS with the test CA's certificate.
fixture::Options tlsOptions() {
  const fixture::TestCerts& certs = fixture::testCerts();
  fixture::Options o;
  o.certFile = certs.certFile;
  o.keyFile = certs.keyFile;
  return o;
}

// Every step is in the traced output, each after the one before it.
::testing::AssertionResult inOrder(const QString& trace, std::initializer_list<const char*> steps) {
  qsizetype before = -1;
  const char* previous = nullptr;
  for (const char* step : steps) {
    const qsizetype at = trace.indexOf(QString::fromUtf8(step));
    if (at < 0) return ::testing::AssertionFailure() << "no \"" << step << "\" in:\n" << qPrintable(trace);
    if (at < before)
      return ::testing::AssertionFailure() << "\"" << step << "\" before \"" << previous << "\" in:\n" << qPrintable(trace);
    before = at;
    previous = step;
  }
  return ::testing::AssertionSuccess();
}

HostRun runHost(const QString& dir, const QStringList& extraEnv) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), testenv::scratchDir());
  env.remove(QStringLiteral("XDG_DATA_HOME"));
  env.remove(QStringLiteral("XDG_CONFIG_HOME"));
  env.remove(QStringLiteral("XDG_CACHE_HOME"));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  for (const QString& kv : extraEnv) env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
  // Started from another folder: the project paths resolve against the program's own.
  return testenv::runProgram(dir + QStringLiteral("/lumora"), {QStringLiteral("--an-argument"), QStringLiteral("ünïcode")},
                             env, testenv::scratchDir());
}

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariable("LUMORA_BUILD_DIR").isEmpty()) << "run through CTest";
    ASSERT_TRUE(QFile::exists(builtOut() + QStringLiteral("/lumora"))) << "build the lumora target first";
    dir = copyOfOut();
    ASSERT_FALSE(dir.isEmpty());
  }
  // A start against a secure directory, traced, that quits after its first frame.
  HostRun tracedStart() {
    const fixture::TestCerts& certs = fixture::testCerts();
    fixture::Server server(tlsOptions());
    EXPECT_TRUE(server.start());
    return runHost(dir, {QStringLiteral("LUMORA_DIRECTORY_URL=") + QString::fromStdString(server.httpsBase()),
                         QStringLiteral("LUMORA_TRUSTED_CA=") + QString::fromStdString(certs.caFile),
                         QStringLiteral("VIREO_QUIT_AFTER_FIRST_FRAME=1"), QStringLiteral("VIREO_TRACE=1")});
  }
  QString dir;
};

struct MissingCase {
  const char* name;
  const char* path;  // under the program folder
  const char* message;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class HostMissingPart : public Host, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(HostMissingPart, ExitsWithOneAndSaysWhat) {
  const MissingCase& c = GetParam();
  const QString part = dir + QLatin1Char('/') + QLatin1String(c.path);
  ASSERT_TRUE(QFileInfo::exists(part));
  ASSERT_TRUE(QFileInfo(part).isDir() ? QDir(part).removeRecursively() : QFile::remove(part));
  const HostRun r = runHost(dir, {QStringLiteral("LUMORA_DIRECTORY_URL=http://127.0.0.1:9")});
  ASSERT_TRUE(r.finished) << "the host kept running without " << c.path;
  EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
  EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << qPrintable(r.err);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HostMissingPart,
    ::testing::Values(MissingCase{"app_library", "data/app.so", "application library not found"},
                      MissingCase{"assets", "data/vireo_assets", "asset folder not found"},
                      MissingCase{"icu_data", "data/icudtl.dat", "ICU data not found"}),
    [](const ::testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.name); });

TEST_F(Host, AnApplicationLibraryThatDoesNotLoadExitsWithOne) {
  QFile lib(dir + QStringLiteral("/data/app.so"));
  ASSERT_TRUE(lib.open(QIODevice::WriteOnly | QIODevice::Truncate));
  lib.write("not a library");
  lib.close();
  const HostRun r = runHost(dir, {});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("could not load the application library"))) << qPrintable(r.err);
}

// With everything in place, the program starts, runs the application, shows its window
// after the first frame and (asked to by the test setting) closes it again, ending with
// 0: with no directory server at all, and with one that keeps every request waiting, so
// that the window closes while requests are in flight (plain and TLS). A crash at exit
// shows only now and then, so each way is tried a few times.
TEST_F(Host, StartsShowsTheWindowAndEndsCleanly) {
  const fixture::TestCerts& certs = fixture::testCerts();
  fixture::Server slow(tlsOptions());
  ASSERT_TRUE(slow.start());
  for (const char* path : {"/api/latest-update", "/api/check-ip", "/api/services", "/api/advertisements"})
    slow.failPath(path, fixture::Failure{fixture::FailKind::SlowBody, 200, 20000});
  const QString trustCa = QStringLiteral("LUMORA_TRUSTED_CA=") + QString::fromStdString(certs.caFile);
  for (const QString& directory : {QStringLiteral("http://127.0.0.1:9"), QString::fromStdString(slow.httpBase()),
                                   QString::fromStdString(slow.httpsBase())}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      SCOPED_TRACE(qPrintable(QStringLiteral("%1, attempt %2").arg(directory).arg(attempt)));
      const HostRun r = runHost(dir, {QStringLiteral("LUMORA_DIRECTORY_URL=") + directory,
                                      QStringLiteral("VIREO_QUIT_AFTER_FIRST_FRAME=1"), trustCa});
      ASSERT_TRUE(r.finished) << qPrintable(r.out + r.err);
      EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
      EXPECT_TRUE(r.out.contains(QStringLiteral("view shown: Lumora 1280x720"))) << qPrintable(r.out + r.err);
      EXPECT_FALSE(r.err.contains(QStringLiteral("QObject::connect"))) << qPrintable(r.err);
    }
  }
  // Some requests were in flight when the window closed (how many depends on timing).
  EXPECT_GT(slow.countRequests("GET", "/api/latest-update"), 0);
}

// The loop's start waits for the session bus (the accessibility bridge asks for it; with
// no bus to find, one is looked for): the start screen is built and its first request asked
// for before that, not after. Over a plain connection it is sent then too; with extra
// roots still being read (a test or demo setting), as soon as they are in.
TEST_F(Host, TheFirstRequestGoesOutBeforeTheLoopStarts) {
  const HostRun secure = tracedStart();
  ASSERT_TRUE(secure.finished) << qPrintable(secure.out + secure.err);
  EXPECT_EQ(secure.exitCode, 0) << qPrintable(secure.out + secure.err);
  EXPECT_TRUE(inOrder(secure.err, {"engine: entry point runs", "route: shown /\n", "engine: loop starts"}));

  fixture::Options plainOnly;
  plainOnly.https = false;
  fixture::Server plain(plainOnly);
  ASSERT_TRUE(plain.start());
  const HostRun r = runHost(dir, {QStringLiteral("LUMORA_DIRECTORY_URL=") + QString::fromStdString(plain.httpBase()),
                                  QStringLiteral("VIREO_QUIT_AFTER_FIRST_FRAME=1"), QStringLiteral("VIREO_TRACE=1")});
  ASSERT_TRUE(r.finished) << qPrintable(r.out + r.err);
  EXPECT_TRUE(inOrder(r.err, {"http: sent /api/latest-update", "engine: loop starts"}));
}

// The first secure request waits for the TLS library: its load begins as soon as the
// application object exists, not after the application library has loaded.
TEST_F(Host, TheTlsLibraryLoadsWhileTheApplicationLibraryDoes) {
  const HostRun r = tracedStart();
  ASSERT_TRUE(r.finished) << qPrintable(r.out + r.err);
  EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
  EXPECT_TRUE(inOrder(r.err, {"engine: application object made", "http: TLS library loading",
                              "engine: application library loaded"}));
  // The certificate was read and the secure request sent with the library loaded (if at
  // all: the window may close before the certificate is in).
  if (r.err.contains(QStringLiteral("http: sent /api/latest-update"))) {
    EXPECT_TRUE(inOrder(r.err, {"engine: application library loaded", "http: sent /api/latest-update"}));
  }
  EXPECT_FALSE(r.out.contains(QStringLiteral("No certificate could be read"))) << qPrintable(r.out);
}

}  // namespace

