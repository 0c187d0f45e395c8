// Korvane's own detail pages: the series page (the shared page with Korvane's flags, its
// app bar and targets) and the second movie page (D-pad codes only, what Centre opens at
// each place, its one player page per press, and Back to the movies grid alone).
#include <QLabel>
#include <QTest>

#include <vireo/timers.h>

#include "Components/action_button.h"
#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "Korvane/Screens/skin.h"
#include "details_env.h"
#include "details/detail_parts.h"
#include "details/movie.h"
#include "player/play_rule.h"
#include "player/windows_player_page.h"
#include "details/serie.h"

namespace {

using namespace details;

// Poses poster data to the page under test and judges it by the route on top of the navigator and
// by the page's own state. The fixture server answers the cast, related and season requests, so
// these answers have to be stored before a page is pushed. openMovie then waits for the loads and
// the focus, after which keys and clicks drive the page. A Blank route lies at the bottom: depth 2
// is the page alone, depth 3 the page with one more on top of it.
const QColor kColor(0x44, 0x22, 0x11);

class KorvanePages : public DetailsTest {
 protected:
  void SetUp() override {
    // The base set-up runs before the lines below, which already use its server; TearDown undoes
    // the steps in the reverse order.
    DetailsTest::SetUp();
    // The second player page asks the service directory; the fixture server plays it.
    testenv::setVariable("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server->httpBase()));
    server->setAnswer("/api/domain-replacements", 200, "[]");
  }
  void TearDown() override {
    // Without this the address of this test's server would stay set for the tests that run later.
    testenv::clearVariable("LUMORA_DIRECTORY_URL");
    DetailsTest::TearDown();
  }
  Poster film(QList<Source> sources = {source("mp4", "http://127.0.0.1:9/a.mp4")}) {
    Poster p = poster(7, "Copper Sky Rally", "movie", std::move(sources));
    Genre g;
    g.id = 3;
    g.title = "Action";
    p.genres = {g};
    p.image = "http://127.0.0.1:9/poster.jpg";
    p.cover = "http://127.0.0.1:9/cover.jpg";
    return p;
  }
  // The keys have to agree with film(): the cast is stored under its poster id 7, the related
  // titles under its one genre id 3. In the related row column 0 is a serie and column 1 a movie,
  // which decides the kind of page that opens there.
  void related() {
    setCast(7, {actor(1, "A"), actor(2, "B")});
    setRelated("3", {poster(50, "Rel serie", "serie"), poster(51, "Rel movie", "movie")});
  }
  MovieState* openMovie(const Poster& p) {
    related();
    auto* s = push<MovieState>(vireo::make<Korvane::Movie>(kColor, p));
    // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value.
    // The wait covers the focus too, since keys sent earlier might not reach the page.
    EXPECT_TRUE(testenv::waitUntil([&] { return !s->castLoading && !s->relatedLoading && s->focusNode->hasFocus(); }));
    s->flushBuild();
    return s;
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) press(k);
  }
  QString topName() const { return window->topName(); }
};

// The keys are pressed in order before the final Return. The expected result is a route name, or
// "browser" when a link goes out and the page stays on top.
struct CentreCase {
  const char* name;
  std::vector<int> keys;
  QString opened;
};
// Gives GoogleTest the case's name to print in place of the raw bytes of the struct.
void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }
class KorvaneMovieCentre : public KorvanePages, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(KorvaneMovieCentre, OpensWhatItsPlaceSays) {
  const CentreCase& c = GetParam();
  Poster p = film();
  p.trailer = source("youtube", "https://t.example.com/trailer");
  auto* s = openMovie(p);
  for (int k : c.keys) press(k);
  press(Qt::Key_Return);
  if (c.opened == "browser") {
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://t.example.com/trailer")});
    EXPECT_EQ(top(), s);
    return;
  }
  ASSERT_EQ(topName(), c.opened);
  // Blank, the movie page and the page just opened. For the related movie the name alone would
  // prove nothing, as the first page is also a "Korvane::Movie"; the depth shows that a second one
  // was pushed.
  EXPECT_EQ(window->nav->depth(), 3);
  if (c.opened == "WindowsPlayerPage") {
    // The cast relies on the name check above, which has just matched this type.
    const auto& page = static_cast<const WindowsPlayerPage&>(*window->nav->topRoute()->screen);
    EXPECT_EQ(page.selectedIndex, 0);
    EXPECT_EQ(page.sourceIndex, 0);
    EXPECT_EQ(page.videoId, "Copper Sky Rally");
    EXPECT_EQ(page.poster.id, 7);
    // A movie hands over neither an episode nor seasons.
    EXPECT_FALSE(page.episode);
    EXPECT_FALSE(page.seasons);
  }
}

// Right walks along the header from column 0 (play) to column 5 (reviews). Down goes to the cast
// and then to the related row, starting at column 0, so Down, Right stands on actor "B" and Down,
// Down, Right on "Rel movie". No user is stored here, hence Login for the rating. The case names
// become part of the test names and so hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, KorvaneMovieCentre,
    ::testing::Values(CentreCase{"play", {}, "WindowsPlayerPage"}, CentreCase{"trailer", {Qt::Key_Right}, "browser"},
                      CentreCase{"my_list", {Qt::Key_Right, Qt::Key_Right}, "Login"},
                      CentreCase{"rate_logged_out", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "Login"},
                      CentreCase{"comments", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "Comments"},
                      CentreCase{"reviews",
                                 {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
                                 "Reviews"},
                      CentreCase{"actor", {Qt::Key_Down, Qt::Key_Right}, "ActorDetail"},
                      CentreCase{"related_serie_opens_the_shared_page", {Qt::Key_Down, Qt::Key_Down}, "Serie"},
                      CentreCase{"related_movie_stays_korvane", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right},
                                 "Korvane::Movie"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KorvanePages, TheSecondMovieReadsOnlyDpadCodes) {
  auto* s = openMovie(film());
  // The count is taken after openMovie has flushed its builds, so an equal count later means that
  // the four keys caused no rebuild at all.
  const int builds = s->buildCount();
  for (int k : {Qt::Key_A, Qt::Key_Space, Qt::Key_Tab, Qt::Key_PageDown}) press(k);
  s->flushBuild();
  EXPECT_EQ(s->buildCount(), builds);
  EXPECT_EQ(s->focusedRow, 0);
  EXPECT_EQ(s->focusedColumn, 0);
  EXPECT_EQ(top(), s);
  // Its buttons: white at 30 % until focused.
  EXPECT_EQ(s->playButton()->text(), "Play movie");
  EXPECT_TRUE(s->playButton()->focusedLook());
  EXPECT_EQ(s->trailerButton()->text(), "Watch the trailer");
  EXPECT_EQ(s->trailerButton()->unfocusedWhite(), 30);
  EXPECT_EQ(s->header()->title()->text(), "COPPER SKY RALLY");
  EXPECT_EQ(s->header()->title()->textFormat(), Qt::PlainText);
}

TEST_F(KorvanePages, APlayPressedTwiceOpensOnePlayerPage) {
  auto* s = openMovie(film());
  press(Qt::Key_Return);
  press(Qt::Key_Return);
  // The true marks these presses as repeats of a held key.
  for (int i = 0; i < 4; ++i) press(Qt::Key_Return, true);
  ASSERT_EQ(topName(), "WindowsPlayerPage");
  EXPECT_EQ(window->nav->depth(), 3);
  // A tap's delayed play while the player page is up.
  s->_goToPlayer();
  EXPECT_EQ(window->nav->depth(), 3);
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return top() == s; }, 5000));
  // The play guard is free again once the page is back on top, and the Return below opens a second
  // player page in its turn.
  EXPECT_FALSE(play_rule::busy());
  press(Qt::Key_Return);
  EXPECT_EQ(topName(), "WindowsPlayerPage");
}

// A tap on "Watch the trailer" opens it 100 ms later only if the focus is still on the
// button then; the classic movie page opens it whatever the focus did meanwhile.
TEST_F(KorvanePages, ATrailerTapOpensOnlyWhileItsButtonKeepsTheFocus) {
  struct Case {
    const char* name;
    bool korvane;
    bool opensAfterAMove;
  };
  const QList<QUrl> trailer = {QUrl("https://t.example.com/trailer")};
  for (const Case& c : {Case{"Korvane", true, false}, Case{"classic", false, true}}) {
    SCOPED_TRACE(c.name);
    Poster p = film();
    p.trailer = source("youtube", trailer.first().toString());
    MovieState* s = nullptr;
    if (c.korvane) {
      s = openMovie(p);
    } else {
      // The classic page is pushed directly and waits just for the focus, because the test stays
      // in the header row and needs no loaded cast or related titles.
      related();
      s = push<MovieState>(vireo::make<Movie>(kColor, p));
      ASSERT_TRUE(testenv::waitUntil([&] { return s->focusNode->hasFocus(); }));
    }
    // The fake clock starts after the page is ready, so the opening runs in real time and only the
    // tap's delay is stepped by hand.
    vireo::FakeClock clock;
    browser.opened.clear();
    QTest::mouseClick(s->trailerButton(), Qt::LeftButton);
    press(Qt::Key_Right);
    clock.advance(100);
    // The tap put the focus on column 1 at once and Right moved it on to 2, all before the 100 ms
    // were over.
    EXPECT_EQ(s->focusedColumn, 2);
    EXPECT_EQ(browser.opened, c.opensAfterAMove ? trailer : QList<QUrl>{});
    browser.opened.clear();
    // This tap brings the focus back from column 2 to the trailer button and no key follows, so
    // both pages open the link.
    QTest::mouseClick(s->trailerButton(), Qt::LeftButton);
    clock.advance(100);
    EXPECT_EQ(browser.opened, trailer);
    window->nav->pop();
  }
}

TEST_F(KorvanePages, BackFromNestedSecondMoviesLeavesTheMoviesGridAlone) {
  auto* s = openMovie(film());
  // A second movie page from the related row, then Back.
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
  ASSERT_EQ(topName(), "Korvane::Movie");
  // Both pages carry the same name, so the state pointer has to tell the nested one from the
  // first.
  ASSERT_NE(top(), s);
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return topName() == "Korvane::Movies"; }, 5000));
  // One Back removed both movie pages and the Blank route below them.
  EXPECT_EQ(window->nav->depth(), 1);
  auto* grid = dynamic_cast<const Korvane::Movies*>(window->nav->topRoute()->screen.get());
  ASSERT_TRUE(grid);
}

// ---- the series page

TEST_F(KorvanePages, TheSeriesPageIsTheSharedPageWithKorvanesFlags) {
  Poster show = poster(40, "Courier", "serie");
  Genre g;
  g.id = 3;
  g.title = "Action";
  show.genres = {g};
  Source e = source("mp4", "http://127.0.0.1:9/e.mp4");
  // One season with two episodes, stored under the show's id 40 like the cast below.
  setSeasons(40, {season(1, "S1", {episode(1, "One", {e}), episode(2, "Two", {e})})});
  setCast(40, {actor(1, "A")});
  setRelated("3", {poster(50, "Rel serie", "serie"), poster(51, "Rel movie", "movie")});
  auto* s = push<SerieState>(vireo::make<Korvane::Serie>(kColor, show));
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->seasonsLoading && !s->relatedLoading && s->focusNode->hasFocus(); }));
  EXPECT_FALSE(s->flags().androidKeys);
  EXPECT_TRUE(s->flags().columnResetsOnSeasons);
  EXPECT_TRUE(s->flags().episodeFollowsFocus);
  // Related titles stay in the skin.
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(topName(), "Korvane::Serie");
  window->nav->pop();
  keys({Qt::Key_Right, Qt::Key_Return});
  EXPECT_EQ(topName(), "Korvane::Movie");
  window->nav->pop();
  // The app bar's arrow closes the page; nothing of it takes the arrows' focus.
  ASSERT_TRUE(s->backButton() && s->backButton()->isVisible());
  EXPECT_EQ(s->backButton()->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(s->backButton(), Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->nav->depth() == 1; }, 5000));
  EXPECT_EQ(topName(), "Blank");
}

}  // namespace
