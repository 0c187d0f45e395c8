// Common main of the Qt test programs: an isolated home and runtime folder, the
// offscreen platform unless a display platform was asked for, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_env.h"

namespace testenv {
namespace {
QTemporaryDir* root = nullptr;
int counter = 0;
}  // namespace

QString makeUntrustedCa() {
  const QString dir = scratchDir() + QStringLiteral("/untrusted-ca");
  QProcess p;
  p.start(QStringLiteral("bash"), {qEnvironmentVariable("LUMORA_SOURCE_DIR") + QStringLiteral("/tools/make_test_ca.sh"), dir});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return dir;
}

// A program that links the app replaces this with app_setup.cpp's.
__attribute__((weak)) void setUpProgram() {}

QString scratchDir() {
  const QString d = root->path() + QStringLiteral("/scratch-%1").arg(++counter);
  QDir().mkpath(d);
  return d;
}
}  // namespace testenv

namespace {
// A test program that dies of a signal says in which test and where: a crash seen once on a
// loaded machine is otherwise only "Subprocess aborted".
char gWhere[512] = "(before the tests)";

class WhereListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& t) override {
    std::snprintf(gWhere, sizeof gWhere, "in %s.%s", t.test_suite_name(), t.name());
  }
  void OnTestEnd(const ::testing::TestInfo& t) override {
    std::snprintf(gWhere, sizeof gWhere, "after %s.%s", t.test_suite_name(), t.name());
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    std::snprintf(gWhere, sizeof gWhere, "%s", "after the tests, as the program ends");
  }
};

void onFatalSignal(int sig) {
  const char* name = strsignal(sig);
  auto say = [](const char* text) { (void)!::write(STDERR_FILENO, text, std::strlen(text)); };
  say("\n*** ");
  say(name ? name : "fatal signal");
  say(" ");
  say(gWhere);
  say("\n");
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void reportFatalSignals() {
  std::vector<int> fatal{SIGABRT, SIGBUS, SIGFPE, SIGILL};
#if !defined(__SANITIZE_ADDRESS__)
  fatal.push_back(SIGSEGV);  // the address sanitizer reports these better itself
#endif
  for (int sig : fatal) {
    struct sigaction a {};
    a.sa_handler = onFatalSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &a, nullptr);
  }
}
}  // namespace

int main(int argc, char** argv) {
  testenv::root = new QTemporaryDir();
  const QByteArray home = testenv::root->path().toUtf8();
  const QByteArray runtime = home + "/runtime";
  QDir().mkpath(QString::fromUtf8(runtime));
  ::chmod(runtime.constData(), 0700);
  if (!qEnvironmentVariableIsSet("LUMORA_KEEP_HOME")) {
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime);
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char* v : testenv::kChangedVariables)
    if (!qEnvironmentVariableIsSet(v)) testenv::clearVariable(v);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new WhereListener);
  reportFatalSignals();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("io.lumora"));
  QCoreApplication::setApplicationName(QStringLiteral("Lumora"));
  std::setlocale(LC_NUMERIC, "C");
  testenv::setUpProgram();
  const int rc = RUN_ALL_TESTS();
  delete testenv::root;
  return rc;
}
