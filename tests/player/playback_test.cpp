// The main player against real libmpv and a real server: which file is opened, resume,
// the saves of positions and of the continue-watching list, tracks, controls, errors.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <vireo/http.h>
#include <vireo/platform.h>
#include <vireo/timers.h>

#include "Components/action_button.h"
#include "Components/icons.h"
#include "model/continue_watching.h"
#include "player_env.h"
#include "player/player_controls.h"

namespace {

using ptest::PlayerTest;

// Each test starts a player with open() or play(), lets the engine work on media from a local
// server, and polls until the state it expects is there. With a poster, the player first asks for
// candidate files by HEAD and opens the winner; without one, it opens the source address directly.
// The tests then look at the engine, the widgets, the server's request log or, after close(), the
// stored preferences. A test that expects a save on closing waits for resumeStepDone() first,
// because closing earlier leaves the stored values alone. Engine positions are in microseconds,
// the "resume_" values in milliseconds and the "last_position_" values in seconds.
class Playback : public PlayerTest {};

QString copyMedia(const QString& from, const QString& to) {
  const QString dst = ptest::mediaDir() + QLatin1Char('/') + to;
  // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
  QFile::remove(dst);
  QFile::copy(ptest::mediaDir() + QLatin1Char('/') + from, dst);
  return dst;
}

bool frameShowsPicture(const QImage& frame) {
  if (frame.isNull()) return false;
  // The test pictures are colourful; a black or grey surface is not a frame.
  int coloured = 0;
  // One sample per 8x8 block: a 320x240 frame gives 1200, and more than 20 of them must be
  // coloured.
  for (int y = 0; y < frame.height(); y += 8)
    for (int x = 0; x < frame.width(); x += 8) {
      const QColor c = frame.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++coloured;
    }
  return coloured > 20;
}

TEST_F(Playback, ProbesTheCandidatesInOrderAndOpensTheFirstThatAnswers200) {
  copyMedia("short.mp4", "film.ts");
  server->setAnswer("/media/film.mkv", 404, "");
  // A 206 is a success status too, but the probe takes nothing except 200, so the search goes on
  // to film.ts.
  server->setAnswer("/media/film.mp4", 206, "");
  const QString first = url("/media/film.m3u8");
  // The index 2 lies beyond the two sources, and the first source's address is still the one whose
  // name is probed. The second source is there to show that it is not asked for.
  auto* s = open(vireo::make<VideoPlayer2>(2, QList<Source>{source(first), source(url("/media/other.m3u8"))},
                                           QStringLiteral("Film"), movie(QStringLiteral("Film"))));
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 0.5); }, 20000));
  EXPECT_EQ(requests("HEAD"), (QStringList{"HEAD /media/film.mkv", "HEAD /media/film.mp4", "HEAD /media/film.ts"}));
  // The engine fetched the winner only, with the keep-alive header.
  QStringList gets;
  bool keepAlive = false;
  for (const auto& r : server->requests()) {
    // The probes use HEAD, so the GET requests left here come from the engine.
    if (r.method != "GET") continue;
    gets.append(QString::fromStdString(r.path));
    for (auto it = r.headers.begin(); it != r.headers.end(); ++it)
      if (QString::fromStdString(it->first).compare("Connection", Qt::CaseInsensitive) == 0 && it->second == "keep-alive")
        keepAlive = true;
  }
  EXPECT_FALSE(gets.isEmpty());
  for (const QString& g : gets) EXPECT_EQ(g, "/media/film.ts");
  EXPECT_TRUE(keepAlive);
  EXPECT_EQ(s->_player->currentUrl(), url("/media/film.ts"));
  // A real picture reached the view.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController->framesRendered() > 0; }, 10000));
  EXPECT_EQ(s->videoView()->backend(), vireo::VideoView::Backend::Software);
  EXPECT_TRUE(frameShowsPicture(s->videoView()->currentFrame()));
}

// The winner goes to the engine in the turn its probe answers when the engine is up, and
// as soon as it is up otherwise; the controls are built once the engine has it, while it
// opens the media.
TEST_F(Playback, TheOpenGoesToTheEngineAsTheProbeWinsAndTheControlsAreBuiltMeanwhile) {
  // The order is a log of what happened: each HEAD answer, the state one event loop turn after it,
  // the hand-over of the open to the engine, and the state one turn after that.
  struct Case {
    const char* name;
    bool engineUpFirst;
    QStringList order;
  };
  // In both cases long.mkv answers 404 and long.mp4 wins. With the engine up, the hand-over comes
  // before the turn after the winning answer. With the engine held back, the address is already
  // set in that turn, but the hand-over and the controls wait for the engine.
  const QList<Case> cases = {
      {"engine up before the winner is known", true,
       {"probe answered /media/long.mkv", "next turn: not opened, no controls", "probe answered /media/long.mp4",
        "open handed /media/long.mp4, no controls", "next turn: opened, controls", "after the hand-over: controls"}},
      {"engine still starting when the winner is known", false,
       {"probe answered /media/long.mkv", "next turn: not opened, no controls", "probe answered /media/long.mp4",
        "next turn: opened, no controls", "open handed /media/long.mp4, no controls",
        "after the hand-over: controls"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the previous case's page before this case sets up its own clock and latch.
    window.reset();
    server->clearRequests();
    server->setAnswer("/media/long.mkv", 404, "");
    // The screen's own timers stand still: however slow the probes, only the open brings
    // the controls here.
    vireo::FakeClock clock;
    QStringList order;
    QPointer<VideoPlayerScreenState> page;
    // Holds the engine's start until release(), so the test decides whether the engine or the
    // winning probe comes first. It must be in place before play() creates the player.
    auto latch = ptest::StartLatch::install();
    QObject context;  // goes first: no slot below outlives what it reads
    // The page is null until play() has returned, and the pointer clears itself if the page goes,
    // so the check comes before the search.
    auto hasControls = [&] { return page && page->findChild<QWidget*>(QStringLiteral("controls")); };
    // The client is shared by the whole process and reports each finished request. The context
    // object limits the connection to this case.
    QObject::connect(vireo::Http::client(), &QNetworkAccessManager::finished, &context, [&](QNetworkReply* r) {
      if (r->operation() != QNetworkAccessManager::HeadOperation) return;
      order.append(QStringLiteral("probe answered ") + r->url().path());
      // The engine is handed over before the winner's answer is read (the diagnostic
      // read takes it as soon as it is up).
      if (c.engineUpFirst && order.size() == 1) {
        latch->release();
        vireo::detail::propertyText(*page->_player, QStringLiteral("idle-active"));
      }
      // Runs once the turn that delivered the answer is over.
      QTimer::singleShot(0, &context, [&] {
        order.append(QStringLiteral("next turn: ") +
                     (page && !page->_player->currentUrl().isEmpty() ? "opened" : "not opened") +
                     (hasControls() ? ", controls" : ", no controls"));
        // True just in the case with the late engine, where this is the fourth entry. In the other
        // case the hand-over is logged in between, so this slot sees the sizes 2 and 5.
        if (order.size() == 4) latch->release();
      });
    });
    page = play(url("/media/long.m3u8"), movie(QStringLiteral("Film")));
    // The gate is needed for this page's engine alone, so it is lifted as soon as the page exists.
    vireo::detail::setStartGate({});
    ASSERT_TRUE(page);
    EXPECT_FALSE(hasControls()) << "no controls before the engine has the open";
    QObject::connect(page->_player, &vireo::VideoPlayer::openHanded, &context, [&](const QString& u) {
      order.append(QStringLiteral("open handed ") + QUrl(u).path() + (hasControls() ? ", controls" : ", no controls"));
      // Queued from inside the hand-over, so it reports on the turn after it, when the controls
      // must be there.
      QTimer::singleShot(0, &context, [&] {
        order.append(QStringLiteral("after the hand-over: ") + (hasControls() ? "controls" : "no controls"));
      });
    });
    ASSERT_TRUE(testenv::waitUntil([&] { return order.size() >= 6; }, 10000)) << order.join(" | ").toStdString();
    EXPECT_EQ(order, c.order) << order.join(" | ").toStdString();
    // The engine must have started through release(), not because the latch stopped waiting.
    // Otherwise the logged order would prove nothing.
    EXPECT_FALSE(latch->timedOut);
    ASSERT_TRUE(testenv::waitUntil([&] { return page->_videoController->framesRendered() > 0; }, 20000));
    page->flushBuild();
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("controls"))->isVisible());
    EXPECT_EQ(testenv::focusedName(&window->view), "playPauseButton") << "the controls take the page's focus";
  }
}

// A probe that gets no answer holds the open, not the controls: Back stays at hand.
TEST_F(Playback, TheControlsComeWhileAProbeGetsNoAnswer) {
  vireo::FakeClock clock;
  ptest::SilentServer silent;
  int connections = 0;
  QObject::connect(&silent.tcp, &QTcpServer::newConnection, &silent.tcp, [&] { ++connections; });
  auto* s = play(silent.url("/media/film.mp4"), movie(QStringLiteral("Film")));
  ASSERT_TRUE(s);
  // The clock is moved once the probe is out, so that the controls appear while an answer is
  // really pending.
  ASSERT_TRUE(testenv::waitUntil([&] { return connections == 1; }, 10000)) << "the first probe is out";
  // One millisecond before the limit there are no controls, and the next millisecond brings them.
  // This pins the limit exactly, without real waiting.
  clock.advance(VideoPlayerScreenState::kControlsLatestMs - 1);
  EXPECT_FALSE(s->findChild<QWidget*>(QStringLiteral("controls")));
  clock.advance(1);
  auto* controls = s->findChild<QWidget*>(QStringLiteral("controls"));
  ASSERT_TRUE(controls);
  s->flushBuild();
  EXPECT_TRUE(controls->isVisible());
  EXPECT_TRUE(s->_player->currentUrl().isEmpty()) << "nothing was opened";
  EXPECT_EQ(testenv::focusedName(&window->view), "playPauseButton");
  QTest::mouseClick(s->findChild<ActionButton*>(QStringLiteral("backButton")), Qt::LeftButton);
  EXPECT_EQ(window->topName(), "Blank");
}

TEST_F(Playback, NoCandidateAnsweringShowsTheFailureAndOpensNothing) {
  auto* s = play(url("/media/missing.m3u8"), movie(QStringLiteral("Missing")));
  ASSERT_TRUE(testenv::waitUntil([&] { return !snack(s).isEmpty(); }, 15000));
  EXPECT_EQ(snack(s), "Failed to load video: Exception: No playable media found.");
  // The three candidates, .mkv, .mp4 and .ts, all fail. The .m3u8 address itself is neither probed
  // nor opened.
  EXPECT_EQ(requests("HEAD").size(), 3);
  EXPECT_TRUE(requests("GET").isEmpty());
  // The screen stays, with its controls.
  EXPECT_EQ(window->topName(), "VideoPlayer2");
  s->flushBuild();
  ASSERT_TRUE(s->findChild<QWidget*>(QStringLiteral("controls")));
  EXPECT_TRUE(s->findChild<QWidget*>(QStringLiteral("controls"))->isVisible());
}

// Closed while its first probe waits for an answer that never comes: the probe ends at
// once (the server sees the connection closed), no other candidate is probed, nothing is
// opened, and no coroutine is left waiting (the sanitizer build checks for leaks).
TEST_F(Playback, ClosingWhileAProbeIsPendingEndsTheProbeAndProbesNoMore) {
  ptest::SilentServer silent;
  int connections = 0, closed = 0;
  QObject::connect(&silent.tcp, &QTcpServer::newConnection, &silent.tcp, [&] {
    for (QTcpSocket* c : silent.tcp.findChildren<QTcpSocket*>()) {
      // The search returns earlier sockets again at each new connection, so a mark on the socket
      // keeps it from being counted and connected twice.
      if (c->property("counted").toBool()) continue;
      c->setProperty("counted", true);
      ++connections;
      QObject::connect(c, &QTcpSocket::disconnected, c, [&] { ++closed; });
    }
  });
  auto* s = play(silent.url("/media/film.mp4"), movie(QStringLiteral("Film")));
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return connections == 1; }, 10000));
  auto runningRequests = [] {
    int n = 0;
    for (QNetworkReply* r : vireo::Http::client()->findChildren<QNetworkReply*>()) n += r->isRunning() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(runningRequests(), 1);
  // The pop leads to the page's deletion, so from here on the test looks at this pointer, which
  // becomes null, and no longer at s.
  QPointer<VideoPlayerScreenState> page(s);
  window->nav->pop();
  // A next candidate's probe would be running by now, as the page's code ran on at once.
  EXPECT_EQ(runningRequests(), 0);
  EXPECT_TRUE(testenv::waitUntil([&] { return closed == 1; }, 10000));
  EXPECT_TRUE(testenv::waitUntil([&] { return !page; }, 5000));
  // Checked after the page is gone, when nothing is left that could send another probe.
  EXPECT_EQ(connections, 1);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(Playback, WithoutAPosterTheSourceUrlIsOpenedWithoutAProbe) {
  auto* s = play(url("/media/short.mp4"));
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 0.3); }, 20000));
  EXPECT_TRUE(requests("HEAD").isEmpty());
  EXPECT_FALSE(requests("GET").isEmpty());
}

TEST_F(Playback, AnEngineErrorShowsPlayerError) {
  // No probe for a channel: the engine itself meets the missing file.
  auto* s = play(url("/media/nothing-here.mp4"));
  ASSERT_TRUE(testenv::waitUntil([&] { return snack(s) == "Player error"; }, 20000));
}

TEST_F(Playback, ResumesFromTheStoredPosition) {
  const QString u = url("/media/long.mp4");
  prefs().setInt("resume_" + u, 31000);
  auto* s = play(u);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && s->_isPlaying; }, 20000));
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 31); }, 10000));
  // In microseconds, so below 40 seconds: playback went on from about 31 s and did not jump
  // further ahead. The next line asks for a length above 60 s.
  EXPECT_LT(s->_position, 40 * 1000000);
  EXPECT_GT(s->_duration, 60 * 1000000);
}

TEST_F(Playback, DoesNotResumeWithinTheLastTenSeconds) {
  const QString u = url("/media/long.mp4");
  // About 9 seconds would be left, less than the ten the player asks for, so it starts from the
  // beginning and the position stays below 10 s.
  prefs().setInt("resume_" + u, 61000);  // the media is about 70 s long
  auto* s = play(u);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && playingPast(s, 0.2); }, 20000));
  EXPECT_LT(s->_position, 10 * 1000000);
}

TEST_F(Playback, SavesPeriodicallyOnlyForMediaLongerThanAMinute) {
  // Long media: a save at the next multiple of five seconds (resumed at 19 s).
  const QString u = url("/media/long.mp4");
  prefs().setInt("resume_" + u, 19000);
  auto* s = open(vireo::make<VideoPlayer2>(3, QList<Source>{source(u)}, QStringLiteral("Long")));
  // The key already holds 19000 from the setup, so the wait is for a value of 20000 or more, which
  // only a new save can write.
  ASSERT_TRUE(testenv::waitUntil([&] { return stored("resume_", u).value_or(0) >= 20000; }, 20000));
  EXPECT_LT(*stored("resume_", u), 21000);
  EXPECT_EQ(stored("last_position_", u), 20);
  // The index is stored as it was given, although the list has a single source.
  EXPECT_EQ(stored("last_source_index_", u), 3);
  EXPECT_TRUE(s->_isPlaying);
  close();

  // Short media: no save while it plays, whatever the second.
  const QString v = url("/media/short.mp4");
  auto* t = play(v);
  // The short file lasts about five seconds. Four seconds of playback give a wrong save time to
  // show, without reaching the end.
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(t, 4.0); }, 20000));
  EXPECT_FALSE(prefs().containsKey("resume_" + v));
  EXPECT_FALSE(prefs().containsKey("last_position_" + v));
}

TEST_F(Playback, ClosingSavesTheLastPosition) {
  prefs().setString("api_name", "Korvane");
  const QString u = url("/media/short.mp4");
  Poster p = movie(QStringLiteral("Short film"), {source(u)});
  auto* s = open(vireo::make<VideoPlayer2>(0, QList<Source>{source(u)}, QStringLiteral("Short film"), p));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && playingPast(s, 1.2); }, 20000));
  close();
  const qint64 ms = stored("resume_", u).value_or(-1);
  EXPECT_GE(ms, 1200);
  // The file lasts five seconds, and the extra 100 ms allow for a length slightly above that.
  EXPECT_LE(ms, 5100);
  // Whole seconds, rounded down: 1234 ms are stored as 1.
  EXPECT_EQ(stored("last_position_", u), ms / 1000);
  const QList<ContinueWatchingKorvane> list = continue_watching::loadStrict<ContinueWatchingKorvane>();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].videoId, "Short film");
  EXPECT_EQ(list[0].position, ms / 1000);
  EXPECT_EQ(list[0].duration, 5);
  EXPECT_EQ(list[0].poster, p);
  EXPECT_EQ(list[0].sources, QList<Source>{source(u)});
  EXPECT_FALSE(list[0].episode || list[0].season || list[0].seasons || list[0].seasonIndex || list[0].episodeIndex);
}

TEST_F(Playback, ClosingBeforeTheResumeStepKeepsWhatWasStored) {
  prefs().setString("api_name", "Korvane");
  const QString u = url("/media/long.mp4");
  prefs().setInt("resume_" + u, 30000);
  // A list with known text, so that the comparison after closing shows that it was not rewritten,
  // not even with an equal number of records.
  prefs().setString("korvane_continue_watching", "[]");
  auto* s = play(u, movie(QStringLiteral("Long")));
  // Closed while the first probe is still on its way.
  EXPECT_FALSE(s->resumeStepDone());
  close();
  EXPECT_EQ(stored("resume_", u), 30000);
  EXPECT_EQ(prefs().getString("korvane_continue_watching"), "[]");
}

ContinueWatchingKorvane record(const QString& id, qint64 position) {
  ContinueWatchingKorvane r;
  r.videoId = id;
  r.position = position;
  r.duration = 100;
  r.timestamp = LocalTimestamp::now();
  return r;
}

// Reads the stored JSON directly instead of through the model. An absent key reads as empty text
// and gives an empty list.
QStringList idsOf(const QString& key) {
  QStringList out;
  const QJsonArray a = QJsonDocument::fromJson(vireo::Preferences::instance().getString(key).value_or("").toUtf8()).array();
  for (const QJsonValue& v : a) out.append(v.toObject().value("videoId").toString());
  return out;
}

// The list before is stored as Korvane's whatever the service is, and the list after is read from
// the key the case names.
struct ListCase {
  const char* name;
  const char* apiName;
  QStringList before;  // videoIds stored in the Korvane list before playing "mine"
  const char* key;     // where the record must go, or "" for nowhere
  QStringList after;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ContinueWatching : public PlayerTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ContinueWatching, TheSaveMovesTheItemToTheFrontKeepsTenAndFollowsTheSkin) {
  const ListCase& c = GetParam();
  prefs().setString("api_name", c.apiName);
  QList<ContinueWatchingKorvane> before;
  for (const QString& id : c.before) before.append(record(id, 1));
  prefs().setString("korvane_continue_watching", QString::fromUtf8(continue_watching::encodeList(before)));
  const QString u = url("/media/short.mp4");
  auto* s = play(u, movie(QStringLiteral("mine")), QStringLiteral("mine"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && playingPast(s, 0.5); }, 20000));
  close();
  // The position is saved for each service, also for one that has no list of its own.
  EXPECT_TRUE(stored("resume_", u).has_value());
  // For an unknown service the Korvane list must stay as it was, and the other skin's list must
  // not appear.
  if (QString::fromUtf8(c.key).isEmpty()) {
    EXPECT_EQ(idsOf("korvane_continue_watching"), c.before);
    EXPECT_FALSE(prefs().containsKey("halvex_video_continue_watching"));
    return;
  }
  EXPECT_EQ(idsOf(QString::fromUtf8(c.key)), c.after);
}

// Gives a full list: v0 at the front, v9 at the end. With "mine" put in front, v0 to v8 stay and
// v9 drops out, so the list is ten long again.
QStringList ten(const QString& prefix) {
  QStringList out;
  for (int i = 0; i < 10; ++i) out.append(prefix + QString::number(i));
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ContinueWatching,
    ::testing::Values(
        ListCase{"new_item_first", "Korvane", {"a", "b"}, "korvane_continue_watching", {"mine", "a", "b"}},
        ListCase{"known_item_moves_to_front", "Korvane", {"a", "mine", "b"}, "korvane_continue_watching",
                 {"mine", "a", "b"}},
        ListCase{"eleventh_pushes_out_the_oldest", "Korvane", ten("v"), "korvane_continue_watching",
                 QStringList{"mine"} + ten("v").mid(0, 9)},
        ListCase{"other_skin_list", "Halvex Video", {"a"}, "halvex_video_continue_watching", {"mine"}},
        ListCase{"unknown_service_writes_no_list", "Somewhere", {"a"}, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playback, ASaveKeepsTheGoodRecordsWhenOneStoredRecordIsBad) {
  prefs().setString("api_name", "Korvane");
  // This local name hides the fixture's stored() for the rest of the test.
  QJsonArray stored;
  stored.append(record("good1", 1).toJson());
  QJsonObject bad = record("bad", 1).toJson();
  // Text where a number belongs spoils this one record. The save must drop it and keep its two
  // neighbours in their order.
  bad.insert("position", "twelve");
  stored.append(bad);
  stored.append(record("good2", 1).toJson());
  prefs().setString("korvane_continue_watching", QString::fromUtf8(QJsonDocument(stored).toJson()));
  auto* s = play(url("/media/short.mp4"), movie(QStringLiteral("mine")), QStringLiteral("mine"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone(); }, 20000));
  close();
  EXPECT_EQ(idsOf("korvane_continue_watching"), (QStringList{"mine", "good1", "good2"}));
}

TEST_F(Playback, SeriesRecordsCarryTheSeasonAndEpisode) {
  prefs().setString("api_name", "Korvane");
  Episode e1, e2;
  e1.id = 11;
  e1.title = QStringLiteral("Pilot");
  e2.id = 12;
  e2.title = QStringLiteral("Second");
  Season s1;
  s1.id = 1;
  s1.title = QStringLiteral("Season 1");
  s1.episodes = {e1, e2};
  const QList<Season> seasons{s1};
  Poster p = movie(QStringLiteral("Show"));
  p.type = QStringLiteral("serie");
  const QString u = url("/media/short.mp4");
  // In range, then a season index beyond the list.
  for (const int seasonIndex : {0, 3}) {
    // Episode index 1 means the second episode. The season index is 0 in the first round and 3 in
    // the second, while the list holds one season.
    auto* s = open(vireo::make<VideoPlayer2>(0, QList<Source>{source(u)}, QStringLiteral("77"), p, 1, seasonIndex,
                                             seasons));
    ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone(); }, 20000));
    close();
    const auto list = continue_watching::loadStrict<ContinueWatchingKorvane>();
    // The second round saves the same id, "77", so it replaces the first round's record instead of
    // adding another.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].seasonIndex, seasonIndex);
    EXPECT_EQ(list[0].episodeIndex, 1);
    EXPECT_EQ(list[0].seasons, seasons);
    if (seasonIndex == 0) {
      EXPECT_EQ(list[0].season, s1);
      EXPECT_EQ(list[0].episode, e2);
    } else {
      // An index beyond the list is kept as a number, but no season or episode can be looked up
      // from it, so both stay empty.
      EXPECT_FALSE(list[0].season.has_value());
      EXPECT_FALSE(list[0].episode.has_value());
    }
  }
}

QStringList menuTexts(QMenu* m) {
  QStringList out;
  // Without a menu the list is empty, so a comparison fails with a readable message instead of a
  // crash.
  if (!m) return out;
  for (QAction* a : m->actions()) out.append(a->text());
  return out;
}

// Needs a menu that exists, as the pointer is not checked. Null means that no entry has exactly
// this text, including a tick in front of it.
QAction* item(QMenu* m, const QString& text) {
  for (QAction* a : m->actions())
    if (a->text() == text) return a;
  return nullptr;
}

TEST_F(Playback, TrackMenusListTheMediaTracksWithTheirLanguages) {
  auto* s = play(url("/media/tracks.mkv"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_audioTracks.size() == 2 && s->_subtitleTracks.size() == 1; }, 20000));
  // The tick in the menu marks the current track, which may be reported after the track list, so
  // the menu is opened once both are known.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_currentAudioTrack && s->_currentAudioTrack->id == "1"; }, 10000));

  s->openMenuFor("audio");
  EXPECT_EQ(menuTexts(s->openMenu()), (QStringList{"Auto", "\u2713 English", "French"}));
  QAction* french = item(s->openMenu(), "French");
  ASSERT_TRUE(french);
  french->trigger();
  // The engine reports the code "fre", while the menu shows the name "French". The choice counts
  // as made when the engine reports it back.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_currentAudioTrack && s->_currentAudioTrack->language == "fre"; }, 10000));
  s->openMenuFor("audio");
  EXPECT_EQ(menuTexts(s->openMenu()), (QStringList{"Auto", "English", "\u2713 French"}));

  s->openMenuFor("subtitle");
  const QStringList subs = menuTexts(s->openMenu());
  ASSERT_EQ(subs.size(), 2);
  EXPECT_EQ(subs[0], "Disable");
  // Just the end is compared, because a tick may stand in front. The full text is then used to
  // find the entry.
  EXPECT_TRUE(subs[1].endsWith("Spanish"));
  item(s->openMenu(), subs[1])->trigger();
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_currentSubtitleTrack && s->_currentSubtitleTrack->language == "spa"; }, 10000));
  s->openMenuFor("subtitle");
  item(s->openMenu(), "Disable")->trigger();
  // The id "no" stands for subtitles switched off, which is what "Disable" selects.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_currentSubtitleTrack && s->_currentSubtitleTrack->id == "no"; }, 10000));

  s->openMenuFor("video");
  // Width before height.
  EXPECT_EQ(menuTexts(s->openMenu()), (QStringList{"Auto", "\u2713 h264 (320x240)"}));

  s->openMenuFor("speed");
  EXPECT_EQ(menuTexts(s->openMenu()), (QStringList{"0.5x", "0.75x", "1.0x", "1.25x", "1.5x", "2.0x"}));
  item(s->openMenu(), "1.5x")->trigger();
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->rate() == 1.5; }, 10000));
}

// The controls come once the engine has the open, a moment after the push.
template <class T>
T* child(QWidget* root, const char* name) {
  // The result of the wait is not used: after five seconds without the widget, the search below
  // returns null.
  testenv::waitUntil([&] { return root->findChild<T*>(QString::fromLatin1(name)) != nullptr; }, 5000);
  return root->findChild<T*>(QString::fromLatin1(name));
}

// Everything here goes through the view (clicks on the controls) and is checked on the
// real engine's state and on what the screen then shows.
TEST_F(Playback, ControlsDriveTheEngine) {
  auto* s = play(url("/media/long.mp4"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && s->_player->isPlaying(); }, 20000));
  auto* text = child<QLabel>(s, "durationText");
  ASSERT_TRUE(text);
  // The file lasts about 70 seconds, which the label shows as minutes and seconds.
  ASSERT_TRUE(testenv::waitUntil([&] { return text->text() == "01:10"; }, 5000)) << text->text().toStdString();

  // Play/pause follows the engine's playing state.
  auto* playPause = child<ActionButton>(s, "playPauseButton");
  // The icon shows what a press would do, so it is the pause sign while the video plays and the
  // play sign while it is paused.
  ASSERT_TRUE(testenv::waitUntil([&] { return playPause->icon() == icons::kPause; }, 5000));
  QTest::mouseClick(playPause, Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_player->isPlaying(); }, 10000));
  ASSERT_TRUE(testenv::waitUntil([&] { return playPause->icon() == icons::kPlayArrow; }, 5000));
  QTest::mouseClick(playPause, Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->isPlaying(); }, 10000));
  ASSERT_TRUE(testenv::waitUntil([&] { return playPause->icon() == icons::kPause; }, 5000));

  // Dragging the progress slider shows the spinner and seeks where it is let go.
  auto* progress = child<PlayerSlider>(s, "progressSlider");
  auto* spinner = child<QWidget>(s, "bufferingIndicator");
  ASSERT_TRUE(progress && spinner);
  const int y = progress->height() / 2;
  QTest::mousePress(progress, Qt::LeftButton, {}, QPoint(10, y));
  QTest::mouseMove(progress, QPoint(progress->width() / 2, y));
  EXPECT_TRUE(testenv::waitUntil([&] { return spinner->isVisible(); }));
  // Read while the button is still down, because playback moves the slider again later. The slider
  // counts milliseconds and the engine microseconds, hence the division by 1000 below.
  const qint64 target = progress->value();
  QTest::mouseRelease(progress, Qt::LeftButton, {}, QPoint(progress->width() / 2, y));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->position() / 1000 >= target; }, 10000));
  // The video plays on after the seek, so the position may be past the target, but by less than
  // five seconds.
  EXPECT_LT(s->_player->position() / 1000, target + 5000);
  // Half of about 70 seconds is about 35, so this shows that the drag really moved the slider away
  // from its start.
  EXPECT_GT(target, 20000);
  // The seek done, the spinner goes.
  ASSERT_TRUE(testenv::waitUntil([&] { return !spinner->isVisible(); }, 10000));
  auto* position = child<QLabel>(s, "positionText");
  // Compared as text, which works because the digits are padded: "00:36" sorts after "00:35".
  EXPECT_TRUE(testenv::waitUntil([&] { return position->text() >= player::_formatDuration(target * 1000); }, 5000));

  // The volume slider sets the engine's volume, and its icon follows the engine.
  auto* volume = child<PlayerSlider>(s, "volumeSlider");
  auto* icon = child<QLabel>(s, "volumeIcon");
  QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(0, volume->height() / 2));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->volume() == 0; }, 10000));
  EXPECT_TRUE(testenv::waitUntil([&] { return icon->text() == icons::glyph(icons::kVolumeOff); }, 5000));
  // Three tenths of the width gives a volume above 0 and below 50, the range in which the quieter
  // icon is expected.
  QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(volume->width() * 3 / 10, volume->height() / 2));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->volume() > 0 && s->_player->volume() < 50; }, 10000));
  EXPECT_TRUE(testenv::waitUntil([&] { return icon->text() == icons::glyph(icons::kVolumeDown); }, 5000));

  // A tap on the picture hides and shows the controls.
  auto* controls = child<QWidget>(s, "controls");
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 3));
  EXPECT_TRUE(testenv::waitUntil([&] { return !controls->isVisible(); }, 5000));
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 3));
  EXPECT_TRUE(testenv::waitUntil([&] { return controls->isVisible(); }, 5000));

  // The back button closes the screen.
  QTest::mouseClick(child<ActionButton>(s, "backButton"), Qt::LeftButton);
  EXPECT_EQ(window->topName(), "Blank");
}

TEST_F(Playback, TapsWhileBufferingLeaveTheControlsAlone) {
  // A server that never answers keeps the engine buffering.
  ptest::SilentServer silent;
  auto* s = play(silent.url("/media/short.mp4"));
  auto* controls = child<QWidget>(s, "controls");
  auto* spinner = child<QWidget>(s, "bufferingIndicator");
  // Waits for both the engine's state and the spinner, so that the taps arrive when the screen
  // already knows that it is buffering.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->isBuffering() && spinner->isVisible(); }, 10000));
  ASSERT_TRUE(controls->isVisible());
  // Two taps that each switched the controls would leave them visible again, so they are checked
  // after each tap and not just at the end.
  for (int tap = 0; tap < 2; ++tap) {
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 3));
    s->flushBuild();
    EXPECT_TRUE(controls->isVisible()) << "tap " << tap;
  }
  // Closes the player while the silent server still exists. The server is a local of this test and
  // would otherwise go first.
  window.reset();
}

TEST_F(Playback, BeforeADurationTheSliderSitsAtZeroAndTheTimeIsDashes) {
  // A server that never answers: the engine waits and no duration arrives.
  ptest::SilentServer silent;
  auto* s = play(silent.url("/media/short.mp4"));
  s->flushBuild();
  EXPECT_EQ(child<QLabel>(s, "durationText")->text(), "--:--");
  EXPECT_EQ(child<PlayerSlider>(s, "progressSlider")->value(), 0);
  // Without a duration the range is 0 to 1, so the slider still has a valid range to sit at the
  // start of.
  EXPECT_EQ(child<PlayerSlider>(s, "progressSlider")->maximum(), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { s->flushBuild(); return s->_isBuffering; }, 5000));
  EXPECT_TRUE(child<QWidget>(s, "bufferingIndicator")->isVisible());
  window.reset();
}

}  // namespace

namespace {

TEST_F(Playback, TheFullScreenButtonSwitchesTheWindow) {
  vireo::Plugins::registerBuiltin("window_manager");
  auto* s = play(url("/media/short.mp4"));
  auto* button = child<ActionButton>(s, "fullScreenButton");
  QWidget* top = window->view.window();
  ASSERT_FALSE(top->isFullScreen());
  button->press();
  // The switch is reported back after the press. The build runs within the wait, so the button's
  // icon is up to date when it is checked.
  ASSERT_TRUE(testenv::waitUntil([&] { s->flushBuild(); return s->_isFullScreen; }, 5000));
  EXPECT_TRUE(top->isFullScreen());
  EXPECT_EQ(button->icon(), icons::kFullscreenExit);
  EXPECT_TRUE(top->windowFlags() & Qt::FramelessWindowHint);
  button->press();
  ASSERT_TRUE(testenv::waitUntil([&] { s->flushBuild(); return !s->_isFullScreen; }, 5000));
  EXPECT_FALSE(top->isFullScreen());
  EXPECT_EQ(button->icon(), icons::kFullscreen);
  // Leaving full screen keeps the window frameless.
  EXPECT_TRUE(top->windowFlags() & Qt::FramelessWindowHint);
}

// Full screen changes the window's flags as well as its state: the video plays on, into and
// out of full screen.
TEST_F(Playback, SwitchingFullScreenKeepsTheVideoPlaying) {
  vireo::Plugins::registerBuiltin("window_manager");
  auto* s = play(url("/media/long.mp4"));
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(s, 0.5); }, 20000));
  auto* button = child<ActionButton>(s, "fullScreenButton");
  for (bool full : {true, false}) {
    button->press();
    ASSERT_TRUE(testenv::waitUntil([&] { s->flushBuild(); return s->_isFullScreen == full; }, 5000));
    // Taken after the switch is complete. Half a second more than this, in microseconds, shows
    // that the video is moving and not standing on its last frame.
    const qint64 at = s->_position;
    EXPECT_TRUE(testenv::waitUntil([&] { return s->_position >= at + 500000; }, 20000))
        << (full ? "into" : "out of") << " full screen";
  }
}

TEST_F(Playback, TheTrackMenusOpenInsideTheWindow) {
  auto* s = play(url("/media/tracks.mkv"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_audioTracks.size() == 2; }, 20000));
  QWidget* top = window->view.window();
  // The menu is a window of its own with its place given in screen coordinates, so the player's
  // window is converted to the same before they are compared.
  const QRect inside(top->mapToGlobal(QPoint(0, 0)), top->size());
  for (const char* name : {"audioButton", "subtitleButton", "videoTrackButton", "speedButton"}) {
    SCOPED_TRACE(name);
    QTest::mouseClick(s->findChild<ActionButton*>(name), Qt::LeftButton);
    ASSERT_TRUE(testenv::waitUntil([&] { return s->openMenu() && s->openMenu()->isVisible(); }, 5000));
    const QRect menu = s->openMenu()->geometry();
    EXPECT_TRUE(inside.contains(menu)) << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height();
    // Closed before the next button, so that the following wait does not find this menu still
    // open.
    s->openMenu()->close();
  }
}

TEST_F(Playback, AMinimisedOrHiddenWindowPausesThePlayer) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> away;
  };
  const std::vector<Case> cases = {{"minimised", [](QWidget* w) { w->showMinimized(); }},
                                   {"hidden", [](QWidget* w) { w->hide(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = play(url("/media/long.mp4"));
    ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->isPlaying(); }, 20000));
    c.away(window->view.window());
    EXPECT_TRUE(testenv::waitUntil([&] { return !s->_player->isPlaying(); }, 5000));
    // This window is minimised or hidden by now, so the next case starts with a new one.
    window.reset();
  }
}

}  // namespace
