// The Korvane home on a real navigator against the fixture server: what it loads and
// shows, what Enter and taps open (and how), the continue-watching row, the try-again
// panel, and that late answers and timers change nothing once it has closed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEvent>
#include <QRegion>
#include <QSet>
#include <QTest>

#include <vireo/curves.h>
#include <vireo/frames.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>

#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "paint_watch.h"
#include "Korvane/Screens/skin.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "api/api_rest.h"
#include "skin/continue_watching_row.h"
#include "skin/genre_row.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/try_again_panel.h"
#include "key_hold.h"
#include "skins_env.h"
#include "details/channel_detail.h"
#include "details/channel_widget.h"
#include "details/channels_widget.h"
#include "launcher/newhome2.h"
#include "player/video_player.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

const QColor kHomeColor(200, 30, 60);

QJsonObject source(int id) {
  return QJsonObject{{"id", id}, {"type", "mp4"}, {"title", "S"}, {"url", QStringLiteral("https://127.0.0.1:9/media/%1.mp4").arg(id)}};
}
QJsonObject poster(int id, const char* type = "movie") {
  return QJsonObject{{"id", id},
                     {"title", QStringLiteral("Poster %1").arg(id)},
                     {"type", type},
                     {"label", "New"},
                     {"sublabel", "HD"},
                     {"image", QStringLiteral("{{HTTPS_BASE}}/images/posters/%1.jpg").arg(id)},
                     {"sources", QJsonArray{source(id)}}};
}
QJsonObject channel(int id) {
  return QJsonObject{{"id", id},
                     {"title", QStringLiteral("Channel %1").arg(id)},
                     {"description", "Live"},
                     {"image", QStringLiteral("{{HTTPS_BASE}}/images/channels/%1.png").arg(id)},
                     {"sources", QJsonArray{source(900 + id)}},
                     {"categories", QJsonArray{}},
                     {"countries", QJsonArray{}}};
}

// Three slides (a series, a channel, both), three channels, genres "Action" (6 posters,
// the third a series), "Empty" (none) and "Drama" (4).
QByteArray frontPage() {
  QJsonArray action, drama;
  for (int i = 0; i < 6; ++i) action.append(poster(100 + i, i == 2 ? "serie" : "movie"));
  for (int i = 0; i < 4; ++i) drama.append(poster(200 + i));
  QJsonObject both{{"title", "Both"}, {"poster", poster(300)}, {"channel", channel(30)}};
  const QJsonObject body{
      {"slides", QJsonArray{QJsonObject{{"title", "A series"}, {"poster", poster(400, "serie")}},
                            QJsonObject{{"title", "A channel"}, {"channel", channel(7)}}, both}},
      {"channels", QJsonArray{channel(1), channel(2), channel(3)}},
      {"genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}, {"posters", action}},
                            QJsonObject{{"id", 2}, {"title", "Empty"}, {"posters", QJsonArray{}}},
                            QJsonObject{{"id", 3}, {"title", "Drama"}, {"posters", drama}}}}};
  return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QJsonObject record(const QString& videoId, int posterId, qint64 position, qint64 duration, bool episode) {
  QJsonObject o{{"videoId", videoId},
                {"poster", poster(posterId, episode ? "serie" : "movie")},
                {"sources", QJsonArray{source(posterId)}},
                {"position", position},
                {"duration", duration},
                {"timestamp", "2024-05-01T10:00:00.000"},
                {"episode", QJsonValue()},
                {"season", QJsonValue()},
                {"seasons", QJsonValue()},
                {"seasonIndex", QJsonValue()},
                {"episodeIndex", QJsonValue()}};
  if (episode) {
    o["episode"] = QJsonObject{{"id", 77}, {"title", "Pilot"}, {"sources", QJsonArray{source(77)}}};
    o["season"] = QJsonObject{{"id", 5}, {"title", "Season 1"}, {"episodes", QJsonArray{}}};
    o["seasons"] = QJsonArray{QJsonObject{{"id", 5}, {"title", "Season 1"}, {"episodes", QJsonArray{}}}};
    o["seasonIndex"] = 0;
    o["episodeIndex"] = 3;
  }
  return o;
}

QString list(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

class KorvaneHome : public ScreenTest {
 protected:
  // Opens the home and waits for its first load to end.
  skin::HomeState* open(bool waitLoaded = true) {
    nav->setHome(vireo::make<Korvane::Home>(kHomeColor));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* home = top<skin::HomeState>();
    // The load starts after a zero delay, on whatever clock the test runs.
    if (vireo::FakeClock* clock = vireo::FakeClock::current()) clock->advance(0);
    if (home && waitLoaded) {
      EXPECT_TRUE(testenv::waitUntil([&] { return home->loaded || home->errorVisible; }));
    }
    if (home) home->flushBuild();
    return home;
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) press(k);
  }
  void serveFrontPage() { server().setContent("/first/", 200, frontPage().toStdString()); }
};

TEST_F(KorvaneHome, LoadsTheFrontPage) {
  serveFrontPage();
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->loaded);
  EXPECT_FALSE(home->errorVisible);
  EXPECT_EQ(server().countRequests("GET", server().contentPath("/first/")), 1);
  // The channels row first, then the genres that have posters, in answer order.
  ASSERT_EQ(home->rows.size(), 3);
  EXPECT_FALSE(home->rows[0].has_value());
  EXPECT_EQ(home->rows[1]->title, QStringLiteral("Action"));
  EXPECT_EQ(home->rows[2]->title, QStringLiteral("Drama"));
  EXPECT_EQ(home->rowLengths, (QList<int>{3, 6, 4}));
  EXPECT_EQ(home->rowColumns, (QList<int>{0, 0, 0}));
  EXPECT_EQ(home->rowScrollControllers.size(), 3);

  // What shows: the bar on its Home pill, the carousel, the channels row and the genre rows.
  EXPECT_TRUE(home->carousel()->isVisible());
  EXPECT_TRUE(qobject_cast<Korvane::SlideWidget*>(home->carousel()));
  EXPECT_EQ(home->carousel()->slides().size(), 3);
  EXPECT_FALSE(home->_tryAgainWidget()->isVisible());
  EXPECT_TRUE(qobject_cast<Korvane::NavigationWidget*>(home->bar()));
  EXPECT_TRUE(home->bar()->pill(1)->isFocusedLook());
  EXPECT_TRUE(home->bar()->pill(1)->isCurrent());
  auto* channels = qobject_cast<ChannelsWidget*>(home->channelsRowAt(0));
  ASSERT_TRUE(channels);
  EXPECT_EQ(channels->title(), QStringLiteral("TV channels"));
  EXPECT_EQ(channels->channels().size(), 3);
  auto* action = qobject_cast<Korvane::MoviesWidget*>(home->genreRowAt(1));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->title(), QStringLiteral("Action"));
  EXPECT_FALSE(action->titleHighlighted());
}

TEST_F(KorvaneHome, FocusMovesTheHighlightAndScrolls) {
  serveFrontPage();
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  // Down to the carousel: it glows; the bar stays.
  press(Qt::Key_Down);
  EXPECT_TRUE(home->carousel()->glowing());
  EXPECT_TRUE(home->bar()->isShown());
  // Down once more: the continue-watching position, empty here: nothing is highlighted,
  // the bar stays in view and the carousel no longer glows.
  press(Qt::Key_Down);
  ASSERT_EQ(home->focusedRow, -3);
  EXPECT_FALSE(home->carousel()->glowing());
  EXPECT_TRUE(home->bar()->isShown());
  for (skin::BarItem* pill : home->bar()->pills()) EXPECT_FALSE(pill->isFocusedLook());
  EXPECT_FALSE(home->continueWatchingRow()->isVisible());
  // And on to row 0 (the channels), whose first tile is focused and scrolled to with
  // 300 ms ease-in-out at 4 %.
  press(Qt::Key_Down);
  ASSERT_EQ(home->focusedRow, 0);
  EXPECT_FALSE(home->carousel()->glowing());
  EXPECT_FALSE(home->bar()->isShown());
  EXPECT_DOUBLE_EQ(home->bar()->shift(), 100.0);
  EXPECT_EQ(home->rowScrollControllers[0]->lastRequest(),
            (vireo::ScrollRequest{0, 300, vireo::curves::easeInOut, 0.04}));
  ASSERT_TRUE(home->channelsRowAt(0));
  EXPECT_TRUE(home->channelsRowAt(0)->titleHighlighted());
  EXPECT_TRUE(qobject_cast<ChannelsWidget*>(home->channelsRowAt(0))->tileAt(0)->focused());
  // Down and Right in the Action row: tile 1 is focused, the row and the list scroll
  // together (500 ms, fast-out-slow-in at 4 %; quartic ease-in-out, row at the top).
  keys({Qt::Key_Down, Qt::Key_Right});
  EXPECT_EQ(home->rowScrollControllers[1]->lastRequest(),
            (vireo::ScrollRequest{1, 500, vireo::curves::fastOutSlowIn, 0.04}));
  EXPECT_EQ(home->listController->lastRequest(), (vireo::ScrollRequest{1, 500, vireo::curves::easeInOutQuart, 0.0}));
  skin::GenreRow* action = home->genreRowAt(1);
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->titleHighlighted());
  EXPECT_TRUE(action->tileAt(1)->focused());
  EXPECT_FALSE(action->tileAt(0)->focused());
  EXPECT_FALSE(home->channelsRowAt(0) && qobject_cast<ChannelsWidget*>(home->channelsRowAt(0))->tileAt(0)->focused());
  // The list of rows put the Action row at its top.
  EXPECT_DOUBLE_EQ(home->rowsList()->offset(), home->rowsList()->itemStart(1));
  // Back up: the channels row, the empty continue-watching position, then the carousel.
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, 0);
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, -3);
  EXPECT_EQ(home->focusedColumn, 0);
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, -1);
  EXPECT_TRUE(home->bar()->isShown());
  EXPECT_DOUBLE_EQ(home->carousel()->visibility(), 1.0);
}

TEST_F(KorvaneHome, FailedLoadShowsTheTryAgainPanel) {
  struct Case {
    const char* name;
    fixture::Failure failure;
  };
  const std::vector<Case> cases = {
      {"status 500", {fixture::FailKind::Status, 500, 0}},
      {"a 200 body that does not decode", {fixture::FailKind::BadBody, 200, 0}},
      {"a dropped connection", {fixture::FailKind::Drop, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearFailures();
    server().clearRequests();
    server().failPath(server().contentPath("/first/"), c.failure);
    skin::HomeState* home = open();
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->errorVisible);
    EXPECT_FALSE(home->loaded);
    EXPECT_TRUE(home->_tryAgainWidget()->isVisible());
    EXPECT_FALSE(home->carousel()->isVisible());
    EXPECT_FALSE(home->rowsPanel()->isVisible());
    EXPECT_FALSE(home->_tryAgainWidget()->button()->focusedLook());
    // Right does nothing; Down reaches the button, which shows focused.
    press(Qt::Key_Right);
    EXPECT_EQ(home->focusedColumn, 1);
    press(Qt::Key_Down);
    EXPECT_EQ(home->focusedRow, -1);
    EXPECT_TRUE(home->_tryAgainWidget()->button()->focusedLook());
    // Enter on it loads again; this time the server answers.
    server().clearFailures();
    serveFrontPage();
    const int asked = server().countRequests("GET", server().contentPath("/first/"));
    press(Qt::Key_Return);
    ASSERT_TRUE(testenv::waitUntil([&] { return home->loaded; }));
    EXPECT_FALSE(home->errorVisible);
    EXPECT_EQ(server().countRequests("GET", server().contentPath("/first/")), asked + 1);
    home->flushBuild();
    EXPECT_FALSE(home->_tryAgainWidget()->isVisible());
    EXPECT_EQ(home->rows.size(), 3);
    server().clearAnswers();
  }
}

TEST_F(KorvaneHome, TryAgainTapReloadsAndLeavesTheFocusOnTheBar) {
  server().failPath(server().contentPath("/first/"), {fixture::FailKind::Status, 503, 0});
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->errorVisible);
  server().clearFailures();
  serveFrontPage();
  QTest::mouseClick(home->_tryAgainWidget()->button(), Qt::LeftButton);
  home->flushBuild();
  EXPECT_EQ(home->focusedRow, -1);
  EXPECT_TRUE(home->_tryAgainWidget()->button()->focusedLook());
  ASSERT_TRUE(testenv::waitUntil([&] { return home->loaded; }));
  home->flushBuild();
  EXPECT_EQ(home->focusedRow, -2);
  EXPECT_TRUE(home->bar()->pill(1)->isFocusedLook());
}


// A second Enter (or a tap) on "Try again" while its load runs asks the server nothing more.
TEST_F(KorvaneHome, TryAgainWhileLoadingStartsNothing) {
  server().failPath(server().contentPath("/first/"), {fixture::FailKind::Status, 503, 0});
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->errorVisible);
  press(Qt::Key_Down);
  ASSERT_TRUE(home->_tryAgainWidget()->button()->focusedLook());
  server().clearFailures();
  serveFrontPage();
  server().failPath(server().contentPath("/first/"), {fixture::FailKind::SlowBody, 200, 800});
  const int asked = server().countRequests("GET", server().contentPath("/first/"));
  press(Qt::Key_Return);
  press(Qt::Key_Return);
  press(Qt::Key_Enter);
  ASSERT_TRUE(testenv::waitUntil([&] { return home->loaded; }));
  EXPECT_EQ(server().countRequests("GET", server().contentPath("/first/")), asked + 1);
  EXPECT_EQ(home->loadCount(), 2);
  EXPECT_EQ(home->rows.size(), 3);
}

// Keys on the home print nothing of their own: "Key pressed: " belongs to the start screen.
TEST_F(KorvaneHome, KeysPrintNoKeyLine) {
  serveFrontPage();
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  vireo::PrintCapture printed;
  keys({Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Up});
  EXPECT_EQ(home->focusedRow, -2);
  for (const QString& line : printed.lines()) EXPECT_FALSE(line.startsWith(QStringLiteral("Key pressed"))) << line.toStdString();
}

// Each case: keys from the start (bar, "Home" pill), then what is on top and how it came.
TEST_F(KorvaneHome, EnterOpens) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    QString type;
    int depth;
    vireo::Transition transition;
    std::function<void(const vireo::Navigator&)> check;
  };
  auto screenAt = [](const vireo::Navigator& n, int i) { return n.routes().at(i)->screen.get(); };
  const std::vector<Case> cases = {
      {"search pill", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, "Korvane::Search", 2,
       vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         EXPECT_EQ(static_cast<const Korvane::Search*>(screenAt(n, 1))->color, kHomeColor);
       }},
      {"movies pill replaces the home", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, "Korvane::Movies", 1,
       vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         EXPECT_EQ(static_cast<const Korvane::Movies*>(screenAt(n, 0))->color, kHomeColor);
       }},
      {"series pill replaces the home", {Qt::Key_Right, Qt::Key_Return}, "Korvane::Series", 1,
       vireo::Transition::ZeroLength, nullptr},
      {"home pill does nothing", {Qt::Key_Return}, "Korvane::Home", 1, vireo::Transition::ZeroLength, nullptr},
      {"a series slide", {Qt::Key_Down, Qt::Key_Return}, "Korvane::Serie", 2, vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         auto* s = static_cast<const Korvane::Serie*>(screenAt(n, 1));
         EXPECT_EQ(s->poster.id, 400);
         EXPECT_EQ(s->color, kHomeColor);
       }},
      {"a channel slide", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, "Ostrel::ChannelDetailsScreen", 2,
       vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         EXPECT_EQ(static_cast<const Ostrel::ChannelDetailsScreen*>(screenAt(n, 1))->channel.id, 7);
       }},
      {"a slide with both opens both, the channel first",
       {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, "Korvane::MovieDetailScreen", 3,
       vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         EXPECT_EQ(screenAt(n, 1)->typeName(), QStringLiteral("Ostrel::ChannelDetailsScreen"));
         EXPECT_EQ(static_cast<const Korvane::MovieDetailScreen*>(screenAt(n, 2))->poster.id, 300);
       }},
      // Down from the carousel: the continue-watching position (empty here), then row 0.
      {"a channel of row 0", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return},
       "Ostrel::ChannelDetailsScreen", 2, vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         EXPECT_EQ(static_cast<const Ostrel::ChannelDetailsScreen*>(screenAt(n, 1))->channel.id, 2);
       }},
      {"a series poster",
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return},
       "Korvane::Serie", 2, vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         auto* s = static_cast<const Korvane::Serie*>(screenAt(n, 1));
         EXPECT_EQ(s->poster.id, 102);
         EXPECT_EQ(s->color, kHomeColor);
       }},
      {"a movie poster of the last row",
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return},
       "Korvane::MovieDetailScreen", 2, vireo::Transition::ZeroLength,
       [&](const vireo::Navigator& n) {
         EXPECT_EQ(static_cast<const Korvane::MovieDetailScreen*>(screenAt(n, 1))->poster.id, 201);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveFrontPage();
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    for (int k : c.keys) press(k);
    // The slides open 50 ms after Enter.
    ASSERT_TRUE(testenv::waitUntil([&] { return nav->depth() == c.depth && topType() == c.type; }))
        << "top " << topType().toStdString() << " depth " << nav->depth();
    EXPECT_EQ(topTransition(), c.transition);
    if (c.check) c.check(*nav);
  }
}

TEST_F(KorvaneHome, ContinueWatchingRowFromTheStoredList) {
  serveFrontPage();
  // Newest first; the third entry is not a record and is left out.
  const QJsonArray stored{record("Movie A", 501, 125, 3725, false), record("501", 502, 60, 0, true),
                          QJsonObject{{"videoId", 3}}, record("Movie C", 503, 10, 100, false)};
  skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"), list(stored));
  vireo::PrintCapture printed;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  skin::ContinueWatchingRow* row = home->continueWatchingRow();
  ASSERT_EQ(home->continueWatching.size(), 3);
  EXPECT_TRUE(row->isVisible());
  EXPECT_GT(row->height(), 0);
  EXPECT_TRUE(printed.contains(QStringLiteral("Error parsing continue watching entry: ")));
  QStringList titles;
  for (int i = 0; i < 3; ++i) titles << (row->cardAt(i) ? row->cardAt(i)->titleText() : QString());
  EXPECT_EQ(titles, (QStringList{"Poster 501", "Poster 502", "Poster 503"}));
  EXPECT_FALSE(row->cardAt(0)->hasEpisodeLine());
  EXPECT_EQ(row->cardAt(1)->episodeLine(), QStringLiteral("Season 1 • Pilot"));
  EXPECT_DOUBLE_EQ(row->cardAt(1)->progress(), 0.0);  // duration 0

  // The player moves "Movie C" to the front; the next build shows the new order and Enter
  // on the highlighted card plays that card's record.
  const QJsonArray moved{record("Movie C", 503, 40, 100, false), record("Movie A", 501, 125, 3725, false),
                         record("501", 502, 60, 0, true)};
  skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"), list(moved));
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(home->focusedRow, -3);
  EXPECT_EQ(row->cardAt(0)->titleText(), QStringLiteral("Poster 503"));
  EXPECT_TRUE(row->cardAt(0)->focused());
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  press(Qt::Key_Right);  // stops on the last card
  EXPECT_EQ(home->focusedColumn, 2);
  press(Qt::Key_Return);
  ASSERT_EQ(topType(), QStringLiteral("VideoPlayer2"));
  EXPECT_EQ(topTransition(), vireo::Transition::Default);
  auto* player = static_cast<const VideoPlayer2*>(nav->topRoute()->screen.get());
  EXPECT_EQ(player->sourceIndex, 0);
  EXPECT_EQ(player->videoId, QStringLiteral("501"));
  ASSERT_EQ(player->sources.size(), 1);
  EXPECT_EQ(player->sources[0].id, 502);
  EXPECT_EQ(player->poster->id, 502);
  EXPECT_EQ(player->episode, 3);
  EXPECT_EQ(player->season, 0);
  ASSERT_TRUE(player->seasons.has_value());
  EXPECT_EQ(player->seasons->size(), 1);
}

// Parsing the stored list on every key cost most of a frame on a large home: the list is
// read again only once the store reports that its key was written.
TEST_F(KorvaneHome, KeysDoNotReadTheStoredListUntilItsKeyIsWritten) {
  serveFrontPage();
  skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"),
                                  list(QJsonArray{record("Movie A", 501, 125, 3725, false)}));
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  home->flushBuild();
  const int reads = home->continueWatchingReads();
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left});
  home->flushBuild();
  EXPECT_EQ(home->continueWatchingReads(), reads);
  vireo::Preferences::instance().setString(QStringLiteral("some_other_key"), QStringLiteral("x"));
  press(Qt::Key_Up);
  home->flushBuild();
  EXPECT_EQ(home->continueWatchingReads(), reads);

  skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"),
                                  list(QJsonArray{record("Movie C", 503, 40, 100, false),
                                                  record("Movie A", 501, 125, 3725, false)}));
  home->flushBuild();
  EXPECT_EQ(home->continueWatchingReads(), reads + 1);
  ASSERT_EQ(home->continueWatching.size(), 2);
  EXPECT_EQ(home->continueWatchingRow()->cardAt(0)->titleText(), QStringLiteral("Poster 503"));
}

// A focus move paints the tiles whose look changed and the row that moved, not the
// window: the bar and the other rows are left as they are.
TEST_F(KorvaneHome, AFocusMovePaintsOnlyWhatChanged) {
  serveFrontPage();
  vireo::FakeClock clock;  // the carousel does not turn by itself meanwhile
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(home->focusedRow, 1);
  skin::GenreRow* action = home->genreRowAt(1);
  skin::GenreRow* drama = home->genreRowAt(2);
  ASSERT_TRUE(action && drama);
  // Everything shown once, and the pictures come (each repaints its tile, and a refused
  // one may answer late on a busy machine): the window is left until every shown picture
  // has its answer and nothing has painted for a while.
  ASSERT_TRUE(testenv::waitForQuiet(nav->window(), {}, 25, [] { vireo::Frames::pump(); }));

  testenv::PaintWatch watch(nav->window());
  press(Qt::Key_Right);
  ASSERT_EQ(home->focusedColumn, 1);
  for (int i = 0; i < 3; ++i) {
    vireo::Frames::pump();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(watch.paintedInside(action->tileAt(0)));
  EXPECT_TRUE(watch.paintedInside(action->tileAt(1)));
  const QRect row(action->mapTo(nav->window(), QPoint(0, 0)), action->size());
  EXPECT_TRUE(QRegion(row).contains(watch.painted.boundingRect()))
      << "painted " << watch.painted.boundingRect().x() << "," << watch.painted.boundingRect().y() << " "
      << watch.painted.boundingRect().width() << "x" << watch.painted.boundingRect().height();
  EXPECT_FALSE(watch.paintedInside(home->bar()));
  for (const QWidget* w : watch.widgets)
    EXPECT_FALSE(w == drama || drama->isAncestorOf(w)) << "painted in the next row: " << w->metaObject()->className()
                                                       << " " << qPrintable(w->objectName());
}

// Enter held down (auto-repeat) acts once: one page, one player, never a pile of them.
TEST_F(KorvaneHome, EnterHeldDownOpensOnePageOrPlayer) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // pressed and let go before the hold
    const char* top;
    int depth;
  };
  const std::vector<Case> cases = {
      {"a continue-watching card", {Qt::Key_Down, Qt::Key_Down}, "VideoPlayer2", 2},
      {"a channel of row 0", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "Ostrel::ChannelDetailsScreen", 2},
      {"Watch TV on the channel's page", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "VideoPlayer2",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveFrontPage();
    skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"),
                                    list(QJsonArray{record("Movie A", 501, 125, 3725, false)}));
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    for (int k : c.keys) press(k);
    if (auto* page = top<Ostrel::ChannelDetailsScreenState>()) {
      ASSERT_TRUE(testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); }));
    }
    testenv::holdKey(Qt::Key_Return, 1500, [&]() -> QWidget* { return nav->topState(); });
    EXPECT_EQ(topType(), QString::fromLatin1(c.top));
    EXPECT_EQ(nav->depth(), c.depth);
  }
}

TEST_F(KorvaneHome, ContinueWatchingListThatDoesNotParseShowsNoRow) {
  serveFrontPage();
  skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"), QStringLiteral("{\"not\": \"a list\"}"));
  vireo::PrintCapture printed;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  EXPECT_TRUE(home->continueWatching.isEmpty());
  EXPECT_FALSE(home->continueWatchingRow()->isVisible());
  EXPECT_TRUE(printed.contains(QStringLiteral("Error parsing continue watching list: ")));
  // The continue-watching position is still there, showing nothing: Down from the carousel
  // rests on it, the next Down reaches the first content row, and Up comes back to it.
  keys({Qt::Key_Down, Qt::Key_Down});
  EXPECT_EQ(home->focusedRow, -3);
  EXPECT_FALSE(home->carousel()->glowing());
  EXPECT_FALSE(home->continueWatchingRow()->isVisible());
  press(Qt::Key_Down);
  EXPECT_EQ(home->focusedRow, 0);
  EXPECT_EQ(home->focusedColumn, 0);
  ASSERT_TRUE(home->channelsRowAt(0));
  EXPECT_TRUE(qobject_cast<ChannelsWidget*>(home->channelsRowAt(0))->tileAt(0)->focused());
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, -3);
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, -1);
  EXPECT_TRUE(home->carousel()->glowing());
}

TEST_F(KorvaneHome, TapOnACardResumes) {
  serveFrontPage();
  skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"),
                                  list(QJsonArray{record("Movie A", 501, 125, 3725, false)}));
  vireo::PrintCapture printed;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  skin::ContinueWatchingCard* card = home->continueWatchingRow()->cardAt(0);
  ASSERT_TRUE(card);
  QTest::mouseClick(card, Qt::LeftButton);
  EXPECT_EQ(topType(), QStringLiteral("VideoPlayer2"));
  EXPECT_EQ(topTransition(), vireo::Transition::Default);
  EXPECT_GE(printed.indexOf(QStringLiteral("null")), 0);
}

// The home lies beneath the player: keys pressed while the video plays are the player's.
TEST_F(KorvaneHome, DownAndEnterDuringPlaybackChangeNothingOnTheHome) {
  serveFrontPage();
  skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"),
                                  list(QJsonArray{record("Movie A", 501, 125, 3725, false)}));
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  QWidget* listener = QApplication::focusWidget() ? QApplication::focusWidget() : nav->window()->focusWidget();
  ASSERT_TRUE(listener && home->isAncestorOf(listener));
  QTest::mouseClick(home->continueWatchingRow()->cardAt(0), Qt::LeftButton);
  ASSERT_EQ(topType(), QStringLiteral("VideoPlayer2"));
  const int row = home->focusedRow;
  const int column = home->focusedColumn;
  const int depth = nav->depth();
  for (int key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}) {
    testenv::pressKey(nav->window(), key);
    // And at the home's own listener, as a focus left behind there would send them.
    QTest::keyClick(listener, static_cast<Qt::Key>(key));
  }
  home->flushBuild();
  EXPECT_EQ(home->focusedRow, row);
  EXPECT_EQ(home->focusedColumn, column);
  EXPECT_EQ(nav->depth(), depth);
  EXPECT_EQ(topType(), QStringLiteral("VideoPlayer2"));
}

// A double click on a poster, or on the search pill, opens its page once: the second
// click's open is dropped, the first page covering the home by then.
TEST_F(KorvaneHome, ADoubleClickOpensOnePage) {
  serveFrontPage();
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  home->flushBuild();
  skin::GenreRow* row = home->genreRowAt(1);
  ASSERT_TRUE(row && row->tileAt(0));
  QTest::mouseClick(row->tileAt(0), Qt::LeftButton);
  clock.advance(80);
  QTest::mouseClick(row->tileAt(0), Qt::LeftButton);
  clock.advance(600);
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_NE(topType(), QStringLiteral("Korvane::Home"));
  nav->pop();
  ASSERT_EQ(nav->topState(), home);
  skin::NavBar* bar = home->bar();
  QTest::mouseClick(bar->pill(4), Qt::LeftButton);
  clock.advance(80);
  QTest::mouseClick(bar->pill(4), Qt::LeftButton);
  clock.advance(600);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Search"));
  EXPECT_EQ(nav->depth(), 2);
}

// Enter twice fast on a slide opens its page once: the second Enter's open finds the
// home covered; a slide with a channel and a poster still opens both.
TEST_F(KorvaneHome, EnterTwiceFastOnASlideOpensItOnce) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int depth;
  };
  for (const Case& c : {Case{"a series slide", {Qt::Key_Down}, 2},
                        Case{"a slide with both", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}, 3}}) {
    SCOPED_TRACE(c.name);
    serveFrontPage();
    vireo::FakeClock clock;
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    for (int k : c.keys) press(k);
    press(Qt::Key_Return);
    clock.advance(20);
    press(Qt::Key_Return);
    clock.advance(500);
    EXPECT_EQ(nav->depth(), c.depth);
  }
}

TEST_F(KorvaneHome, BackGoesToTheLauncher) {
  serveFrontPage();
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  EXPECT_TRUE(nav->maybePop());
  EXPECT_EQ(topType(), QStringLiteral("AndroidTVLauncher2"));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(topTransition(), vireo::Transition::Default);
}

TEST_F(KorvaneHome, BarTaps) {
  serveFrontPage();
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  skin::NavBar* bar = home->bar();
  // The pill of the home's own page: highlighted, nothing opens.
  QTest::mouseClick(bar->pill(1), Qt::LeftButton);
  clock.advance(250);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Home"));
  // "Movies": highlighted at once, the grid replaces the home 200 ms later.
  press(Qt::Key_Down);
  EXPECT_FALSE(bar->pill(3)->isFocusedLook());
  QTest::mouseClick(bar->pill(3), Qt::LeftButton);
  EXPECT_TRUE(bar->pill(3)->isFocusedLook());
  EXPECT_EQ(home->focusedRow, -1);  // the home's own focus did not move
  clock.advance(199);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Home"));
  clock.advance(1);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Movies"));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
}

TEST_F(KorvaneHome, BarBackArrowAndSearchPill) {
  serveFrontPage();
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  QTest::mouseClick(home->bar()->pill(4), Qt::LeftButton);
  clock.advance(200);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Search"));
  EXPECT_EQ(nav->depth(), 2);
  nav->pop();
  QTest::mouseClick(home->bar()->backButton(), Qt::LeftButton);
  EXPECT_EQ(topType(), QStringLiteral("AndroidTVLauncher2"));
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(KorvaneHome, TilesOpenTheirDetail250msAfterATap) {
  serveFrontPage();
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  // Bring the Action row into full view first.
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  skin::GenreRow* action = home->genreRowAt(1);
  ASSERT_TRUE(action && action->tileAt(2));
  QTest::mouseClick(action->tileAt(2), Qt::LeftButton);
  EXPECT_TRUE(action->tileAt(2)->focused());
  EXPECT_EQ(home->focusedColumn, 0);
  clock.advance(249);
  EXPECT_EQ(nav->depth(), 1);
  clock.advance(1);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Serie"));
  EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
  nav->pop();
  // A channel tile opens the classic channel page.
  auto* channels = qobject_cast<ChannelsWidget*>(home->channelsRowAt(0));
  ASSERT_TRUE(channels && channels->tileAt(1));
  QTest::mouseClick(channels->tileAt(1), Qt::LeftButton);
  clock.advance(250);
  EXPECT_EQ(topType(), QStringLiteral("ChannelDetail"));
  EXPECT_EQ(static_cast<const ChannelDetail*>(nav->topRoute()->screen.get())->channel.id, 2);
}

TEST_F(KorvaneHome, WatchOnASlide) {
  serveFrontPage();
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  vireo::Carousel* carousel = home->carousel()->carousel();
  auto* page = qobject_cast<Korvane::SlideItemWidget*>(carousel->pageWidgetAtSlot(0));
  ASSERT_TRUE(page);
  QTest::mouseClick(page->watchButton(), Qt::LeftButton);
  clock.advance(50);
  EXPECT_EQ(nav->depth(), 1);
  clock.advance(50);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Serie"));
  // The slide opens its series detail in black, not in the home's colour.
  EXPECT_EQ(static_cast<const Korvane::Serie*>(nav->topRoute()->screen.get())->color, QColor(Qt::black));
  nav->pop();
  auto* channelPage = qobject_cast<Korvane::SlideItemWidget*>(carousel->pageWidgetAtSlot(1));
  ASSERT_TRUE(channelPage);
  QTest::mouseClick(channelPage->watchButton(), Qt::LeftButton);
  clock.advance(100);
  EXPECT_EQ(topType(), QStringLiteral("Ostrel::ChannelDetailsScreen"));
}

TEST_F(KorvaneHome, CarouselTurnsEveryFourSeconds) {
  serveFrontPage();
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  // Pages 80 % wide, the centre one enlarged, endless, a turn of 800 ms every 4 s.
  const vireo::CarouselOptions& o = home->carousel()->carousel()->options();
  EXPECT_DOUBLE_EQ(o.viewportFraction, 0.8);
  EXPECT_TRUE(o.enlargeCenterPage);
  EXPECT_DOUBLE_EQ(o.enlargeFactor, 0.3);
  EXPECT_TRUE(o.enableInfiniteScroll);
  EXPECT_TRUE(o.autoPlay);
  EXPECT_EQ(o.autoPlayIntervalMs, 4000);
  EXPECT_EQ(o.autoPlayAnimationMs, 800);
  EXPECT_EQ(o.autoPlayCurve, vireo::curves::fastOutSlowIn);
  EXPECT_EQ(home->slideIndex, 0);
  clock.advance(3999);
  EXPECT_EQ(home->slideIndex, 0);
  clock.advance(1);
  home->flushBuild();
  EXPECT_EQ(home->slideIndex, 1);
  EXPECT_EQ(home->carousel()->slideIndex(), 1);
  clock.advance(8000);
  home->flushBuild();
  EXPECT_EQ(home->slideIndex, 0);  // after the last slide comes the first
  // Left on the carousel turns back one page.
  press(Qt::Key_Down);
  press(Qt::Key_Left);
  home->flushBuild();
  EXPECT_EQ(home->slideIndex, 2);
}

TEST_F(KorvaneHome, LateAnswerAfterCloseChangesNothing) {
  server().setContent("/first/", 200, frontPage().toStdString());
  server().failPath(server().contentPath("/first/"), {fixture::FailKind::SlowBody, 200, 600});
  nav->setHome(vireo::make<Korvane::Home>(kHomeColor));
  ASSERT_TRUE(testenv::waitUntil([&] { return server().countRequests("GET", server().contentPath("/first/")) == 1; }));
  // The home goes before its answer comes.
  nav->pushReplacement(vireo::make<Korvane::Search>(kHomeColor));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A second request to the same path ends with the first one's answer.
  std::optional<ApiResponse> second = testenv::run(apiRest::getHomeData());
  ASSERT_TRUE(second && *second);
  QCoreApplication::processEvents();
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Search"));
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(KorvaneHome, TimersAfterCloseChangeNothing) {
  serveFrontPage();
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  press(Qt::Key_Down);
  press(Qt::Key_Return);  // the slide opens in 50 ms ...
  nav->pushReplacement(vireo::make<Korvane::Search>(kHomeColor));  // ... but the home goes first
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  clock.advance(500);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Search"));
  EXPECT_EQ(nav->depth(), 1);
}

// A large home builds widgets only for the rows and tiles in view, and asks for the
// images of those tiles only.
TEST_F(KorvaneHome, BuildsAndFetchesOnlyWhatIsInView) {
  // Addresses of this run alone: pictures an earlier test or run fetched stay in the
  // picture caches (memory and disk) and would not be asked for again.
  static int run = 0;
  ++run;
  QJsonArray genres;
  for (int g = 0; g < 30; ++g) {
    QJsonArray posters;
    for (int i = 0; i < 50; ++i) {
      QJsonObject p = poster(1000 * (g + 1) + i);
      p["image"] = p["image"].toString() + QStringLiteral("?run=%1").arg(run);
      posters.append(p);
    }
    genres.append(QJsonObject{{"id", g + 1}, {"title", QStringLiteral("Genre %1").arg(g + 1)}, {"posters", posters}});
  }
  server().setContent("/first/", 200,
                      QJsonDocument(QJsonObject{{"genres", genres}}).toJson(QJsonDocument::Compact).toStdString());
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  for (int i = 0; i < 20; ++i) press(Qt::Key_Right);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  QCoreApplication::processEvents();
  const std::vector<int> rows = home->rowsList()->liveIndexes();
  EXPECT_LE(rows.size(), 5u);
  int tiles = 0;
  for (int r : rows) {
    skin::GenreRow* row = home->genreRowAt(r);
    ASSERT_TRUE(row);
    EXPECT_LE(row->list()->madeCount(), 20);
    tiles += row->list()->madeCount();
  }
  EXPECT_LT(tiles, 100);
  // Images are asked for only for tiles that were painted.
  ASSERT_TRUE(testenv::waitUntil([&] {
    int images = 0;
    for (const fixture::Request& r : server().requests()) images += r.path.rfind("/images/posters/", 0) == 0;
    return images > 0;
  }));
  int images = 0;
  for (const fixture::Request& r : server().requests()) images += r.path.rfind("/images/posters/", 0) == 0;
  EXPECT_LT(images, 120) << "of 1500 posters";
}

}  // namespace

namespace {

// Whatever covers the home for a while, as the player does.
class Cover : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Cover"); }
};

QRect inHome(const QWidget* w, const QWidget* home) { return QRect(w->mapTo(home, QPoint(0, 0)), w->size()); }

TEST_F(KorvaneHome, BackFromThePlayerTheRowsFollowTheNewList) {
  struct Case {
    const char* where;
    int recordsBefore;
    std::initializer_list<int> keys;
    int row;
  };
  const Case cases[] = {
      {"carousel, first record", 0, {Qt::Key_Down}, -1},
      {"continue-watching card", 1, {Qt::Key_Down, Qt::Key_Down}, -3},
      {"channels row, first record", 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    serveFrontPage();
    QJsonArray stored;
    if (c.recordsBefore) stored.append(record("Movie A", 501, 125, 3725, false));
    skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"), list(stored));
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    keys(c.keys);
    ASSERT_EQ(home->focusedRow, c.row);
    nav->push(std::make_shared<Cover>());
    // The player's saves put a record in front while it covers the home.
    stored.insert(0, record("Movie B", 502, 40, 100, false));
    skintest::storeContinueWatching(QStringLiteral("korvane_continue_watching"), list(stored));
    nav->pop();
    ASSERT_TRUE(testenv::waitUntil([&] {
      home->flushBuild();
      return home->continueWatching.size() == stored.size() && home->continueWatchingRow()->isVisible();
    }));
    // The panel's move and the rows' scrolls are over.
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::AnimatedValue::runningCount() == 0; }));
    auto* channels = qobject_cast<ChannelsWidget*>(home->channelsRowAt(0));
    ASSERT_TRUE(channels && channels->isVisible());
    const QRect panel = inHome(home->rowsPanel(), home);
    const QRect cw = inHome(home->continueWatchingRow(), home);
    const QRect row = inHome(channels, home);
    EXPECT_EQ(panel.top(), cw.top());
    EXPECT_FALSE(cw.intersects(row));
    EXPECT_EQ(row.top(), cw.bottom() + 1);
    if (c.row < 0) {
      // Above the rows the panel keeps its height whatever the list holds: the row under the
      // cards starts in it and goes on below the page.
      EXPECT_EQ(panel.height(), home->height() / 2 - 80);
      EXPECT_LT(row.top(), panel.bottom());
    } else {
      EXPECT_TRUE(panel.contains(row)) << "channels row " << row.y() << "+" << row.height() << " in panel " << panel.y()
                                       << "+" << panel.height();
    }
    // And the focus still shows where it is.
    const bool shown = c.row == -1   ? home->carousel()->glowing()
                       : c.row == -3 ? home->continueWatchingRow()->cardAt(0)->focused()
                                     : channels->tileAt(0)->focused();
    EXPECT_TRUE(shown);
  }
}

// The channels row is a 100 px column: a 20 px heavy title over a 75 px list of tiles,
// the first 40 px in.
TEST_F(KorvaneHome, ChannelsRowGeometry) {
  serveFrontPage();
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  auto* channels = qobject_cast<ChannelsWidget*>(home->channelsRowAt(0));
  ASSERT_TRUE(channels && channels->tileAt(0));
  EXPECT_EQ(ChannelsWidget::preferredHeight(), 100);
  EXPECT_EQ(channels->height(), 100);
  EXPECT_EQ(channels->titleHeight(), 20);
  EXPECT_EQ(channels->titleWeight(), QFont::Black);
  EXPECT_EQ(channels->list()->geometry(), QRect(0, 20, channels->width(), 75));
  ChannelWidget* tile = channels->tileAt(0);
  EXPECT_EQ(tile->height(), 75);
  EXPECT_EQ(tile->x(), 40);
  EXPECT_TRUE(QRectF(tile->rect()).contains(tile->boxRect()));
  EXPECT_GT(tile->boxRect().height(), 55);
  // The next row follows right under it.
  ASSERT_TRUE(home->genreRowAt(1));
  EXPECT_EQ(inHome(home->genreRowAt(1), home).top(), inHome(channels, home).bottom() + 1);
}

}  // namespace
