// The engine layer alone: request headers reach the server whole, a seek asked for while
// the file is still opening lands, and waits end when the player goes.
#include <mutex>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <vireo/print.h>

#include "player_env.h"

namespace {

class Engine : public ptest::PlayerTest {
 protected:
  static vireo::PlayerConfiguration nullOutput() {
    vireo::PlayerConfiguration c;
    c.vo = QStringLiteral("null");
    return c;
  }
  template <class F>
  static std::optional<QString> failureOf(F&& make) {
    std::optional<QString> failure;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
      try {
        co_await make();
      } catch (const vireo::VideoError& e) {
        failure = QString::fromUtf8(e.what());
      }
      done = true;
    };
    auto task = run();
    EXPECT_TRUE(testenv::waitUntil([&] { return done; }, 20000));
    return failure;
  }
};

TEST_F(Engine, HeadersArriveWholeAndAnEarlySeekLands) {
  vireo::VideoPlayer player{nullOutput()};
  const QString u = url("/media/long.mp4");
  EXPECT_FALSE(failureOf([&] {
    return player.open(u, {{"Connection", "keep-alive"}, {"X-Probe", "a, b=c, d"}});
  }));
  // Right after the open call: the file is not loaded yet.
  EXPECT_FALSE(failureOf([&] { return player.seek(30000); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return player.position() >= 30000000; }, 10000));
  EXPECT_LT(player.position(), 40000000);
  bool whole = false;
  for (const auto& r : server->requests())
    for (const auto& [k, v] : r.headers)
      if (k == "x-probe" || k == "X-Probe") whole = v == "a, b=c, d";
  QStringList seen;
  for (const auto& r : server->requests())
    for (const auto& [k, v] : r.headers) seen.append(QString::fromStdString(k + ": " + v));
  EXPECT_TRUE(whole) << seen.join(" | ").toStdString();
}

TEST_F(Engine, SeekingWithNothingOpenFailsAndReleaseEndsWaits) {
  vireo::VideoPlayer idle{nullOutput()};
  EXPECT_TRUE(failureOf([&] { return idle.seek(1000); }));

  // A server that never answers: the seek waits for the file, then the player goes.
  ptest::SilentServer silent;
  auto* player = new vireo::VideoPlayer(nullOutput());
  EXPECT_FALSE(failureOf([&] { return player->open(silent.url("/media/short.mp4")); }));
  std::optional<QString> failure;
  bool done = false;
  auto wait = [&]() -> QCoro::Task<void> {
    try {
      co_await player->seek(2000);
    } catch (const vireo::VideoError& e) {
      failure = QString::fromUtf8(e.what());
    }
    done = true;
  };
  auto task = wait();
  testenv::waitUntil([] { return false; }, 200);
  EXPECT_FALSE(done);
  player->release();
  ASSERT_TRUE(testenv::waitUntil([&] { return done; }, 5000));
  EXPECT_EQ(failure, "The player was released");
  delete player;
}

// The engine starts on a thread of its own while the caller goes on: what is set before
// it has started is set once it has, in order; what it has to say reaches the console;
// a player let go before it started leaves nothing behind (the sanitizer build checks).
TEST_F(Engine, WhatIsAskedWhileTheEngineStartsIsDoneOnceItHas) {
  vireo::PrintCapture printed;
  vireo::detail::setExtraOption(QStringLiteral("no-such-option"), QStringLiteral("1"));
  auto player = std::make_unique<vireo::VideoPlayer>(nullOutput());
  vireo::detail::clearExtraOptions();
  vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
  vireo::detail::setEngineProperty(*player, "panscan", "0.25");
  vireo::detail::setEngineProperty(*player, "keepaspect", "no");
  vireo::detail::setEngineProperty(*player, "panscan", "0.5");
  ASSERT_TRUE(testenv::waitUntil([&] { return player->isStarted(); }, 10000));
  ASSERT_TRUE(vireo::detail::engineHandle(*player));
  EXPECT_TRUE(testenv::waitUntil([&] { return vireo::detail::propertyText(*player, "panscan").startsWith("0.5"); }, 5000))
      << vireo::detail::propertyText(*player, "panscan").toStdString();
  EXPECT_EQ(vireo::detail::propertyText(*player, "keepaspect"), "no");
  EXPECT_TRUE(printed.contains("Video engine option no-such-option=1 refused"));
  // And it plays.
  EXPECT_FALSE(failureOf([&] { return player->open(url("/media/short.mp4")); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return player->position() > 0; }, 20000));
  player.reset();

  for (int i = 0; i < 3; ++i) {
    vireo::VideoPlayer gone{nullOutput()};
    vireo::detail::setEngineProperty(gone, "panscan", "1.0");
  }
  auto released = std::make_unique<vireo::VideoPlayer>(nullOutput());
  released->release();
  EXPECT_TRUE(released->isReleased());
}

// What is asked before the engine has been handed over reaches it once it has, in the
// order asked, and no call waits for it: the start thread stays held while they return.
TEST_F(Engine, CallsMadeBeforeTheEngineIsHandedOverReachItInOrderWithoutWaiting) {
  auto latch = ptest::StartLatch::install();
  vireo::VideoPlayer player{nullOutput()};
  vireo::detail::setStartGate({});
  QStringList handed;
  QObject::connect(&player, &vireo::VideoPlayer::openHanded, &player, [&](const QString& u) { handed.append(u); });
  ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 10000));

  vireo::detail::setEngineProperty(player, "panscan", "0.25");
  const QString first = url("/media/short.mp4");
  const QString second = url("/media/long.mp4");
  std::optional<QString> firstFailure, secondFailure, seekFailure;
  bool firstDone = false, secondDone = false, seekDone = false;
  auto run = [](QCoro::Task<void> t, std::optional<QString>& failure, bool& done) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
    } catch (const vireo::VideoError& e) {
      failure = QString::fromUtf8(e.what());
    }
    done = true;
  };
  auto a = run(player.open(first), firstFailure, firstDone);
  vireo::detail::setEngineProperty(player, "panscan", "0.5");
  auto b = run(player.open(second, {{"Connection", "keep-alive"}}), secondFailure, secondDone);
  auto c = run(player.seek(30000), seekFailure, seekDone);
  // Every call above returned while the engine was held, and the events go on.
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_FALSE(latch->passed);
  EXPECT_FALSE(player.isStarted());
  EXPECT_FALSE(vireo::detail::engineHandle(player));
  EXPECT_TRUE(handed.isEmpty()) << "nothing reached the engine before it was there";
  EXPECT_FALSE(firstDone || secondDone || seekDone);

  latch->release();
  ASSERT_TRUE(testenv::waitUntil([&] { return firstDone && secondDone && seekDone; }, 20000));
  EXPECT_FALSE(latch->timedOut) << "a call waited for the engine's start";
  EXPECT_EQ(handed, (QStringList{first, second}));
  EXPECT_FALSE(firstFailure);
  EXPECT_FALSE(secondFailure);
  EXPECT_FALSE(seekFailure);
  // The later open and the later value won: both reached the engine after the earlier ones.
  EXPECT_EQ(vireo::detail::propertyText(player, "path"), second);
  EXPECT_TRUE(vireo::detail::propertyText(player, "panscan").startsWith("0.5")) << vireo::detail::propertyText(player, "panscan").toStdString();
  // The seek asked before the engine existed landed in the second file.
  ASSERT_TRUE(testenv::waitUntil([&] { return player.position() >= 30000000; }, 10000));
  EXPECT_LT(player.position(), 40000000);
}

// A player that goes before its engine is handed over leaves no engine behind and is
// never called back (the sanitizer build checks the freed player is not touched).
TEST_F(Engine, APlayerGoneBeforeItsEngineIsHandedOverLeavesNothingBehind) {
  struct Case {
    const char* name;
    bool deleteIt;  // deleted, or only released
    bool afterTheStart;  // the start thread is past the latch (its hand-over on its way)
  };
  for (const Case& c : {Case{"released while starting", false, false}, Case{"deleted while starting", true, false},
                        Case{"released while handed over", false, true},
                        Case{"deleted while handed over", true, true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000))
        << "engines of earlier players are gone";
    auto latch = ptest::StartLatch::install();
    auto player = std::make_unique<vireo::VideoPlayer>(nullOutput());
    vireo::detail::setStartGate({});
    bool started = false;
    QObject::connect(player.get(), &vireo::VideoPlayer::started, [&] { started = true; });
    std::optional<QString> failure;
    bool done = false;
    auto wait = [&]() -> QCoro::Task<void> {
      try {
        co_await player->open(url("/media/short.mp4"));
      } catch (const vireo::VideoError& e) {
        failure = QString::fromUtf8(e.what());
      }
      done = true;
    };
    auto task = wait();
    ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 10000));
    EXPECT_EQ(vireo::detail::liveEngines(), 1);
    if (c.afterTheStart) {
      latch->release();
      // No event is handled meanwhile: the hand-over stays queued.
      QElapsedTimer bound;
      bound.start();
      while (!latch->passed && bound.elapsed() < 10000) std::this_thread::yield();
      ASSERT_TRUE(latch->passed);
    }
    if (c.deleteIt) {
      player.reset();
    } else {
      player->release();
      EXPECT_TRUE(player->isReleased());
    }
    ASSERT_TRUE(testenv::waitUntil([&] { return done; }, 5000));
    EXPECT_EQ(failure, "The player was released");
    latch->release();
    EXPECT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
    testenv::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(started);
    if (player) {
      EXPECT_FALSE(player->isStarted());
    }
    EXPECT_FALSE(latch->timedOut);
  }
}

// Releasing a player never waits for its view's render thread: a render step that does
// not end holds neither the release nor the event loop, and once it ends the render
// context goes before the engine, whether the view went first or stays.
TEST_F(Engine, AReleaseNeverWaitsForTheViewsRenderStep) {
  struct Case {
    const char* name;
    bool viewGoesFirst;
  };
  for (const Case& c : {Case{"the view goes while the render step is held", true}, Case{"the view stays", false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
    std::mutex m;
    QStringList steps;  // on workers
    vireo::detail::setTeardownObserver([&](const char* what) {
      std::lock_guard<std::mutex> lock(m);
      steps.append(QString::fromLatin1(what));
    });
    auto player = std::make_unique<vireo::VideoPlayer>();
    vireo::VideoController controller(player.get());
    auto view = std::make_unique<vireo::VideoView>(&controller);
    ASSERT_EQ(view->backend(), vireo::VideoView::Backend::Software);
    view->resize(320, 180);
    view->show();
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
      try {
        co_await player->open(url("/media/long.mp4"));
      } catch (const vireo::VideoError&) {
      }
      done = true;
    };
    auto task = run();
    ASSERT_TRUE(testenv::waitUntil([&] { return controller.framesRendered() > 0; }, 20000));
    auto latch = ptest::StartLatch::install(vireo::detail::setRenderGate);
    ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 10000));

    player->release();
    EXPECT_FALSE(latch->passed) << "the release waited for the render step";
    bool turned = false;
    QMetaObject::invokeMethod(qApp, [&] { turned = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(testenv::waitUntil([&] { return turned && done; }, 5000));
    if (c.viewGoesFirst) view.reset();
    EXPECT_FALSE(latch->passed) << "the event loop waited for the render step";
    EXPECT_EQ(vireo::detail::liveEngines(), 1) << "the engine goes after its view's render step";

    latch->release();
    vireo::detail::setRenderGate({});
    EXPECT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
    vireo::detail::setTeardownObserver({});
    EXPECT_EQ(steps, (QStringList{"render context freed", "engine destroyed"}));
    if (view) {
      EXPECT_FALSE(view->currentFrame().isNull()) << "the last picture stays";
      view.reset();
    }
    EXPECT_FALSE(latch->timedOut);
  }
}

}  // namespace

namespace {
// Keeps the first event of a registered type (the engine's hand-over) from the player:
// the start thread has ended and its hand-over waits, as when it is queued behind work.
struct HandOverHold : QObject {
  bool held = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (held || e->type() < QEvent::User) return false;
    held = true;
    return true;
  }
};
}  // namespace

// An engine that cannot start fails what is asked while its hand-over still waits, seeks
// included: no wait is left for ever.
TEST_F(Engine, AnEngineThatCannotStartFailsWhatIsAskedBeforeItsHandOver) {
  struct Case {
    const char* name;
    std::function<QCoro::Task<void>(vireo::VideoPlayer&)> ask;
  };
  const QString media = url("/media/short.mp4");
  const std::vector<Case> cases = {
      {"a seek", [](vireo::VideoPlayer& p) { return p.seek(1000); }},
      {"an open", [media](vireo::VideoPlayer& p) { return p.open(media); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An output file of no known format: the engine refuses to start.
    vireo::detail::setExtraOption(QStringLiteral("o"), ptest::mediaDir() + "/no-such-folder/out.no-such-format");
    auto latch = ptest::StartLatch::install();
    vireo::VideoPlayer player{nullOutput()};
    vireo::detail::setStartGate({});
    vireo::detail::clearExtraOptions();
    vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
    HandOverHold hold;
    player.installEventFilter(&hold);
    ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 10000));
    latch->release();
    ASSERT_TRUE(testenv::waitUntil([&] { return hold.held; }, 10000));
    EXPECT_FALSE(player.isStarted());
    std::optional<QString> failure;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
      try {
        co_await c.ask(player);
      } catch (const vireo::VideoError& e) {
        failure = QString::fromUtf8(e.what());
      }
      done = true;
    };
    auto task = run();
    EXPECT_TRUE(testenv::waitUntil([&] { return done; }, 5000)) << "the wait was left for ever";
    EXPECT_EQ(failure, "The video engine is not available");
    EXPECT_TRUE(player.isReleased());
  }
}

namespace {

// The names of this process's threads.
QStringList threadNames() {
  QStringList names;
  for (const QFileInfo& task :
       QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(task.filePath() + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
  }
  return names;
}

// A playing engine runs no script interpreter: nothing shows the overlays its built-in
// scripts draw, and their start holds the engine's core while the open waits.
TEST_F(Engine, APlayingEngineRunsNoScript) {
  vireo::VideoPlayer player{nullOutput()};
  EXPECT_FALSE(failureOf([&] { return player.open(url("/media/long.mp4")); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return player.position() > 0; }, 20000));
  const QStringList names = threadNames();
  ASSERT_TRUE(names.contains(QStringLiteral("mpv/mpv core"))) << names.join(", ").toStdString();
  EXPECT_TRUE(names.filter(QStringLiteral("lua")).isEmpty()) << names.join(", ").toStdString();
}

}  // namespace
