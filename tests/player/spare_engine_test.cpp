// An engine started ahead for the next player: the next player made with the same settings
// takes it (and its open goes out without waiting for a start), a second player gets its
// own, and a spare nobody takes is destroyed when its keepers go or the application ends.
#include <QProcess>
#include <cstdio>
#include <cstdlib>

#include "player/play_rule.h"
#include "player_env.h"

namespace {

class SpareEngine : public ptest::PlayerTest {
 protected:
  void TearDown() override {
    vireo::detail::setStartGate({});
    ptest::PlayerTest::TearDown();
    EXPECT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000))
        << "every engine is destroyed once its player and keepers are gone";
  }
  static void beginWithNoEngine() {
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
  }
  // Opens `media` on `player` with a view, and waits for its first picture.
  static bool showsAPicture(vireo::VideoPlayer& player, const QString& media) {
    vireo::VideoController controller(&player);
    vireo::VideoView view(&controller);
    view.resize(320, 180);
    view.show();
    auto task = [&]() -> QCoro::Task<void> {
      try {
        co_await player.open(media);
      } catch (const vireo::VideoError&) {
      }
    }();
    return testenv::waitUntil([&] { return controller.framesRendered() > 0; }, 20000);
  }
};

TEST_F(SpareEngine, TheNextPlayerTakesTheEngineStartedAhead) {
  struct Case {
    const char* name;
    bool upBeforeThePlayer;  // else still held in its start when the player comes
  };
  for (const Case& c : {Case{"up already", true}, Case{"still starting", false}}) {
    SCOPED_TRACE(c.name);
    beginWithNoEngine();
    auto latch = ptest::StartLatch::install();
    if (c.upBeforeThePlayer) latch->release();
    std::shared_ptr<void> keeper = vireo::keepSpareVideoEngine();
    vireo::detail::setStartGate({});
    ASSERT_TRUE(vireo::detail::spareEngineKept());
    if (c.upBeforeThePlayer) {
      ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::spareEngineStarted(); }, 10000));
    } else {
      ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 10000));
    }
    EXPECT_EQ(vireo::detail::liveEngines(), 1);

    vireo::VideoPlayer player;
    EXPECT_FALSE(vireo::detail::spareEngineKept()) << "the player took it";
    EXPECT_EQ(vireo::detail::liveEngines(), 1) << "the player started no engine of its own";
    QStringList handed;
    QObject::connect(&player, &vireo::VideoPlayer::openHanded, &player, [&](const QString& u) { handed.append(u); });
    if (c.upBeforeThePlayer) {
      // Its hand-over is the first thing the player's turn brings.
      QCoreApplication::sendPostedEvents(&player);
      EXPECT_TRUE(player.isStarted());
    } else {
      EXPECT_FALSE(player.isStarted());
      latch->release();
    }
    // A second player while the first holds the spare starts its own.
    {
      vireo::VideoPlayer second;
      EXPECT_TRUE(testenv::waitUntil([&] { return second.isStarted(); }, 10000));
      EXPECT_EQ(vireo::detail::liveEngines(), 2);
      EXPECT_NE(vireo::detail::engineHandle(second), vireo::detail::engineHandle(player));
    }
    // The keeper going leaves the engine with the player that took it.
    keeper.reset();
    EXPECT_TRUE(showsAPicture(player, url("/media/short.mp4")));
    EXPECT_EQ(handed, QStringList{url("/media/short.mp4")});
    EXPECT_FALSE(player.isReleased());
    EXPECT_FALSE(latch->timedOut);
  }
}

// A spare serves only a player that would start the same engine, and a kept spare nobody
// takes is destroyed when its last keeper goes, whether it has started or not.
TEST_F(SpareEngine, ASpareNobodyTakesGoesWithItsLastKeeper) {
  beginWithNoEngine();
  {
    std::shared_ptr<void> keeper = vireo::keepSpareVideoEngine();
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::spareEngineStarted(); }, 10000));
    vireo::PlayerConfiguration other;
    other.vo = QStringLiteral("null");
    vireo::VideoPlayer player{other};
    EXPECT_TRUE(vireo::detail::spareEngineKept()) << "an engine of other settings is not the player's";
    ASSERT_TRUE(testenv::waitUntil([&] { return player.isStarted(); }, 10000));
    EXPECT_EQ(vireo::detail::liveEngines(), 2);
    std::shared_ptr<void> another = vireo::keepSpareVideoEngine();
    keeper.reset();
    EXPECT_TRUE(vireo::detail::spareEngineKept()) << "one keeper is left";
    another.reset();
    EXPECT_FALSE(vireo::detail::spareEngineKept());
    EXPECT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 1; }, 10000));
  }
  beginWithNoEngine();
  // Let go of while still starting: its own start destroys it, and posts nothing.
  auto latch = ptest::StartLatch::install();
  std::shared_ptr<void> keeper = vireo::keepSpareVideoEngine();
  vireo::detail::setStartGate({});
  ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 10000));
  keeper.reset();
  EXPECT_FALSE(vireo::detail::spareEngineKept());
  EXPECT_EQ(vireo::detail::liveEngines(), 1);
  latch->release();
  EXPECT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
  EXPECT_FALSE(latch->timedOut);
}

// A page the user plays from keeps one; its player takes it; the page gone, none is left.
TEST_F(SpareEngine, APageThatPlaysKeepsOneForItsPlayer) {
  beginWithNoEngine();
  auto page = std::make_unique<play_rule::PlayStep>();
  ASSERT_TRUE(vireo::detail::spareEngineKept());
  ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::spareEngineStarted(); }, 10000));
  VideoPlayerScreenState* s = play(url("/media/short.mp4"), movie("Spare"));
  ASSERT_TRUE(s);
  EXPECT_FALSE(vireo::detail::spareEngineKept());
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 0.2); }, 20000));
  EXPECT_EQ(vireo::detail::liveEngines(), 1);
  close();
  page.reset();
  EXPECT_FALSE(vireo::detail::spareEngineKept());
}

// The application ends while a spare is kept (up, or still in its start): the engine is
// destroyed, once, and the process ends cleanly (the sanitizer build checks for leaks).
// Runs this program again with only the test below, which keeps a spare to the end.
TEST(SpareEngineAtExit, IsDestroyedWhenTheApplicationEnds) {
  for (const char* when : {"up", "starting"}) {
    SCOPED_TRACE(when);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMORA_SPARE_AT_EXIT"), QString::fromLatin1(when));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SpareEngineAtExit.Keeps*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString err = QString::fromUtf8(child.readAllStandardError());
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("spare: engine destroyed")), 1) << err.toStdString();
  }
}

TEST(SpareEngineAtExit, KeepsOneToTheEnd) {
  const QByteArray when = qgetenv("LUMORA_SPARE_AT_EXIT");
  if (when.isEmpty()) GTEST_SKIP() << "run by IsDestroyedWhenTheApplicationEnds";
  vireo::detail::setTeardownObserver([](const char* what) { std::fprintf(stderr, "spare: %s\n", what); });
  static std::shared_ptr<ptest::StartLatch> latch;
  latch = ptest::StartLatch::install();
  if (when == "up") latch->release();
  static std::shared_ptr<void> keeper;
  keeper = vireo::keepSpareVideoEngine();
  vireo::detail::setStartGate({});
  // Opened after the application has gone, before the engine threads are joined (their
  // joiner was made with the first start, so it ends after this).
  std::atexit([] { latch->release(); });
  if (when == "up") {
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::spareEngineStarted(); }, 10000));
  } else {
    ASSERT_TRUE(testenv::waitUntil([] { return latch->reached.load(); }, 10000));
  }
}

}  // namespace
