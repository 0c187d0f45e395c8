#pragma once
// What the player tests share: media made once with ffmpeg, a fixture server serving
// it, a fresh preferences store per test and a shown navigator to push screens on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <fixture_server.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/screen.h>
#include <vireo/detail/video_engine.h>
#include <vireo/video.h>

#include "Components/snack_bar.h"
#include "config/config.h"
#include "test_env.h"
#include "player/position_saver.h"
#include "player/video_player.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ptest {

inline std::string str(const QString& s) { return s.toStdString(); }

// short.mp4 (5 s), long.mp4 (~70 s), tracks.mkv (2 audio, 1 subtitle), made once.
inline QString mediaDir() {
  static const QString dir = [] {
    const QString d = testenv::scratchDir() + QStringLiteral("/media");
    QDir().mkpath(d);
    if (!fixture::makeTestMedia(str(d))) return QString();
    return d;
  }();
  return dir;
}

// Accepts connections and never answers: media that never starts to arrive.
struct SilentServer {
  QTcpServer tcp;
  SilentServer() {
    tcp.listen(QHostAddress::LocalHost);
    QObject::connect(&tcp, &QTcpServer::newConnection, &tcp, [this] {
      while (QTcpSocket* c = tcp.nextPendingConnection()) c->setParent(&tcp);
    });
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(tcp.serverPort()).arg(path);
  }
};

// Holds the engine's start thread before it hands the engine over (or a view's render
// thread in its render step), until the test opens it. A UI thread that waited for the
// engine would wait here until the bound runs out, and the latch tells that it did.
struct StartLatch {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  std::atomic<bool> reached{false};
  std::atomic<bool> passed{false};
  std::atomic<bool> timedOut{false};

  // For the players made until setStartGate({}) is called (`set`: the gate it holds).
  static std::shared_ptr<StartLatch> install(void (*set)(std::function<void()>) = vireo::detail::setStartGate) {
    auto l = std::make_shared<StartLatch>();
    set([l] {
      std::unique_lock<std::mutex> lock(l->m);
      l->reached = true;
      if (!l->cv.wait_for(lock, std::chrono::seconds(20), [&] { return l->open; })) l->timedOut = true;
      l->passed = true;
    });
    return l;
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(m);
      open = true;
    }
    cv.notify_all();
  }
};

// Runs the test `filter` of this program again in a child process with `variable`=`when`,
// checks that it passed and ended cleanly; its standard error (where keepSpareToTheEnd
// tells each teardown as "spare: ...").
inline QString runChildToTheEnd(const char* filter, const char* variable, const char* when) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(variable), QString::fromLatin1(when));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
  EXPECT_TRUE(child.waitForFinished(60000));
  const QString err = QString::fromUtf8(child.readAllStandardError());
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
  return err;
}

// The child's side: keeps a spare engine to the application's end, up (`up` true once it
// is) when `when` is "up", else held in its start until the application has gone.
inline void keepSpareToTheEnd(const QByteArray& when, bool (*up)()) {
  vireo::detail::setTeardownObserver([](const char* what) { std::fprintf(stderr, "spare: %s\n", what); });
  static std::shared_ptr<StartLatch> latch;
  latch = StartLatch::install();
  if (when == "up") latch->release();
  static std::shared_ptr<void> keeper;
  keeper = vireo::keepSpareVideoEngine();
  vireo::detail::setStartGate({});
  // Opened after the application has gone, before the engine threads are joined (their
  // joiner was made with the first start, so it ends after this).
  std::atexit([] { latch->release(); });
  if (when == "up") {
    ASSERT_TRUE(testenv::waitUntil(up, 20000));
  } else {
    ASSERT_TRUE(testenv::waitUntil([] { return latch->reached.load(); }, 10000));
  }
}

class Blank : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Blank"); }
};

struct Window {
  QWidget view;
  vireo::Navigator* nav;
  explicit Window(QSize size = {960, 540}) {
    view.resize(size);
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    nav = new vireo::Navigator(&view);
    layout->addWidget(nav);
    view.show();
    nav->setHome(std::make_shared<Blank>());
  }
  QString topName() const { return nav->topRoute() ? nav->topRoute()->screen->typeName() : QString(); }
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(mediaDir().isEmpty()) << "ffmpeg could not make the test media";
    vireo::Preferences::openForTesting(testenv::scratchDir() + QStringLiteral("/prefs.json"));
    // Screens find their images ("assets/images/...") under the source tree.
    if (qEnvironmentVariableIsSet("LUMORA_SOURCE_DIR")) vireo::Assets::setRoot(qEnvironmentVariable("LUMORA_SOURCE_DIR"));
    // Tests make no sound and need no sound device.
    vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
    fixture::Options o;
    o.https = false;
    o.mediaDir = str(mediaDir());
    o.accessToken = str(config::accessToken());
    o.clientId = str(config::clientId());
    server = std::make_unique<fixture::Server>(o);
    ASSERT_TRUE(server->start());
  }
  void TearDown() override {
    window.reset();
    // The tasks of closed screens (a wait whose owner went, an open the release failed)
    // resume from the event loop and end there: a turn of it, so that none is left
    // suspended when the program ends.
    for (int turn = 0; turn < 2; ++turn) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Let closed screens go and their final saves finish before the next test.
    testenv::waitUntil([] { return PositionSaveQueue::pending() == 0; }, 5000);
    server.reset();
  }

  QString url(const std::string& path) const { return QString::fromStdString(server->httpBase() + path); }

  static Source source(const QString& url, const QString& type = QStringLiteral("mp4")) {
    Source s;
    s.id = 1;
    s.type = type;
    s.url = url;
    return s;
  }
  static Poster movie(const QString& title, QList<Source> sources = {}) {
    Poster p;
    p.id = 7;
    p.title = title;
    p.type = QStringLiteral("movie");
    p.sources = std::move(sources);
    return p;
  }

  VideoPlayerScreenState* open(std::shared_ptr<const vireo::Screen> screen) {
    if (!window) window = std::make_unique<Window>();
    window->nav->push(std::move(screen));
    return qobject_cast<VideoPlayerScreenState*>(window->nav->topState());
  }
  VideoPlayerScreenState* play(const QString& mediaUrl, std::optional<Poster> poster = std::nullopt,
                               const QString& videoId = QStringLiteral("Test video"), int sourceIndex = 0) {
    return open(vireo::make<VideoPlayer2>(sourceIndex, QList<Source>{source(mediaUrl)}, videoId, poster));
  }
  void close() {
    ASSERT_TRUE(window);
    window->nav->pop();
    ASSERT_TRUE(testenv::waitUntil([] { return PositionSaveQueue::pending() == 0; }, 5000));
  }

  static vireo::Preferences& prefs() { return vireo::Preferences::instance(); }
  static std::optional<qint64> stored(const QString& prefix, const QString& u) { return prefs().getInt(prefix + u); }

  // Requests of one method, as "METHOD /path", in order.
  QStringList requests(const std::string& method = {}) const {
    QStringList out;
    for (const auto& r : server->requests())
      if (method.empty() || r.method == method)
        out.append(QString::fromStdString(r.method + " " + r.path));
    return out;
  }

  static bool playingPast(VideoPlayerScreenState* s, double seconds) {
    return s && s->_player && s->_position >= static_cast<qint64>(seconds * 1e6);
  }
  static QString snack(VideoPlayerScreenState* s) {
    return s && s->snackBar() && s->snackBar()->isVisible() ? s->snackBar()->text() : QString();
  }

  std::unique_ptr<fixture::Server> server;
  std::unique_ptr<Window> window;
};

}  // namespace ptest
