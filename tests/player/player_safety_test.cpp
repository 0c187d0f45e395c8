// The player under conditions a user meets: a stream that never arrives, a machine without
// a sound device, bursts of position events, a resume seek that fails, and channels (no
// poster, a chosen source).
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QElapsedTimer>

#include <vireo/print.h>
#include <vireo/timers.h>

#include "Components/action_button.h"
#include "model/continue_watching.h"
#include "player_env.h"

namespace {

using ptest::PlayerTest;

class PlayerSafety : public PlayerTest {
 public:
  // Keys go where the keyboard focus is, as from a keyboard.
  void key(Qt::Key k) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = window->nav->topState();
    QTest::keyClick(target, k);
  }

 protected:
  void TearDown() override {
    PlayerTest::TearDown();
    vireo::detail::clearExtraOptions();
  }
};

// Counts the writes of each preference key.
struct WriteCounter {
  QHash<QString, int> counts;
  int id;
  WriteCounter() { id = vireo::Preferences::instance().addWriteListener([this](const QString& k) { ++counts[k]; }); }
  ~WriteCounter() { vireo::Preferences::instance().removeWriteListener(id); }
};

TEST_F(PlayerSafety, BackClosesThePlayerAtOnceWhileTheStreamNeverArrives) {
  ptest::SilentServer silent;
  struct Case {
    const char* name;
    std::function<void(PlayerSafety*, VideoPlayerScreenState*)> back;
  };
  const std::vector<Case> cases = {
      {"Escape", [](PlayerSafety* t, VideoPlayerScreenState*) { t->key(Qt::Key_Escape); }},
      {"the back arrow",
       [](PlayerSafety*, VideoPlayerScreenState* s) {
         QTest::mouseClick(s->findChild<ActionButton*>("backButton"), Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = play(silent.url("/live/stream.ts"));
    ASSERT_TRUE(s);
    // The engine is stuck opening: it asked the server and nothing comes back.
    ASSERT_TRUE(testenv::waitUntil([&] { return silent.tcp.findChildren<QTcpSocket*>().size() > 0; }, 10000));
    ASSERT_TRUE(testenv::waitUntil([&] { return s->_isBuffering; }, 5000));
    c.back(this, s);
    EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }, 1000));
  }
}

TEST_F(PlayerSafety, AWindowDestroyedWhileItsEngineWaitsToBeTakenBuildsNothingUnderIt) {
  // Still: the controls' latest-build timer must not build them first.
  vireo::FakeClock clock;
  auto latch = ptest::StartLatch::install();
  VideoPlayerScreenState* s = play(url("/media/short.mp4"));
  vireo::detail::setStartGate({});
  QPointer<vireo::VideoPlayer> player = s->_player;
  // No probe for a page without a poster: the open was asked as the page was made, and
  // is held while the engine starts.
  ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 20000));
  ASSERT_FALSE(player->isStarted());
  ASSERT_EQ(s->snackBar(), nullptr) << "the controls are not built yet";
  // The engine comes up while the UI thread is busy: its hand-over waits in the queue.
  latch->release();
  for (int i = 0; i < 20000000 && !vireo::detail::engineAwaitsHandOver(*player); ++i) QThread::yieldCurrentThread();
  ASSERT_TRUE(vireo::detail::engineAwaitsHandOver(*player));
  // The window goes first: its hide pauses the player, which takes the engine and hands
  // it the held open, inside the window's destructor.
  window.reset();
  EXPECT_TRUE(player.isNull()) << "the page and its player went with the window";
}

TEST_F(PlayerSafety, WithoutASoundDeviceTheVideoPlaysSilently) {
  // Audio outputs that cannot open, on any machine; the sound server one complains at
  // the engine's fatal level.
  struct Case {
    const char* name;
    QString ao;
    QString option, value;
    const char* envName;
    QByteArray envValue;
  };
  const std::vector<Case> cases = {
      {"a file in a missing folder", "pcm", "ao-pcm-file", ptest::mediaDir() + "/no-such-folder/out.wav", nullptr, {}},
      {"a sound server that is not running", "jack", {}, {}, "JACK_DEFAULT_SERVER", "lumora-no-such-server"},
      // The sound library keeps an error record for the engine's thread that it never frees.
      {"a sound library with no driver to open", "sdl", {}, {}, "SDL_AUDIODRIVER", "lumora-no-such-driver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vireo::detail::setExtraOption("ao", c.ao);
    if (!c.option.isEmpty()) vireo::detail::setExtraOption(c.option, c.value);
    if (c.envName) testenv::setVariable(c.envName, c.envValue);
    vireo::PrintCapture printed;
    auto* s = play(url("/media/short.mp4"));
    ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 1.5); }, 20000));
    EXPECT_TRUE(s->_isPlaying);
    EXPECT_EQ(snack(s), "");
    // One line says it; the audio output's own complaints are not repeated.
    int lines = 0;
    for (const QString& l : printed.lines())
      if (l.contains("sound") || l.contains("ao/")) ++lines;
    EXPECT_EQ(lines, 1) << printed.lines().join('\n').toStdString();
    EXPECT_TRUE(printed.contains("No sound device could be opened: playing without sound"));
    window->nav->pop();
    if (c.envName) testenv::clearVariable(c.envName);
    vireo::detail::clearExtraOptions();
  }
}

TEST_F(PlayerSafety, ASecondOfPositionEventsWritesEachKeyOnce) {
  const QString u = url("/media/long.mp4");
  prefs().setString("api_name", "Korvane");
  prefs().setInt("resume_" + u, 19000);
  auto* s = play(u, movie("Long"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && playingPast(s, 19.0) && s->_position < 19800000; },
                                 20000));
  WriteCounter writes;
  // Through the whole second 20 and into 21.
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 21.2); }, 10000));
  EXPECT_EQ(writes.counts.value("resume_" + u), 1);
  EXPECT_EQ(writes.counts.value("last_position_" + u), 1);
  EXPECT_EQ(writes.counts.value("last_source_index_" + u), 1);
  EXPECT_EQ(writes.counts.value("korvane_continue_watching"), 1);
  EXPECT_EQ(stored("last_position_", u), 20);
}

TEST_F(PlayerSafety, TheEndOfTheMediaSavesTheLastPosition) {
  const QString u = url("/media/short.mp4");
  auto* s = play(u);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->isCompleted(); }, 20000));
  // Never closed: the end itself saved where playback stopped.
  ASSERT_TRUE(testenv::waitUntil([&] { return stored("last_position_", u).has_value(); }, 5000));
  EXPECT_GE(stored("resume_", u).value_or(0), 4500);
  EXPECT_EQ(stored("last_position_", u), 4);
}

// Serves the first part of a file without a length or byte ranges, and then nothing more:
// a stream that cannot seek past what it has sent.
struct UnseekableServer {
  QTcpServer tcp;
  QByteArray body;
  explicit UnseekableServer(const QString& file, int sentPercent = 40) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) body = f.readAll();
    tcp.listen(QHostAddress::LocalHost);
    QObject::connect(&tcp, &QTcpServer::newConnection, &tcp, [this, sentPercent] {
      while (QTcpSocket* c = tcp.nextPendingConnection()) {
        c->setParent(&tcp);
        QObject::connect(c, &QTcpSocket::readyRead, c, [this, c, sentPercent] {
          if (!c->readAll().contains("\r\n\r\n") || c->property("answered").toBool()) return;
          c->setProperty("answered", true);
          c->write("HTTP/1.0 200 OK\r\nContent-Type: video/mp4\r\n\r\n");
          c->write(body.left(body.size() * sentPercent / 100));
        });
      }
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/live.mp4").arg(tcp.serverPort()); }
};

TEST_F(PlayerSafety, AFailedResumeSeekStillLetsTheSavesRun) {
  UnseekableServer live(ptest::mediaDir() + "/long.mp4");
  const QString u = live.url();
  prefs().setInt("resume_" + u, 40000);  // past what the stream sends
  auto* s = play(u);
  ASSERT_TRUE(testenv::waitUntil([&] { return !snack(s).isEmpty(); }, 20000));
  EXPECT_TRUE(snack(s).startsWith("Failed to load video: ")) << snack(s).toStdString();
  // Playback goes on from the start, and its saves are written.
  ASSERT_TRUE(testenv::waitUntil([&] { return stored("last_position_", u) == 5; }, 20000));
  EXPECT_TRUE(s->_isPlaying);
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 6.0); }, 5000));
  close();
  EXPECT_GE(stored("last_position_", u).value_or(0), 6);
}

// The engine tells a seek it cannot make in a line of its log, which it hands out after
// its events: a UI thread that reads late finds the start of playback first. The seek
// still fails.
TEST_F(PlayerSafety, AnUnseekableSeekFailsWhenPlaybackStartsBeforeTheRefusalIsRead) {
  UnseekableServer live(ptest::mediaDir() + "/long.mp4");
  vireo::PlayerConfiguration config;
  config.vo = QStringLiteral("null");
  vireo::VideoPlayer player{config};
  bool opened = false;
  auto open = [&]() -> QCoro::Task<void> {
    co_await player.open(live.url());
    opened = true;
  };
  auto openTask = open();
  ASSERT_TRUE(testenv::waitUntil([&] { return opened && player.duration() > 0; }, 20000));
  std::optional<QString> failure;
  bool done = false;
  auto seek = [&]() -> QCoro::Task<void> {
    try {
      co_await player.seek(40000);
    } catch (const vireo::VideoError& e) {
      failure = QString::fromUtf8(e.what());
    }
    done = true;
  };
  auto seekTask = seek();
  // The UI thread is busy until the engine plays: its refusal and its start of playback
  // both wait to be read.
  QElapsedTimer busy;
  busy.start();
  while (vireo::detail::propertyText(player, QStringLiteral("time-pos")).toDouble() < 0.5 && busy.elapsed() < 20000)
    QThread::msleep(10);
  ASSERT_TRUE(testenv::waitUntil([&] { return done; }, 20000));
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->startsWith("Cannot seek in this stream")) << failure->toStdString();
}

TEST_F(PlayerSafety, EscapeClosesThePlayerWhenTheStreamStallsWhilePlaying) {
  UnseekableServer stalling(ptest::mediaDir() + "/short.mp4", 50);
  auto* s = play(stalling.url());
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 0.5); }, 20000));
  // What was sent is played; then the engine waits for more that never comes.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->isBuffering() && s->_position > 1000000; }, 20000));
  key(Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }, 1000));
}

TEST_F(PlayerSafety, AChannelPlaysItsChosenSourceAndAddsNoContinueWatchingRecord) {
  prefs().setString("api_name", "Korvane");
  prefs().setString("korvane_continue_watching", "[]");
  const QString first = url("/media/long.mp4");
  const QString second = url("/media/short.mp4");
  auto* s = open(vireo::make<VideoPlayer2>(1, QList<Source>{source(first), source(second)}, QStringLiteral("News")));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && playingPast(s, 1.0); }, 20000));
  EXPECT_EQ(s->_player->currentUrl(), second);
  for (const QString& r : requests("GET")) EXPECT_EQ(r, "GET /media/short.mp4");
  close();
  // Positions are kept under the first source's address, as for every play.
  EXPECT_GE(stored("resume_", first).value_or(0), 1000);
  EXPECT_EQ(stored("last_source_index_", first), 1);
  EXPECT_EQ(prefs().getString("korvane_continue_watching"), "[]");
}

}  // namespace
