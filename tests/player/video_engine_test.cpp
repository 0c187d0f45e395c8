// The engine layer alone: request headers reach the server whole, a seek asked for while
// the file is still opening lands, and waits end when the player goes.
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
  vireo::VideoPlayer::setExtraOption(QStringLiteral("no-such-option"), QStringLiteral("1"));
  auto player = std::make_unique<vireo::VideoPlayer>(nullOutput());
  vireo::VideoPlayer::clearExtraOptions();
  vireo::VideoPlayer::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
  player->setEngineProperty("panscan", "0.25");
  player->setEngineProperty("keepaspect", "no");
  player->setEngineProperty("panscan", "0.5");
  ASSERT_TRUE(player->handle());
  EXPECT_TRUE(testenv::waitUntil([&] { return player->propertyText("panscan").startsWith("0.5"); }, 5000))
      << player->propertyText("panscan").toStdString();
  EXPECT_EQ(player->propertyText("keepaspect"), "no");
  EXPECT_TRUE(printed.contains("Video engine option no-such-option=1 refused"));
  // And it plays.
  EXPECT_FALSE(failureOf([&] { return player->open(url("/media/short.mp4")); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return player->position() > 0; }, 20000));
  player.reset();

  for (int i = 0; i < 3; ++i) {
    vireo::VideoPlayer gone{nullOutput()};
    gone.setEngineProperty("panscan", "1.0");
  }
  auto released = std::make_unique<vireo::VideoPlayer>(nullOutput());
  released->release();
  EXPECT_TRUE(released->isReleased());
}

}  // namespace
