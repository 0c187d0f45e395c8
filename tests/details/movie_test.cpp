// The classic movie page: its focus pair under the D-pad, what OK opens at each place,
// the play guard, taps, failed loads and Back.
#include <QLabel>

#include <vireo/star_bar.h>
#include <vireo/timers.h>

#include "details_env.h"
#include "details/actor_detail.h"
#include "details/cast_widget.h"
#include "account/account_screens.h"
#include "Classic/Screens/home.h"
#include "details/detail_parts.h"
#include "details/movie.h"
#include "details/movies_widget.h"
#include "player/video_player.h"

namespace {

using namespace details;

// Checks the classic movie page through its focus pair, focusedRow and focusedColumn, and through
// the route that ends up on top. Row 0 is the header with columns 0 to 5, row 1 the cast and row 2
// the related titles. open() stores the server's answers first, pushes the page and waits until
// both loads are done and the page has the focus; tests of delays or failed loads push the page
// themselves. Refused moves are counted by the "play sound" lines on the console.
const QColor kColor(0x12, 0x34, 0x56);

class MoviePage : public DetailsTest {
 protected:
  Poster film(QList<Source> sources = {source("mp4", "http://127.0.0.1:9/a.mp4")}) {
    Poster p = poster(7, "The Lantern Keeper", "movie", std::move(sources));
    Genre g1, g2;
    g1.id = 3;
    g1.title = "Action";
    g2.id = 7;
    g2.title = "Drama";
    p.genres = {g1, g2};
    p.rating = 4.5;
    p.image = "http://127.0.0.1:9/poster.jpg";
    p.cover = "http://127.0.0.1:9/cover.jpg";
    return p;
  }
  // The counts set the length of the two rows and so the column where Right is refused. Actor
  // names count from 0 while their ids count from 1; the first related title is a serie, the
  // others are movies.
  MovieState* open(const Poster& p, int castCount = 3, int relatedCount = 2) {
    QList<Actor> cast;
    for (int i = 0; i < castCount; ++i) cast.append(actor(i + 1, QStringLiteral("Actor %1").arg(i)));
    setCast(*p.id, cast);
    QList<Poster> related;
    for (int i = 0; i < relatedCount; ++i)
      related.append(poster(100 + i, QStringLiteral("Related %1").arg(i), i == 0 ? "serie" : "movie"));
    // A temporary Movie works out the genre ids, so the answer is stored under the same key that
    // the page will ask for, "3,7" for film().
    setRelated(Movie(kColor, p).genresIds, related);
    auto* s = push<MovieState>(vireo::make<Movie>(kColor, p));
    EXPECT_TRUE(testenv::waitUntil([&] { return !s->castLoading && !s->relatedLoading && s->focusNode->hasFocus(); }));
    s->flushBuild();
    return s;
  }
  QString topName() const { return window->topName(); }
};

TEST_F(MoviePage, GenresMakeTheMetaTextAndTheRelatedRequest) {
  Poster p = film();
  const Movie m(kColor, p);
  EXPECT_EQ(m.genresText, QString::fromUtf8(" • Action • Drama"));
  EXPECT_EQ(m.genresIds, "3,7");
  // A poster without genres gives empty texts, with no stray bullet or comma.
  const Movie none(kColor, poster(1, "x"));
  EXPECT_EQ(none.genresText, "");
  EXPECT_EQ(none.genresIds, "");
  open(p);
  // Exactly one request for each row: a rebuild of the page must not load them again.
  EXPECT_EQ(server->countRequests("GET", content("/movie/random/3,7/")), 1);
  EXPECT_EQ(server->countRequests("GET", content("/role/by/poster/7/")), 1);
}

// The row and column are where the focus pair ends; sounds is the number of moves that were
// refused on the way.
struct KeyCase {
  const char* name;
  std::vector<int> keys;
  int row, column;
  int sounds;  // "play sound" lines
};
// GoogleTest prints the case's name through this in place of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MovieKeys : public MoviePage, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MovieKeys, MoveTheFocusPairWithinTheRows) {
  const KeyCase& c = GetParam();
  auto* s = open(film(), 3, 2);
  // Drops what opening the page printed, so that the count below covers the keys of the case
  // alone.
  console.clear();
  for (int k : c.keys) press(k);
  EXPECT_EQ(s->focusedRow, c.row);
  EXPECT_EQ(s->focusedColumn, c.column);
  EXPECT_EQ(count(console.lines(), "play sound"), c.sounds);
  EXPECT_EQ(topName(), "Movie");
}

// With three actors the last cast column is 2: after Down two Rights move and the third is
// refused, which makes one sound. In the header five Rights go from 0 to 5 and the sixth is
// refused. A change of row puts the column back to 0 without a sound, as in Right, Right, Down,
// which ends at 1, 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MovieKeys,
    ::testing::Values(KeyCase{"up_on_the_header_is_refused", {Qt::Key_Up}, 0, 0, 1},
                      KeyCase{"right_stops_at_column_five",
                              {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                               Qt::Key_Right},
                              0, 5, 1},
                      KeyCase{"down_goes_to_the_cast_at_column_zero", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down},
                              1, 0, 0},
                      KeyCase{"right_stops_at_the_last_actor",
                              {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, 1, 2, 1},
                      KeyCase{"left_at_column_zero_is_refused", {Qt::Key_Down, Qt::Key_Left}, 1, 0, 1},
                      KeyCase{"down_stops_on_the_related_row", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 2, 0, 1},
                      KeyCase{"up_resets_the_column", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoviePage, AnEmptyCastRowIsAtItsEnd) {
  auto* s = open(film(), 0, 2);
  press(Qt::Key_Down);
  // Cleared after the Down, so the one sound counted below comes from the refused Right and not
  // from entering the row. Return on the empty row opens nothing.
  console.clear();
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  EXPECT_EQ(s->focusedColumn, 0);
  EXPECT_EQ(count(console.lines(), "play sound"), 1);
  EXPECT_EQ(topName(), "Movie");
}

// An empty logged leaves the preference unset, which is a case of its own beside true and false.
struct OkCase {
  const char* name;
  int column;
  std::optional<bool> logged;
  QString opened;
};
void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }
class MovieOk : public MoviePage, public ::testing::WithParamInterface<OkCase> {};

TEST_P(MovieOk, OpensWhatTheHeaderPlaceSays) {
  const OkCase& c = GetParam();
  if (c.logged) vireo::Preferences::instance().setBool("LOGGED_USER", *c.logged);
  auto* s = open(film());
  // The focus starts at column 0, so this many Rights end exactly on the wanted column.
  for (int i = 0; i < c.column; ++i) press(Qt::Key_Right);
  press(Qt::Key_Return);
  ASSERT_EQ(topName(), c.opened);
  const auto* screen = window->nav->topRoute()->screen.get();
  // The dynamic casts give null for other screens, so a case checks just the fields of the screen
  // it opened.
  if (auto* r = dynamic_cast<const ReviewAdd*>(screen)) {
    EXPECT_EQ(r->type, "movie");
    EXPECT_EQ(r->id, 7);
    EXPECT_EQ(r->image, "http://127.0.0.1:9/poster.jpg");
  }
  if (auto* r = dynamic_cast<const Comments*>(screen)) {
    EXPECT_EQ(r->id, 7);
    EXPECT_EQ(r->title, "The Lantern Keeper");
    // Comments take the cover, while the review form above takes the poster's image.
    EXPECT_EQ(r->image, "http://127.0.0.1:9/cover.jpg");
    EXPECT_EQ(r->type, "movie");
  }
  if (auto* r = dynamic_cast<const Reviews*>(screen)) {
    EXPECT_EQ(r->type, "movie");
  }
  window->nav->pop();
  EXPECT_EQ(top(), s);
}

// The rating opens its form only for a stored true; false and a missing value both lead to Login.
// My list leads there even with true stored.
INSTANTIATE_TEST_SUITE_P(Table, MovieOk,
                         ::testing::Values(OkCase{"my_list_asks_for_login_even_when_logged_in", 2, true, "Login"},
                                           OkCase{"rate_when_logged_in", 3, true, "ReviewAdd"},
                                           OkCase{"rate_logged_out", 3, false, "Login"},
                                           OkCase{"rate_with_no_user_stored", 3, std::nullopt, "Login"},
                                           OkCase{"comments", 4, std::nullopt, "Comments"},
                                           OkCase{"reviews", 5, std::nullopt, "Reviews"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoviePage, PlayGivesThePlayerThePlayableSourcesOnce) {
  auto* s = open(film({source("mp4", "http://127.0.0.1:9/a.mp4"), source("youtube", "https://y.example.com/v"),
                       source("embed", "https://e.example.com/x")}));
  // Enter held down: one player.
  press(Qt::Key_Return);
  for (int i = 0; i < 5; ++i) press(Qt::Key_Return, true);
  ASSERT_EQ(topName(), "VideoPlayer2");
  EXPECT_EQ(window->nav->depth(), 3);
  const auto& player = static_cast<const VideoPlayer2&>(*window->nav->topRoute()->screen);
  // The youtube source in the middle is left out and the other two keep their order.
  EXPECT_EQ(typesOf(player.sources), QStringList({"mp4", "embed"}));
  EXPECT_EQ(player.sourceIndex, 0);
  EXPECT_EQ(player.videoId, "The Lantern Keeper");
  EXPECT_EQ(player.poster->id, 7);
  // A tap whose delay ends while the player is up plays nothing more.
  s->_goToPlayer();
  EXPECT_EQ(window->nav->depth(), 3);
  window->nav->pop();
  ASSERT_EQ(top(), s);
  // Closing the player ends the guard, so a fresh press plays again and the depth is back at 3.
  press(Qt::Key_Return);
  EXPECT_EQ(topName(), "VideoPlayer2");
  EXPECT_EQ(window->nav->depth(), 3);
}

TEST_F(MoviePage, NoSourcesPrintTheirLineAndTheTrailerGoesToTheBrowser) {
  Poster p = film({});
  Source trailer = source("youtube", "https://t.example.com/trailer");
  p.trailer = trailer;
  auto* s = open(p);
  press(Qt::Key_Return);
  // With an empty source list Return leaves a console line and the page stays on top.
  EXPECT_TRUE(console.lines().contains("No sources available for this movie."));
  EXPECT_EQ(top(), s);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://t.example.com/trailer")});
  EXPECT_EQ(top(), s);
}

TEST_F(MoviePage, ATapMarksAtOnceAndActsAfterItsDelay) {
  // The clock is replaced before the page exists, so the timers it starts run on the fake time.
  vireo::FakeClock clock;
  auto* s = push<MovieState>(vireo::make<Movie>(kColor, film()));
  // Lets work that is already due run without moving the time on.
  clock.advance(0);
  // The focus is put on the related row by hand; otherwise row 0 after the tap would not show that
  // the tap moved it.
  s->focusedRow = 2;
  s->setState();
  s->tapPlay();
  s->flushBuild();
  EXPECT_EQ(s->focusedRow, 0);
  EXPECT_TRUE(s->playButton()->focusedLook());
  EXPECT_EQ(topName(), "Movie");
  // The delay is 100 ms: at 99 the movie page is still on top, and one more millisecond opens the
  // player.
  clock.advance(99);
  EXPECT_EQ(topName(), "Movie");
  clock.advance(1);
  EXPECT_EQ(topName(), "VideoPlayer2");
}

TEST_F(MoviePage, ADelayedTapAfterThePageClosedDoesNothing) {
  vireo::FakeClock clock;
  auto* s = push<MovieState>(vireo::make<Movie>(kColor, film()));
  s->tapPlay();
  window->nav->pop();
  // Well past the 100 ms of the tap. The state s must not be used after the pop, so the check
  // looks at the route alone.
  clock.advance(500);
  EXPECT_EQ(topName(), "Blank");
}

TEST_F(MoviePage, CastAndRelatedOpenTheirPagesWithThePageColour) {
  auto* s = open(film());
  press(Qt::Key_Down);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  ASSERT_EQ(topName(), "ActorDetail");
  const auto& a = static_cast<const ActorDetail&>(*window->nav->topRoute()->screen);
  EXPECT_EQ(a.actor.name, "Actor 1");
  EXPECT_EQ(a.color, kColor);
  window->nav->pop();
  // The page kept its place in the cast row, so one Down reaches the related row at column 0, the
  // serie "Related 0"; the later Right reaches the movie "Related 1".
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  ASSERT_EQ(topName(), "Serie");
  window->nav->pop();
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  ASSERT_EQ(topName(), "Movie");
  EXPECT_EQ(static_cast<const Movie&>(*window->nav->topRoute()->screen).color, kColor);
  EXPECT_EQ(static_cast<const Movie&>(*window->nav->topRoute()->screen).poster.title, "Related 1");
  window->nav->pop();
  // The related page was named "Movie" as well, so the pointer is what proves that the first page
  // is back.
  EXPECT_EQ(top(), s);
}

TEST_F(MoviePage, FailedLoadsShowTheEmptyRows) {
  // An unreadable body, an error status and a dropped connection must all end the same way. The
  // failures of the previous round are cleared first, so each round meets one kind.
  for (const fixture::FailKind kind : {fixture::FailKind::BadBody, fixture::FailKind::Status, fixture::FailKind::Drop}) {
    server->clearFailures();
    server->failPath(content("/role/by/poster/7/"), {kind, 500});
    server->failPath(content("/movie/random/3,7/"), {kind, 500});
    auto* s = push<MovieState>(vireo::make<Movie>(kColor, film()));
    // The loading flags have to fall after a failure too, or the placeholders would never give way
    // to the rows.
    ASSERT_TRUE(testenv::waitUntil([&] { return !s->castLoading && !s->relatedLoading; }));
    s->flushBuild();
    EXPECT_TRUE(s->castList.isEmpty());
    EXPECT_FALSE(s->castPlaceholder()->isVisible());
    EXPECT_TRUE(s->castRow()->isVisible());
    EXPECT_FALSE(s->relatedPlaceholder()->isVisible());
    EXPECT_TRUE(s->relatedRow()->isVisible());
    EXPECT_TRUE(s->relatedRow()->posters().isEmpty());
    window->nav->pop();
  }
}

TEST_F(MoviePage, ServerTextsStayPlainAndStarsStayAtThreeAndAHalf) {
  // The two ratings lie far apart: the text follows them with one decimal, while the stars show
  // 3.5 both times.
  for (const auto& [rating, shown] : {std::pair{1.0, "1.0/5"}, std::pair{5.0, "5.0/5"}}) {
    Poster p = film();
    p.title = "<b>x</b>";
    p.description = "<i>d</i>";
    p.rating = rating;
    auto* s = open(p);
    EXPECT_EQ(s->header()->title()->textFormat(), Qt::PlainText);
    // The title is put in capitals as a whole, tags included, and shown as plain characters.
    EXPECT_EQ(s->header()->title()->text(), "<B>X</B>");
    EXPECT_EQ(s->header()->description()->textFormat(), Qt::PlainText);
    EXPECT_EQ(s->header()->stars()->value(), 3.5);
    EXPECT_EQ(s->header()->rating()->text(), shown);
    window->nav->pop();
  }
}

TEST_F(MoviePage, BackShowsTheClassicHomeAloneInTheSameColour) {
  open(film());
  press(Qt::Key_Down);
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return topName() == "Home"; }));
  // Home stands alone: the movie page and the Blank route below it are both gone.
  EXPECT_EQ(window->nav->depth(), 1);
  EXPECT_EQ(static_cast<const Home&>(*window->nav->topRoute()->screen).color, kColor);
}

}  // namespace
