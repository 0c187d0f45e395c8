// Common main of the Qt test programs: an isolated home and runtime folder, the
// offscreen platform unless a display platform was asked for, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <sys/stat.h>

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
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("io.lumora"));
  QCoreApplication::setApplicationName(QStringLiteral("Lumora"));
  std::setlocale(LC_NUMERIC, "C");
  testenv::setUpProgram();
  const int rc = RUN_ALL_TESTS();
  delete testenv::root;
  return rc;
}
