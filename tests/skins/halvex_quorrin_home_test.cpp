// The Halvex and Quorrin homes on a real navigator: each opens its own screens (bar pills at
// its own search column, slides, rows, channels), shows only its own continue-watching list,
// draws its own bar and carousel glow, and its own slide pages act as their skin says.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <functional>

#include <vireo/timers.h>

#include "Halvex/Screens/movies_detail.h"
#include "Halvex/Screens/skin.h"
#include "Halvex/Screens/slide_widget.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "Quorrin/Screens/skin.h"
#include "Quorrin/Screens/slide_widget.h"
#include "skin/continue_watching_row.h"
#include "skins_env.h"
#include "watch_keys.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

// Not black on purpose of the checks below: a series opened from a slide must come up in black,
// which proves something only when the home itself was opened in another colour.
const QColor kHomeColor(20, 120, 60);

// The id ends up in the media URL, so two items never share a source unless they share an id.
QJsonObject source(int id) {
  return QJsonObject{{"id", id}, {"type", "mp4"}, {"url", QStringLiteral("https://127.0.0.1:9/media/%1.mp4").arg(id)}};
}
// The id goes into the title, the image and the source, so a title read back from a card names its
// poster: id 504 gives "Poster 504". The type decides which page opens, "serie" for the series
// page and the default "movie" for the movie page.
QJsonObject poster(int id, const char* type = "movie") {
  return QJsonObject{{"id", id},
                     {"title", QStringLiteral("Poster %1").arg(id)},
                     {"type", type},
                     {"image", QStringLiteral("{{HTTPS_BASE}}/images/posters/%1.jpg").arg(id)},
                     {"sources", QJsonArray{source(id)}}};
}
// Source ids are shifted by 900, so channel 7 has source 907 and channel 1 has 901, clear of the
// poster ids used as source ids in these tests.
QJsonObject channel(int id) {
  return QJsonObject{{"id", id},
                     {"title", QStringLiteral("Channel %1").arg(id)},
                     {"sources", QJsonArray{source(900 + id)}},
                     {"categories", QJsonArray{}},
                     {"countries", QJsonArray{}}};
}

// Slides: a movie, a channel, a series. Channels 1 and 2. One genre: movie 100, series 101.
std::string frontPage() {
  // The order of the slides matters to the tests. The first is at slot 0, the second at slot 1,
  // and the third at slot -1, because the carousel wraps: one Left from the movie reaches the
  // series.
  const QJsonObject body{
      {"slides", QJsonArray{QJsonObject{{"title", "A movie"}, {"poster", poster(400)}},
                            QJsonObject{{"title", "A channel"}, {"channel", channel(7)}},
                            QJsonObject{{"title", "A series"}, {"poster", poster(401, "serie")}}}},
      {"channels", QJsonArray{channel(1), channel(2)}},
      {"genres", QJsonArray{QJsonObject{{"id", 1},
                                        {"title", "Action"},
                                        {"posters", QJsonArray{poster(100), poster(101, "serie")}}}}}};
  return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

// One entry of a stored continue-watching list, stopped at 10 of 100. Callers put it in a JSON
// array, since the preference holds a list even for a single record.
QJsonObject record(int posterId) {
  return QJsonObject{{"videoId", QStringLiteral("v%1").arg(posterId)},
                     {"poster", poster(posterId)},
                     {"sources", QJsonArray{source(posterId)}},
                     {"position", 10},
                     {"duration", 100},
                     {"timestamp", "2024-05-01T10:00:00.000"}};
}

// What differs between the two skins, as the parameter of the suite. The detail pages are full
// class names and not built from the prefix, because the channel page of each skin lives in
// another skin's namespace.
struct Skin {
  const char* name;
  // Compared by address in the tests, so skinParams() has to hand out the same object on each
  // call.
  const skin::SkinParams* params;
  // A factory and not a finished screen: one test opens the home several times, and each opening
  // needs a new one.
  std::function<skin::ScreenPtr(QColor)> home;
  QString prefix;          // "Halvex::"
  QString movieDetail;     // the movie page's class
  QString channelDetail;
  // The glow expected while the carousel has the focus. Alpha 77 of 255 is about 0.3.
  QColor glow;
};

// gtest evaluates this table when it registers the suite, before a test body runs, so the entries
// hold only values, pointers and factories and create no home.
std::vector<Skin> skins() {
  return {
      {"Halvex", &Halvex::skinParams(), [](QColor c) { return vireo::make<Halvex::Home>(c); }, "Halvex::",
       "Halvex::HalvexMovieDetailsScreen", "Ostrel::ChannelDetailsScreen", QColor(0x21, 0x96, 0xF3, 77)},
      {"Quorrin", &Quorrin::skinParams(), [](QColor c) { return vireo::make<Quorrin::Home>(c); }, "Quorrin::",
       "Quorrin::MovieDetailsScreen", "Brisolt::TVDetailScreen", QColor(0xF4, 0x43, 0x36, 77)},
  };
}

// Joins the navigator and key helpers of ScreenTest with the skin under test, which GetParam()
// returns.
class SkinHome : public ScreenTest, public ::testing::WithParamInterface<Skin> {
 protected:
  // Opens a new home of the current skin and returns it once its content is in, or null if the top
  // screen is not a home. A function that returns a value cannot use ASSERT, so a failed load only
  // records a failure here, and callers must check both the pointer and loaded before going on.
  // The content has to be served first.
  skin::HomeState* open() {
    nav->setHome(GetParam().home(kHomeColor));
    // Objects released with deleteLater() wait for the event loop. Sending these events now
    // removes what a previous home left behind before the new one is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* home = top<skin::HomeState>();
    // Only under a fake clock: timers due at once do not fire by themselves there, so the clock is
    // moved by zero. Without one, current() is null and real time does the work.
    if (vireo::FakeClock* clock = vireo::FakeClock::current()) clock->advance(0);
    if (home) {
      // An error also ends the wait, so a failed load shows up at once as loaded being false and
      // not after the whole timeout.
      EXPECT_TRUE(testenv::waitUntil([&] { return home->loaded || home->errorVisible; }));
      // Loaded data alone does not mean that the widgets match it; the pending build is run here
      // so that callers can read rows and cards straight away.
      home->flushBuild();
    }
    return home;
  }
  void serve() { server().setContent("/first/", 200, frontPage()); }
  // The Rights from the Home pill, column 1, to the search pill: 4 - 1 = 3 for Halvex and 5 - 1 =
  // 4 for Quorrin. The parentheses matter, as braces would make a list of two numbers and not a
  // count and a value.
  std::vector<int> toSearch() const { return std::vector<int>(GetParam().params->bar.searchColumn - 1, Qt::Key_Right); }
};

TEST_P(SkinHome, EnterOpensTheSkinsOwnScreens) {
  const Skin& s = GetParam();
  // The depth tells how a page opens: 2 means it was pushed over the home, 1 that it took the
  // home's place, as the Movies and Series pages do.
  struct Case {
    const char* name;
    std::vector<int> keys;
    QString type;
    int depth;
  };
  // One Right more than needed is added before Enter. For Halvex that is four presses from column
  // 1, which must still end on column 4.
  std::vector<int> search = toSearch();
  search.push_back(Qt::Key_Right);  // Right stops on the search pill
  search.push_back(Qt::Key_Return);
  const std::vector<Case> cases = {
      {"search pill", search, s.prefix + "Search", 2},
      {"movies pill", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, s.prefix + "Movies", 1},
      {"series pill", {Qt::Key_Right, Qt::Key_Return}, s.prefix + "Series", 1},
      {"movie slide", {Qt::Key_Down, Qt::Key_Return}, s.movieDetail, 2},
      {"channel slide", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, s.channelDetail, 2},
      {"series slide", {Qt::Key_Down, Qt::Key_Left, Qt::Key_Return}, s.prefix + "Serie", 2},
      // Down from the carousel: the continue-watching position (empty here), then row 0.
      {"channel of the channels row", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return},
       s.channelDetail, 2},
      {"movie tile", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, s.movieDetail, 2},
      {"series tile", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return},
       s.prefix + "Serie", 2},
  };
  // Each case starts from a new home, so the focus is back on column 1 and a page opened by the
  // case before has no influence on the key counts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serve();
    skin::HomeState* home = open();
    ASSERT_TRUE(home && home->loaded);
    for (int k : c.keys) press(k);
    // Type and depth are awaited together. The home is at depth 1 already, so for the Movies and
    // Series pages the depth alone would be met before Enter had done anything.
    ASSERT_TRUE(testenv::waitUntil([&] { return nav->depth() == c.depth && topType() == c.type; }))
        << "top " << topType().toStdString() << " depth " << nav->depth();
    EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
  }
}

TEST_P(SkinHome, ShowsItsOwnBarCarouselAndGlow) {
  const Skin& s = GetParam();
  serve();
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  // Addresses and not values: bar and home must use the very parameters of their skin, and an
  // equal copy would not do.
  EXPECT_EQ(&home->bar()->params(), s.params);
  EXPECT_EQ(&home->params(), s.params);
  // Right on the bar stops on the search pill, which lights up; the column after it is none.
  for (int i = 0; i < 6; ++i) press(Qt::Key_Right);
  // From column 1 the search pill is three or four presses away, so at least two of the six arrive
  // when the focus is already at the end and must leave it there.
  EXPECT_EQ(home->focusedColumn, s.params->bar.searchColumn);
  EXPECT_TRUE(home->bar()->pill(s.params->bar.searchColumn)->isFocusedLook());
  EXPECT_EQ(home->bar()->pill(s.params->bar.searchColumn + 1), nullptr);
  // Leaves the bar for the carousel, which glows only after it has the focus.
  press(Qt::Key_Down);
  EXPECT_TRUE(home->carousel()->glowing());
  EXPECT_EQ(s.params->carouselGlow, s.glow);
  const auto pages = home->carousel()->carousel()->visibleIndexes();
  // Stops here when the carousel shows nothing, since the page at slot 0 is fetched next.
  ASSERT_FALSE(pages.empty());
  QWidget* page = home->carousel()->carousel()->pageWidgetAtSlot(0);
  // qobject_cast gives null for a widget of another class, so these lines fail if a home builds
  // the other skin's slide or bar. The box behind the logo exists for Halvex only, matching the
  // slot in its parameters.
  if (s.params == &Halvex::skinParams()) {
    EXPECT_TRUE(qobject_cast<Halvex::SlideItemWidget*>(page));
    EXPECT_TRUE(qobject_cast<Halvex::NavigationWidget*>(home->bar()));
    EXPECT_TRUE(home->bar()->slotBox());
  } else {
    EXPECT_TRUE(qobject_cast<Quorrin::SlideItemWidget*>(page));
    EXPECT_TRUE(qobject_cast<Quorrin::NavigationWidget*>(home->bar()));
    EXPECT_FALSE(home->bar()->slotBox());
  }
}

// Records stored under any other skin's key never show; the skin's own do.
TEST_P(SkinHome, ShowsOnlyItsOwnContinueWatchingList) {
  const Skin& s = GetParam();
  serve();
  // Each list holds one poster with its own id, so the id that appears tells which key was read:
  // 502 for Halvex, 504 for Quorrin. All are stored before the home opens.
  const std::vector<std::pair<QString, int>> keys = {
      {"korvane_continue_watching", 501},  {"halvex_video_continue_watching", 502},
      {"brisolt_continue_watching", 503},  {"quorrin_continue_watching", 504},
      {"ostrel_continue_watching", 505}};
  int own = 0;
  for (const auto& [key, id] : keys) {
    skintest::storeContinueWatching(key, QString::fromUtf8(QJsonDocument(QJsonArray{record(id)}).toJson()));
    if (key == s.params->continueWatching.preferenceKey) own = id;
  }
  // Zero means that the skin's key is not in the table above. The test would then have no record
  // of its own to look for, so it stops.
  ASSERT_NE(own, 0);
  skin::HomeState* home = open();
  ASSERT_TRUE(home && home->loaded);
  // Exactly one entry, which shows that the lists are not merged, and which makes the index 0
  // below valid.
  ASSERT_EQ(home->continueWatching.size(), 1);
  EXPECT_EQ(home->continueWatching[0].poster.id, own);
  ASSERT_TRUE(home->continueWatchingRow()->cardAt(0));
  EXPECT_EQ(home->continueWatchingRow()->cardAt(0)->titleText(), QStringLiteral("Poster %1").arg(own));
  // Without its own key the row is hidden, whatever the others hold.
  vireo::Preferences::instance().remove(s.params->continueWatching.preferenceKey);
  // A second home is opened because the first one has already read its list. The front page served
  // above still answers.
  home = open();
  ASSERT_TRUE(home && home->loaded);
  EXPECT_TRUE(home->continueWatching.isEmpty());
  EXPECT_FALSE(home->continueWatchingRow()->isVisible());
}

// gtest puts the returned name at the end of each test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Skins, SkinHome, ::testing::ValuesIn(skins()),
                         [](const ::testing::TestParamInfo<Skin>& info) { return std::string(info.param.name); });


// A Halvex page opens its slide 50 + 50 ms after a tap anywhere on it, a series in black.
TEST_F(ScreenTest, HalvexSlideTapAnywhere) {
  server().setContent("/first/", 200, frontPage());
  // Created before the home, so that the timers behind a tap run on it and time moves only through
  // advance().
  vireo::FakeClock clock;
  nav->setHome(vireo::make<Halvex::Home>(kHomeColor));
  auto* home = top<skin::HomeState>();
  clock.advance(0);
  ASSERT_TRUE(home && testenv::waitUntil([&] { return home->loaded; }));
  home->flushBuild();
  vireo::Carousel* carousel = home->carousel()->carousel();
  // The slot counts from the page in the middle, so -1 is the page before it. The point is a
  // function of the page's rectangle, because the size is known only once the page exists.
  struct Case {
    int slot;
    std::function<QPoint(const QRect&)> at;  // in the page
    QString type;
  };
  const auto fromCentre = [](QPoint d) { return [d](const QRect& r) { return r.center() + d; }; };
  for (const Case& c :
       std::vector<Case>{{0, fromCentre({0, 0}), "Halvex::HalvexMovieDetailsScreen"},
                         {1, fromCentre({-60, 40}), "Ostrel::ChannelDetailsScreen"},
                         {-1, fromCentre({50, -30}), "Halvex::Serie"},
                         // The 48-px clear sides beside the picture are the page's too.
                         {0, [](const QRect& r) { return QPoint(r.left() + 10, r.center().y()); },
                          "Halvex::HalvexMovieDetailsScreen"},
                         {-1, [](const QRect& r) { return QPoint(r.right() - 10, r.top() + 20); }, "Halvex::Serie"}}) {
    SCOPED_TRACE(c.slot);
    auto* page = qobject_cast<Halvex::SlideItemWidget*>(carousel->pageWidgetAtSlot(c.slot));
    ASSERT_TRUE(page);
    const QPoint at = c.at(page->rect());
    QTest::mouseClick(page, Qt::LeftButton, {}, at);
    // Half of the delay. Still depth 1, so the first step alone opens nothing; the second advance
    // completes the 100 ms.
    clock.advance(50);
    EXPECT_EQ(nav->depth(), 1);
    clock.advance(50);
    ASSERT_EQ(topType(), c.type);
    // The type name was asserted just above, which is what allows the static_cast to read the
    // colour.
    if (c.type == "Halvex::Serie") {
      EXPECT_EQ(static_cast<const Halvex::Serie*>(nav->topRoute()->screen.get())->color, QColor(Qt::black));
    }
    // Back to the home, so that the next case finds depth 1 and its carousel again.
    nav->pop();
  }
}

// A Quorrin page: only "Watch" acts, 50 ms after the tap; the texts follow the width.
TEST_F(ScreenTest, QuorrinSlideButtons) {
  server().setContent("/first/", 200, frontPage());
  vireo::FakeClock clock;
  nav->setHome(vireo::make<Quorrin::Home>(kHomeColor));
  auto* home = top<skin::HomeState>();
  clock.advance(0);
  ASSERT_TRUE(home && testenv::waitUntil([&] { return home->loaded; }));
  home->flushBuild();
  vireo::Carousel* carousel = home->carousel()->carousel();
  auto* page = qobject_cast<Quorrin::SlideItemWidget*>(carousel->pageWidgetAtSlot(0));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->myList()->text(), "Add to my list");
  // Sizes follow the window height, here 720: 0.03 gives 21.6 px for the text and 0.04 gives 28.8
  // px for the icon.
  EXPECT_NEAR(page->myList()->textPx(), 0.03 * 720, 0.01);
  EXPECT_NEAR(page->watch()->iconPx(), 0.04 * 720, 0.01);
  EXPECT_EQ(page->titleFont().pixelSize(), 18);
  // These two buttons get 200 ms, four times what "Watch" needs, and must still have opened
  // nothing.
  for (Quorrin::SlideButton* b : {page->myList(), page->share()}) {
    QTest::mouseClick(b, Qt::LeftButton);
    clock.advance(200);
    EXPECT_EQ(nav->depth(), 1);
  }
  QTest::mouseClick(page->watch(), Qt::LeftButton);
  // One millisecond short of the delay and then the last one, which pins it to exactly 50 ms.
  clock.advance(49);
  EXPECT_EQ(nav->depth(), 1);
  clock.advance(1);
  EXPECT_EQ(topType(), "Quorrin::MovieDetailsScreen");
  nav->pop();
  // A series slide opens the Quorrin series page in black.
  auto* series = qobject_cast<Quorrin::SlideItemWidget*>(carousel->pageWidgetAtSlot(-1));
  ASSERT_TRUE(series);
  QTest::mouseClick(series->watch(), Qt::LeftButton);
  clock.advance(50);
  ASSERT_EQ(topType(), "Quorrin::Serie");
  EXPECT_EQ(static_cast<const Quorrin::Serie*>(nav->topRoute()->screen.get())->color, QColor(Qt::black));
  nav->pop();
  // 800 wide is narrow: "My List", the small sizes, the title at 14.
  nav->resize(800, 600);
  QCoreApplication::processEvents();
  page = qobject_cast<Quorrin::SlideItemWidget*>(carousel->pageWidgetAtSlot(0));
  ASSERT_TRUE(page);
  // Gives the page its own slide once more, so that the texts and sizes checked next are set for
  // the new width.
  page->setSlide(page->slide());
  EXPECT_EQ(page->myList()->text(), "My List");
  // With a height of 600 the factors are smaller too: 0.015 gives 9 px and 0.02 gives 12 px.
  EXPECT_NEAR(page->myList()->textPx(), 0.015 * 600, 0.01);
  EXPECT_NEAR(page->myList()->iconPx(), 0.02 * 600, 0.01);
  EXPECT_NEAR(page->watch()->iconPx(), 0.015 * 600, 0.01);
  EXPECT_EQ(page->titleFont().pixelSize(), 14);
  EXPECT_EQ(page->titleAlignment(), Qt::AlignHCenter);
}

}  // namespace

namespace {

using skin::BarTarget;

// The values that make the two skins what they are: the bar, the list key, the glow and
// where the homes' items go.
TEST(SkinParamsValues, HalvexAndQuorrin) {
  // The pictures as the app's own files, read with the image plug-ins that setup installs.
  auto picture = [](const QString& asset) { return QImage(qEnvironmentVariable("LUMORA_SOURCE_DIR") + "/" + asset); };
  // One row per skin. searchStart is the first column of the search page and is not derived from
  // searchColumn: Halvex has 5 beside 4, Quorrin 4 beside 5.
  struct Case {
    const skin::SkinParams* p;
    QString service, key, logo;
    int logoHeight;
    QStringList pills;
    int searchColumn;
    int top, bottom, shownTop;
    bool diagonal, slot;
    QStringList icons;
    int searchStart;
  };
  const std::vector<Case> cases = {
      {&Halvex::skinParams(), "Halvex Video", "halvex_video_continue_watching", "assets/images/halvexvideologo.png", 25,
       {"Home", "Tv Shows", "Movies"}, 4, 15, 15, -5, true, true, {"barApps", "barBookmark", "barAccount"}, 5},
      {&Quorrin::skinParams(), "Quorrin", "quorrin_continue_watching", "assets/images/quorrinLogo.webp", 60,
       {"Home", "Shows", "Movies"}, 5, 20, 0, 0, false, false, {"barNotifications", "barPerson"}, 4},
  };
  for (const Case& c : cases) {
    const skin::SkinParams& p = *c.p;
    SCOPED_TRACE(p.name.toStdString());
    EXPECT_EQ(p.serviceName, c.service);
    EXPECT_EQ(p.continueWatching.preferenceKey, c.key);
    EXPECT_EQ(p.bar.logoAsset, c.logo);
    EXPECT_FALSE(picture(c.logo).isNull()) << "the logo must be among the assets and readable";
    EXPECT_EQ(p.bar.logoHeight, c.logoHeight);
    // The labels are collected in order, so a missing, extra or swapped pill fails the comparison.
    QStringList pills;
    for (const skin::BarPill& pill : p.bar.pills) pills << pill.label;
    EXPECT_EQ(pills, c.pills);
    // Home, Series and Movies have the same columns in both skins; only the search pill moves, and
    // Quorrin has no pill at column 4.
    EXPECT_EQ(p.bar.columnOf(BarTarget::Home), 1);
    EXPECT_EQ(p.bar.columnOf(BarTarget::Series), 2);
    EXPECT_EQ(p.bar.columnOf(BarTarget::Movies), 3);
    EXPECT_EQ(p.bar.searchColumn, c.searchColumn);
    EXPECT_EQ(p.bar.sideMargin, 50);
    EXPECT_EQ(p.bar.topMargin, c.top);
    EXPECT_EQ(p.bar.bottomMargin, c.bottom);
    EXPECT_EQ(p.bar.shownTop, c.shownTop);
    EXPECT_EQ(p.bar.diagonalBackground, c.diagonal);
    EXPECT_EQ(p.bar.slot.has_value(), c.slot);
    QStringList icons;
    for (const skin::BarIcon& i : p.bar.rightIcons) icons << i.name;
    EXPECT_EQ(icons, c.icons);
    EXPECT_EQ(p.search.initialColumn, c.searchStart);
    // Each page starts on the column of its own pill. The key sequences of the home tests count
    // from this 1.
    EXPECT_EQ(p.homeInitialColumn, 1);
    EXPECT_EQ(p.moviesInitialColumn, 3);
    EXPECT_EQ(p.seriesInitialColumn, 2);
  }
  const skin::BarParams& h = Halvex::skinParams().bar;
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(h.background, (QList<QColor>{Qt::black, QColor(25, 131, 219)}));
  EXPECT_EQ(h.slot->width, 80);
  EXPECT_EQ(h.slot->radius, 10);
  EXPECT_EQ(h.slot->top, QColor(26, 95, 169));
  EXPECT_EQ(h.slot->bottom, QColor(53, 70, 85));
  EXPECT_EQ(h.slot->asset, QStringLiteral("assets/images/halvexlogo.png"));
  EXPECT_EQ(h.slot->assetHeight, 30);
  // The logo box: 0.4 of the height up to 800 wide, 0.07 above, never above the row of 50.
  EXPECT_DOUBLE_EQ(h.slot->heightFor({800, 100}, h.rowHeight), 40);
  // 0.4 of 600 would be 240, so the row height of 50 limits it.
  EXPECT_DOUBLE_EQ(h.slot->heightFor({800, 600}, h.rowHeight), 50);
  // One pixel wider and the other factor applies: 0.07 of 600 is 42. It is not exact in binary,
  // hence the tolerance.
  EXPECT_NEAR(h.slot->heightFor({801, 600}, h.rowHeight), 42, 1e-9);
  // 0.07 of 1080 is 75.6, again cut to 50.
  EXPECT_DOUBLE_EQ(h.slot->heightFor({1920, 1080}, h.rowHeight), 50);
  EXPECT_EQ(h.rightIcons[2].asset, QStringLiteral("assets/images/account.png"));
  EXPECT_FALSE(picture(h.rightIcons[2].asset).isNull());
  EXPECT_FALSE(picture(h.slot->asset).isNull());

  // The type is all that is set, since it alone has to choose between the series and the movie
  // page. The routes only build the screens here; nothing is pushed.
  Poster serie;
  serie.type = QStringLiteral("serie");
  Poster movie;
  movie.type = QStringLiteral("movie");
  EXPECT_EQ(Halvex::skinParams().routes.posterTarget(Qt::black, serie)->typeName(), "Halvex::Serie");
  EXPECT_EQ(Halvex::skinParams().routes.posterTarget(Qt::black, movie)->typeName(), "Halvex::HalvexMovieDetailsScreen");
  EXPECT_EQ(Halvex::skinParams().routes.channelDetail(Channel{})->typeName(), "Ostrel::ChannelDetailsScreen");
  EXPECT_EQ(Quorrin::skinParams().routes.posterTarget(Qt::black, serie)->typeName(), "Quorrin::Serie");
  EXPECT_EQ(Quorrin::skinParams().routes.posterTarget(Qt::black, movie)->typeName(), "Quorrin::MovieDetailsScreen");
  EXPECT_EQ(Quorrin::skinParams().routes.channelDetail(Channel{})->typeName(), "Brisolt::TVDetailScreen");
  // A tapped channel tile opens the same pages.
  EXPECT_EQ(Halvex::skinParams().routes.channelTapTarget(Channel{})->typeName(), "Ostrel::ChannelDetailsScreen");
  EXPECT_EQ(Quorrin::skinParams().routes.channelTapTarget(Channel{})->typeName(), "Brisolt::TVDetailScreen");
}

// Quorrin's movie page is the page it shares with Ostrel: each activation key plays once.
TEST_F(ScreenTest, QuorrinMoviePageIsTheSharedPage) {
  // The page of poster 400 gets an empty list of roles, so this request has an answer.
  server().setContent("/role/by/poster/400/", 200, "[]");
  Poster p;
  p.id = 400;
  p.type = QStringLiteral("movie");
  p.title = QStringLiteral("A movie");
  Source src;
  src.type = QStringLiteral("mp4");
  src.url = QStringLiteral("https://127.0.0.1:9/media/400.mp4");
  p.sources = {src};
  // The lambda puts up a new movie page and reports whether it is ready for a key. Ready means the
  // Quorrin class is on top and the watch button has the focus, as a key pressed earlier would not
  // reach the button. The class name is checked because the state type alone does not tell the
  // skins apart.
  skintest::expectEachActivationKeyPlaysOnce(*nav, [&] {
    nav->setHome(Quorrin::skinParams().routes.movieDetail(p));
    auto* page = top<skin::MovieDetailsPageState>();
    return page && nav->topRoute()->screen->typeName() == QStringLiteral("Quorrin::MovieDetailsScreen") &&
           testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); });
  });
}

}  // namespace
