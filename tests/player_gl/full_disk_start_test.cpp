// The program's own start with the home on a full disk, on a real display: the OpenGL
// driver's shader cache would grow a memory-mapped file in the home's cache folder and
// die of SIGBUS at the first frame; the preferences must keep what they held.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <fixture_server.h>
#include <lumora/build_settings.h>

#include "config/config.h"
#include "faulty_folder.h"
#include "test_env.h"

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The program's X window, found by its process (none while it is not shown).
QString windowOf(qint64 pid) {
  QProcess x;
  x.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                      QString::number(pid)});
  x.waitForFinished(10000);
  return QString::fromUtf8(x.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
}

// A key where a user's key goes: the window is given the keyboard first (there is no
// window manager to do it).
bool pressKey(const QString& window, const QString& key) {
  return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}) == 0 &&
         QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) == 0;
}

// The program, with what it printed so far.
struct Running {
  QProcess process;
  QString out, err;
  void read() {
    out += QString::fromUtf8(process.readAllStandardOutput());
    err += QString::fromUtf8(process.readAllStandardError());
  }
  bool traced(const QString& step) {
    read();
    return err.contains(QRegularExpression(QStringLiteral("\\[trace\\] +[0-9.]+ ") + QRegularExpression::escape(step) +
                                           QLatin1Char('$'),
                                           QRegularExpression::MultilineOption));
  }
  bool alive() const { return process.state() == QProcess::Running; }
  QString report() {
    read();
    return QStringLiteral("exit status %1, code %2\n").arg(process.exitStatus()).arg(process.exitCode()) + out + err;
  }
  ~Running() {
    if (!alive()) return;
    process.kill();
    process.waitForFinished(10000);
  }
};

TEST(FullDiskStart, TheLauncherShowsAServiceOpensAndThePreferencesStayAsTheyWere) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  testenv::FaultyFolder home(testenv::DiskFault::Full);
  if (!home.usable())
    GTEST_SKIP() << "a home on a full disk needs a small tmpfs mounted (run as root): " << qPrintable(home.whyNot());

  const QString source = qEnvironmentVariable("LUMORA_SOURCE_DIR");
  const fixture::TestCerts& certs = fixture::testCerts();
  fixture::Options o;
  o.catalogueDir = (source + QStringLiteral("/tools/demo_catalogue")).toStdString();
  o.certFile = certs.certFile;
  o.keyFile = certs.keyFile;
  o.accessToken = config::accessToken().toStdString();
  o.clientId = config::clientId().toStdString();
  o.http = false;
  fixture::Server server(o);
  ASSERT_TRUE(server.start());

  // Earlier preferences where the program keeps them, written while the disk had room.
  const QString data = home.path() + QStringLiteral("/data");
  const QString prefs = data + QLatin1Char('/') + QLatin1String(lumora::build::kCompanyName) + QLatin1Char('/') +
                        QLatin1String(lumora::build::kProductName) + QStringLiteral("/preferences.json");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(prefs).absolutePath()));
  {
    QFile f(prefs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"api_url":"https://earlier.example/api/","ip_access":false,"resume_https://h/v.mp4":90000,)"
            R"("subtitle_background":0,"subtitle_color":1,"subtitle_enabled":true,"subtitle_size":40})");
  }
  const QByteArray before = fileBytes(prefs);
  ASSERT_TRUE(home.arm());
  const QStringList filesBefore = QDir(QFileInfo(prefs).absolutePath()).entryList(QDir::Files | QDir::Hidden);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), data);
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
  for (const char* v : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR",
                        "MESA_GLSL_CACHE_DIR", "VIREO_VIDEO_RENDERER", "VIREO_QUIT_AFTER_FIRST_FRAME"})
    env.remove(QString::fromLatin1(v));
  env.insert(QStringLiteral("LUMORA_DIRECTORY_URL"), QString::fromStdString(server.httpsBase()));
  env.insert(QStringLiteral("LUMORA_TRUSTED_CA"), QString::fromStdString(certs.caFile));
  env.insert(QStringLiteral("VIREO_TRACE"), QStringLiteral("1"));

  Running run;
  run.process.setProcessEnvironment(env);
  run.process.start(qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/out/lumora"));
  ASSERT_TRUE(run.process.waitForStarted(10000));

  // The launcher is shown with its services, in a window on the display.
  QString window;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        if (!run.alive()) return true;
        if (window.isEmpty() && run.traced(QStringLiteral("engine: window shown after the first frame")))
          window = windowOf(run.process.processId());
        return !window.isEmpty() && run.traced(QStringLiteral("route: shown /home")) &&
               run.traced(QStringLiteral("http: answered /api/services"));
      },
      60000));
  ASSERT_TRUE(run.alive()) << qPrintable(run.report());

  // Enter chooses the first service, Korvane, whose home then asks its server for content.
  ASSERT_TRUE(pressKey(window, QStringLiteral("Return")));
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        return !run.alive() || (run.traced(QStringLiteral("route: shown Korvane::Home")) &&
                                server.countRequests("GET", server.contentPath("/first/")) > 0);
      },
      60000));
  ASSERT_TRUE(run.alive()) << qPrintable(run.report());
  run.read();
  EXPECT_TRUE(run.out.contains(QStringLiteral("The graphics driver's shader cache is off: ") + home.path() +
                               QStringLiteral("/cache has only")))
      << qPrintable(run.out);
  // The choice could not be stored: said on the console, and the file is as it was.
  EXPECT_TRUE(run.out.contains(QStringLiteral("Preferences could not be saved"))) << qPrintable(run.out);
  run.process.terminate();
  ASSERT_TRUE(run.process.waitForFinished(30000));
  home.disarm();
  EXPECT_EQ(fileBytes(prefs), before);
  EXPECT_EQ(QDir(QFileInfo(prefs).absolutePath()).entryList(QDir::Files | QDir::Hidden), filesBefore);
}

}  // namespace
