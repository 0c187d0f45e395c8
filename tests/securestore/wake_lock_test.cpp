// The wake lock against a screensaver service on the private session bus: asked once,
// and never by the UI thread waiting for the bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "test_env.h"
#include "vireo/platform.h"

namespace {

// The desktop's screensaver: counts the requests to keep the display awake.
class ScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  int inhibits = 0;
  QString app;
  QString reason;

 public slots:
  uint Inhibit(const QString& application, const QString& why) {
    ++inhibits;
    app = application;
    reason = why;
    return 42;
  }
};

TEST(WakeLock, IsAskedOnceAndTheAnswerArrivesWithoutTheUiThreadWaiting) {
  QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screensaver"));
  ASSERT_TRUE(service.isConnected()) << "run on a session bus";
  ScreenSaver saver;
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                     QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

  EXPECT_FALSE(vireo::WakeLock::isEnabled());
  vireo::WakeLock::enable();
  vireo::WakeLock::enable();
  ASSERT_TRUE(testenv::waitUntil([] { return vireo::WakeLock::isEnabled(); }, 5000));
  testenv::waitUntil([] { return false; }, 200);
  EXPECT_EQ(saver.inhibits, 1);
  EXPECT_EQ(saver.app, QCoreApplication::applicationName());
  EXPECT_EQ(saver.reason, QStringLiteral("Playing video"));

  service.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
  service.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
  QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
}

constexpr char kSilentBusChild[] = "LUMORA_WAKELOCK_SILENT_BUS";

// A session bus that takes the connection and never answers: connecting to it waits
// until the bus library gives up. The application asks for the wake lock at start-up and
// on the first play, on the UI thread: that must not wait for the bus.
TEST(WakeLock, ABusThatNeverAnswersDoesNotHoldTheUiThread) {
  if (qEnvironmentVariableIsSet(kSilentBusChild)) {
    QElapsedTimer t;
    t.start();
    vireo::WakeLock::enable();
    const qint64 ms = t.elapsed();
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    EXPECT_TRUE(testenv::waitUntil([&] { return turned; }));
    std::printf("enable returned after %lld ms\n", static_cast<long long>(ms));
    // Not the hang of a bus that never answers (tens of seconds), with room for a slow,
    // busy machine.
    EXPECT_LT(ms, 10000);
    EXPECT_FALSE(vireo::WakeLock::isEnabled());
    std::fflush(stdout);
    // Until the bus has the connection (the parent says so): the request did go to it.
    char word[16] = {};
    const bool told = std::fgets(word, sizeof word, stdin) != nullptr;
    EXPECT_TRUE(told);
    // The asking thread is still waiting for the bus; the process does not wait for it.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  QLocalServer bus;
  const QString path = testenv::scratchDir() + QStringLiteral("/silent-bus");
  QLocalServer::removeServer(path);
  ASSERT_TRUE(bus.listen(path));
  QProcess child;
  QList<QLocalSocket*> taken;
  QObject::connect(&bus, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* s = bus.nextPendingConnection()) taken.append(s);
    child.write("taken\n");
  });
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kSilentBusChild), QStringLiteral("1"));
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=WakeLock.ABusThatNeverAnswersDoesNotHoldTheUiThread")});
  ASSERT_TRUE(child.waitForStarted(10000));
  // The bus takes the child's connection while the child runs: waited for with the event
  // loop. A child stuck on the bus is still running long after the few milliseconds due.
  const bool ended = testenv::waitUntil([&] { return child.state() == QProcess::NotRunning; }, 20000);
  if (!ended) child.kill();
  ASSERT_TRUE(ended) << "the child did not end: it waited for the bus, or never tried it ("
                     << taken.size() << " connections)";
  const std::string output = QString::fromUtf8(child.readAll()).toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("enable returned after"), std::string::npos) << output;
  EXPECT_FALSE(taken.isEmpty()) << "the child did try the bus";
  qDeleteAll(taken);
}

}  // namespace

#include "wake_lock_test.moc"
