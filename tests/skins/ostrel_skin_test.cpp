// The Ostrel skin: its values, what its home opens by key and by tap, its slide page, its
// search's start column, and its grids' try-again rules as the user meets them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <vireo/text_field.h>
#include <vireo/timers.h>

#include "Ostrel/Screens/channel_details_screen.h"
#include "Ostrel/Screens/skin.h"
#include "skin/channels_row.h"
#include "skin/genre_row.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/search_screen.h"
#include "skin/try_again_panel.h"
#include "skins_env.h"
#include "details/channel_widget.h"
#include "details/channels_widget.h"

using skin::BarTarget;
using skin::SkinParams;
using skintest::ScreenTest;
using skintest::server;

namespace {

// Passed as the colour of every screen set as home here except where black is asked for; it
// differs from black, so WatchOnASlide can tell that the series page was given black rather than
// the home's colour.
const QColor kColor(20, 120, 200);

QJsonObject source(int id) {
  return QJsonObject{{"id", id}, {"type", "mp4"}, {"url", QStringLiteral("https://127.0.0.1:9/media/%1.mp4").arg(id)}};
}
// The one source shares the poster's id. Pass "serie" as the type to get a poster that opens
// Ostrel::Serie; the default leads to the movie page.
QJsonObject poster(int id, const char* type = "movie") {
  return QJsonObject{{"id", id}, {"title", QStringLiteral("Poster %1").arg(id)}, {"type", type},
                     {"sources", QJsonArray{source(id)}}};
}
// The source id is shifted by 900, so channel 7 gets source 907 and stays clear of the poster
// sources, which reuse ids such as 100 and 400.
QJsonObject channel(int id) {
  return QJsonObject{{"id", id},          {"title", QStringLiteral("Channel %1").arg(id)},
                     {"sources", QJsonArray{source(900 + id)}}, {"categories", QJsonArray{}},
                     {"countries", QJsonArray{}}};
}

// Slides: a series, a channel; channels 1..3; genre "Action": a movie, a series, a movie.
std::string frontPage() {
  // The order here is part of the tests: the key paths in EnterOpens and the tile and slide
  // lookups count positions in these arrays. Inserting or reordering an entry changes which page a
  // path reaches; for example, the second tile of the channel row must stay channel 2.
  const QJsonObject body{
      {"slides", QJsonArray{QJsonObject{{"title", "A series"}, {"poster", poster(400, "serie")}},
                            QJsonObject{{"title", "A channel"}, {"channel", channel(7)}}}},
      {"channels", QJsonArray{channel(1), channel(2), channel(3)}},
      {"genres", QJsonArray{QJsonObject{{"id", 1},
                                        {"title", "Action"},
                                        {"posters", QJsonArray{poster(100), poster(101, "serie"), poster(102)}}}}}};
  return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

// Reads the parameter set directly, with no server or navigator. The routes are checked by
// building each target and comparing its type name; the other tests show the same rules at work
// through keys and taps.
TEST(OstrelParams, Values) {
  const SkinParams& p = Ostrel::skinParams();
  EXPECT_EQ(p.serviceName, QStringLiteral("Ostrel"));
  EXPECT_EQ(p.continueWatching.preferenceKey, QStringLiteral("ostrel_continue_watching"));
  EXPECT_EQ(p.bar.logoAsset, QStringLiteral("assets/images/ostrel.jpeg"));
  EXPECT_EQ(p.bar.logoHeight, 60);
  QStringList labels;
  QList<BarTarget> targets;
  for (const skin::BarPill& pill : p.bar.pills) {
    // The size is read before this pill's label is added, so the first pill must sit at column 1
    // and the fourth at 4. Column 0 belongs to no pill, and search follows at 5.
    EXPECT_EQ(pill.column, labels.size() + 1);
    labels << pill.label;
    targets << pill.target;
  }
  EXPECT_EQ(labels, (QStringList{"Home", "Web-Series", "Movies", "Live TV"}));
  EXPECT_EQ(targets, (QList<BarTarget>{BarTarget::Home, BarTarget::Series, BarTarget::Movies, BarTarget::Extra}));
  EXPECT_EQ(p.bar.searchColumn, 5);
  EXPECT_EQ(p.carouselGlow, QColor(255, 0, 0, 77));
  EXPECT_EQ(p.search.initialColumn, 4);
  EXPECT_FALSE(p.search.downReachesTryAgain);
  EXPECT_EQ(p.grid.tryAgainUpColumn, 0);
  EXPECT_TRUE(p.grid.filterActionsWhileTryAgain);

  // The type is the one field set, so the next two checks show that "serie" picks the series page,
  // while a default Poster, whose type was never set, falls to the movie page.
  Poster serie;
  serie.type = QStringLiteral("serie");
  EXPECT_EQ(p.routes.posterTarget(Qt::black, serie)->typeName(), QStringLiteral("Ostrel::Serie"));
  EXPECT_EQ(p.routes.posterTarget(Qt::black, Poster{})->typeName(), QStringLiteral("Ostrel::MovieDetailsScreen"));
  EXPECT_EQ(p.routes.channelDetail(Channel{})->typeName(), QStringLiteral("Ostrel::ChannelDetailsScreen"));
  EXPECT_EQ(p.routes.channelTapTarget(Channel{})->typeName(), QStringLiteral("Ostrel::ChannelDetailsScreen"));
  for (const auto& [t, name] : std::vector<std::pair<BarTarget, QString>>{{BarTarget::Home, "Ostrel::Home"},
                                                                        {BarTarget::Series, "Ostrel::Series"},
                                                                        {BarTarget::Movies, "Ostrel::Movies"},
                                                                        {BarTarget::Search, "Ostrel::Search"}})
    EXPECT_EQ(p.routes.forBar(t, Qt::black)->typeName(), name);
}

// The bar: Left stops at 0 on the home and at 1 on the grids, Right at the search pill (5);
// Enter on "Live TV" names its target, which opens nothing until its screen is bound.
TEST(OstrelParams, BarLimitsAndLiveTv) {
  const SkinParams& p = Ostrel::skinParams();
  // `lowest` is the column where Left stops, `from` and `to` are the columns before and after the
  // key, and `enter` is the target reported, which is None for the arrow cases.
  struct Case {
    const char* name;
    int lowest, from;
    vireo::LogicalKey key;
    int to;
    BarTarget enter;
  };
  using K = vireo::LogicalKey;
  for (const Case& c : std::vector<Case>{{"home: left to 0", 0, 1, K::ArrowLeft, 0, BarTarget::None},
                                         {"home: left stops at 0", 0, 0, K::ArrowLeft, 0, BarTarget::None},
                                         {"grid: left stops at 1", 1, 1, K::ArrowLeft, 1, BarTarget::None},
                                         {"right to search", 0, 4, K::ArrowRight, 5, BarTarget::None},
                                         {"right stops at search", 0, 5, K::ArrowRight, 5, BarTarget::None},
                                         {"enter on Live TV", 0, 4, K::Enter, 4, BarTarget::Extra},
                                         {"enter on column 0", 0, 0, K::Enter, 0, BarTarget::None}}) {
    SCOPED_TRACE(c.name);
    // barKey moves the column it is handed, so each case works on its own copy and the call has to
    // come before the check of `to`. From 4, Right leaves 5 here; a second Right would leave it at
    // 5.
    int column = c.from;
    EXPECT_EQ(skin::barKey(p.bar, c.lowest, column, c.key).enter, c.enter);
    EXPECT_EQ(column, c.to);
  }
  // The target is checked for null first because the next line dereferences it.
  ASSERT_TRUE(p.routes.forBar(BarTarget::Extra, Qt::black));
  EXPECT_EQ(p.routes.forBar(BarTarget::Extra, Qt::black)->typeName(), QStringLiteral("Ostrel::Channels"));
  // Page 4 marks "Live TV"; column 0 highlights nothing, not even the back arrow.
  Ostrel::NavigationWidget bar(-2, 0, 4, Qt::black);
  // The mark for the current page and the focus look are independent: pill 4 is current here while
  // no item looks focused. The second bar turns this round, with the focus on column 4 while the
  // page is 1.
  EXPECT_TRUE(bar.pill(4)->isCurrent());
  for (skin::BarItem* item : bar.pills()) EXPECT_FALSE(item->isFocusedLook());
  Ostrel::NavigationWidget onLiveTv(-2, 4, 1, Qt::black);
  EXPECT_TRUE(onLiveTv.pill(4)->isFocusedLook());
}

// Holds the steps shared by the tests that need a loaded home. Tests of the search, the grid or a
// failed load set their own home screen instead of calling open().
class OstrelHome : public ScreenTest {
 protected:
  // Returns null if the home is not on top or its load does not finish, so callers assert the
  // result before using it. The answer is registered before the screen is set, so the first
  // request finds it. A test may run without a fake clock, hence the null check before advancing.
  // The final flush applies the pending rebuild, because callers look up rows and slides straight
  // away.
  skin::HomeState* open() {
    server().setContent("/first/", 200, frontPage());
    nav->setHome(vireo::make<Ostrel::Home>(kColor));
    auto* home = top<skin::HomeState>();
    if (vireo::FakeClock* clock = vireo::FakeClock::current()) clock->advance(0);
    if (!home || !testenv::waitUntil([&] { return home->loaded; })) return nullptr;
    home->flushBuild();
    return home;
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) press(k);
  }
};

TEST_F(OstrelHome, EnterOpens) {
  // Type and depth are needed together: depth 2 means the page was pushed over the home, and depth
  // 1 means the home was replaced or nothing opened.
  struct Case {
    const char* name;
    std::vector<int> keys;
    QString top;
    int depth;
  };
  const int R = Qt::Key_Right, D = Qt::Key_Down, L = Qt::Key_Left, E = Qt::Key_Return;
  // Focus starts on the bar at column 1, so four Rights reach search at 5 and one Left reaches 0.
  // A fourth Down goes past the channel row to the genre row, where the first poster is movie 100
  // and one Right leads to series 101.
  const std::vector<Case> cases = {
      {"search pill at 5", {R, R, R, R, E}, "Ostrel::Search", 2},
      {"movies pill replaces the home", {R, R, E}, "Ostrel::Movies", 1},
      {"web-series pill replaces the home", {R, E}, "Ostrel::Series", 1},
      {"live TV replaces the home", {R, R, R, E}, "Ostrel::Channels", 1},
      {"column 0 opens nothing", {L, E}, "Ostrel::Home", 1},
      {"a series slide", {D, E}, "Ostrel::Serie", 2},
      {"a channel slide", {D, R, E}, "Ostrel::ChannelDetailsScreen", 2},
      // Down from the carousel: the continue-watching position (empty here), then row 0.
      {"a channel of row 0", {D, D, D, R, E}, "Ostrel::ChannelDetailsScreen", 2},
      {"a movie poster", {D, D, D, D, E}, "Ostrel::MovieDetailsScreen", 2},
      {"a series poster", {D, D, D, D, R, E}, "Ostrel::Serie", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own clock, made before open() so that the home is loaded under it, and
    // open() sets a new home, so neither focus nor depth carries over from the case before.
    vireo::FakeClock clock;
    ASSERT_TRUE(open());
    for (int k : c.keys) press(k);
    clock.advance(60);  // a slide opens after 50 ms
    EXPECT_EQ(topType(), c.top);
    EXPECT_EQ(nav->depth(), c.depth);
  }
}

// A tapped channel tile opens the Ostrel channel page too.
TEST_F(OstrelHome, ChannelTileTapOpensTheChannelPage) {
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  keys({Qt::Key_Down, Qt::Key_Down});
  auto* row = qobject_cast<ChannelsWidget*>(home->channelsRowAt(0));
  // Index 1 is the second tile, built from channel(2); the id check at the end shows that the
  // tapped tile's channel is the one handed to the page.
  ASSERT_TRUE(row && row->tileAt(1));
  QTest::mouseClick(row->tileAt(1), Qt::LeftButton);
  clock.advance(250);
  // This has to stop the test on failure, since the static_cast below is valid for this screen
  // type alone.
  ASSERT_EQ(topType(), QStringLiteral("Ostrel::ChannelDetailsScreen"));
  EXPECT_EQ(static_cast<const Ostrel::ChannelDetailsScreen*>(nav->topRoute()->screen.get())->channel.id, 2);
}

// The slide's picture is inset at the sides only; its box shows its title; a tap opens the
// series in black after 50 + 50 ms.
TEST_F(OstrelHome, WatchOnASlide) {
  vireo::FakeClock clock;
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  // Slots follow the order of the slides in frontPage(): 0 is the series and 1 the channel.
  auto* page = qobject_cast<Ostrel::SlideItemWidget*>(home->carousel()->carousel()->pageWidgetAtSlot(0));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->watchButton()->title(), QStringLiteral("A series"));
  // 48 pixels are left free on each side, 96 in all: a page 1280 wide has a frame 1184 wide, at
  // full height.
  EXPECT_EQ(page->frameRect(), QRectF(48, 0, page->width() - 96, page->height()));
  QTest::mouseClick(page->watchButton(), Qt::LeftButton);
  clock.advance(50);
  // Halfway through the delay the home must still be alone; the second 50 ms brings the push.
  EXPECT_EQ(nav->depth(), 1);
  clock.advance(50);
  ASSERT_EQ(topType(), QStringLiteral("Ostrel::Serie"));
  EXPECT_EQ(static_cast<const Ostrel::Serie*>(nav->topRoute()->screen.get())->color, QColor(Qt::black));
  // The series was pushed over the home, so popping it brings back the same home, and `home` can
  // still be used for the second slide.
  nav->pop();
  auto* channelPage = qobject_cast<Ostrel::SlideItemWidget*>(home->carousel()->carousel()->pageWidgetAtSlot(1));
  ASSERT_TRUE(channelPage);
  QTest::mouseClick(channelPage->watchButton(), Qt::LeftButton);
  clock.advance(100);
  EXPECT_EQ(topType(), QStringLiteral("Ostrel::ChannelDetailsScreen"));
}

TEST_F(OstrelHome, BackGoesToTheLauncher) {
  ASSERT_TRUE(open());
  // Back at depth 1 is still reported as handled: the launcher takes the home's place, so the
  // depth stays 1 instead of the stack running empty.
  EXPECT_TRUE(nav->maybePop());
  EXPECT_EQ(topType(), QStringLiteral("AndroidTVLauncher2"));
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(OstrelHome, SearchStartsAtColumnFour) {
  nav->setHome(vireo::make<Ostrel::Search>(kColor));
  auto* search = top<skin::SearchState>();
  ASSERT_TRUE(search);
  // Row -2 is the bar. The column must match the initialColumn value in the skin's parameters.
  EXPECT_EQ(search->focusedRow, -2);
  EXPECT_EQ(search->focusedColumn, 4);
}

// The home's and the search's panels give their sizes in pixels: 25, 15 and the button's 12.
TEST_F(OstrelHome, PanelsInPixels) {
  // The failure is registered before the home is set, so the first load ends in the error panel.
  server().failPath(server().contentPath("/first/"), {fixture::FailKind::Status, 500, 0});
  nav->setHome(vireo::make<Ostrel::Home>(kColor));
  auto* home = top<skin::HomeState>();
  ASSERT_TRUE(home);
  ASSERT_TRUE(testenv::waitUntil([&] { return home->errorVisible; }));
  EXPECT_DOUBLE_EQ(home->_tryAgainWidget()->titlePx(), 25);
  EXPECT_DOUBLE_EQ(home->_tryAgainWidget()->hintPx(), 15);
  EXPECT_DOUBLE_EQ(home->_tryAgainWidget()->button()->labelPx(), 12);

  // The two searches reach different panels: a successful answer without posters shows the empty
  // panel, a 500 shows "Try again".
  server().setContent("/search/abc/", 200, R"({"posters":[]})");
  server().failPath(server().contentPath("/search/abx/"), {fixture::FailKind::Status, 500, 0});
  nav->setHome(vireo::make<Ostrel::Search>(kColor));
  auto* search = top<skin::SearchState>();
  ASSERT_TRUE(search);
  QTest::keyClicks(search->queryController()->editor(), QStringLiteral("abc"));
  ASSERT_TRUE(testenv::waitUntil([&] { return search->loaded; }));
  search->flushBuild();
  auto* empty = qobject_cast<skin::EmptyPanel*>(search->_emptyWidget());
  ASSERT_TRUE(empty && empty->isVisible());
  EXPECT_DOUBLE_EQ(empty->titlePx(), 25);
  EXPECT_DOUBLE_EQ(empty->hintPx(), 15);
  // Backspace turns "abc" into "ab" and the next key makes "abx", whose path fails. Typing alone
  // starts the search; no Enter is sent.
  QTest::keyClick(search->queryController()->editor(), Qt::Key_Backspace);
  QTest::keyClicks(search->queryController()->editor(), QStringLiteral("x"));
  ASSERT_TRUE(testenv::waitUntil([&] { return search->errorVisible; }));
  EXPECT_DOUBLE_EQ(search->_tryAgainWidget()->titlePx(), 25);
  EXPECT_DOUBLE_EQ(search->_tryAgainWidget()->button()->labelPx(), 12);
}

// On the grids, the sort positions act while "Try again" shows: Enter on the button reached
// from the bar's Movies item (column 3) sorts by "rating" and reloads, then reloads again.
// Up from the button lands on bar column 0, which highlights nothing.
TEST_F(OstrelHome, GridTryAgainRules) {
  // Both orders have to fail: "created" brings up the panel at first, and "rating" brings it back
  // after Enter, so that Up can be pressed from the button.
  for (const std::string order : {"created", "rating"})
    server().failPath(server().contentPath("/movie/by/filtres/0/" + order + "/0/"), {fixture::FailKind::Status, 500});
  nav->setHome(vireo::make<Ostrel::Movies>(kColor));
  auto* grid = top<skin::GridState>();
  ASSERT_TRUE(grid);
  if (vireo::FakeClock* clock = vireo::FakeClock::current()) clock->advance(0);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->errorVisible; }));
  // The rest depends on this column: Down keeps it while moving to the button's row, -1, and Enter
  // there reads it as sort position 3.
  ASSERT_EQ(grid->focusedColumn, 3);
  press(Qt::Key_Down);
  ASSERT_EQ(grid->focusedRow, -1);
  press(Qt::Key_Return);
  EXPECT_EQ(grid->selectedOrder, 3);
  const std::string rating = server().contentPath("/movie/by/filtres/0/rating/0/");
  // One Enter must give two requests for the same path, one from the sort and one from the button.
  ASSERT_TRUE(testenv::waitUntil([&] { return server().countRequests("GET", rating) == 2; }));
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->errorVisible; }));
  press(Qt::Key_Up);
  // Up returns to the bar at the skin's tryAgainUpColumn, 0, not at column 3 where the focus came
  // from.
  EXPECT_EQ(grid->focusedRow, -2);
  EXPECT_EQ(grid->focusedColumn, 0);
}

}  // namespace
