// The series page under each variant's flags: the header button, season and episode
// choice, what plays with which indices, the guard, empty and failed loads, Back.
#include <QLabel>

#include <vireo/timers.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "details_env.h"
#include "Ostrel/Screens/serie.h"
#include "ui/home/home.h"
#include "ui/movie/detail_parts.h"
#include "ui/movie/movie.h"
#include "ui/movie/movies_widget.h"
#include "ui/player/video_player.h"
#include "ui/serie/serie.h"

namespace {

using namespace details;

const QColor kColor(0x20, 0x10, 0x40);

// A series page bound to other flags, as a skin binds it.
class FlaggedSerie : public Serie {
 public:
  FlaggedSerie(SerieFlags f, Poster p) : Serie(kColor, std::move(p)), flags(std::move(f)) {}
  SerieFlags flags;
  vireo::State* createState() const override { return new SerieState(flags); }
  QString typeName() const override { return QStringLiteral("FlaggedSerie"); }
};

class Target : public vireo::Screen {
 public:
  explicit Target(QString n) : name(std::move(n)) {}
  QString name;
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return name; }
};

Source mp4(int n) { return source("mp4", QStringLiteral("http://127.0.0.1:9/e%1.mp4").arg(n)); }

// Season 1 with two episodes, an empty season 2, season 3 with one.
QList<Season> threeSeasons() {
  return {season(1, "S1", {episode(11, "Pilot", {mp4(11)}), episode(12, "Second", {mp4(12)})}),
          season(2, "S2", {}), season(3, "S3", {episode(31, "Return", {mp4(31), source("youtube", "https://y/v")})})};
}

class SeriePage : public DetailsTest {
 protected:
  Poster show() {
    Poster p = poster(40, "<b>x</b>", "serie");
    Genre g;
    g.id = 5;
    g.title = "Drama";
    p.genres = {g};
    Source t = source("youtube", "https://t.example.com/trailer");
    p.trailer = t;
    return p;
  }
  SerieState* open(const QList<Season>& seasons, std::optional<SerieFlags> flags = std::nullopt,
                   const QList<Poster>& related = {}) {
    setSeasons(40, seasons);
    setCast(40, {actor(1, "A"), actor(2, "B")});
    setRelated("5", related.isEmpty() ? QList<Poster>{poster(50, "Rel serie", "serie"), poster(51, "Rel movie", "movie")}
                                      : related);
    auto screen = flags ? vireo::make<FlaggedSerie>(*flags, show()) : vireo::make<Serie>(kColor, show());
    auto* s = push<SerieState>(screen);
    EXPECT_TRUE(testenv::waitUntil(
        [&] { return !s->seasonsLoading && !s->castLoading && !s->relatedLoading && s->focusNode->hasFocus(); }));
    s->flushBuild();
    return s;
  }
  const VideoPlayer2* player() const {
    return window->nav->topRoute() ? dynamic_cast<const VideoPlayer2*>(window->nav->topRoute()->screen.get())
                                   : nullptr;
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) press(k);
  }
};

TEST_F(SeriePage, HeaderButtonNamesAndPlaysTheChosenSeason) {
  auto* s = open(threeSeasons());
  EXPECT_TRUE(s->playButton()->isVisible());
  EXPECT_EQ(s->playButton()->text(), "S1 | Pilot");
  // Season 3 chosen by OK on its chip; the header follows.
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
  s->flushBuild();
  EXPECT_EQ(s->seasonIndex, 2);
  EXPECT_EQ(s->episodeIndex, 0);
  EXPECT_TRUE(s->seasonRow()->filled(2));
  EXPECT_EQ(s->playButton()->text(), "S3 | Return");
  keys({Qt::Key_Up, Qt::Key_Return});
  const VideoPlayer2* p = player();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->season, 2);
  EXPECT_EQ(p->episode, 0);
  EXPECT_EQ(p->videoId, "40");
  EXPECT_EQ(p->sources.first().url, "http://127.0.0.1:9/e31.mp4");
  EXPECT_EQ(typesOf(p->sources), QStringList{"mp4"});
  ASSERT_TRUE(p->seasons);
  EXPECT_EQ(p->seasons->size(), 3);
}

TEST_F(SeriePage, ASeasonWithoutEpisodesHidesTheHeaderButton) {
  auto* s = open(threeSeasons());
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});  // season 2: empty
  s->flushBuild();
  EXPECT_EQ(s->seasonIndex, 1);
  EXPECT_FALSE(s->playButton()->isVisible());
  keys({Qt::Key_Up, Qt::Key_Return});
  EXPECT_FALSE(player());
  // The episode row of an empty season: OK reports, plays nothing.
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_TRUE(console.lines().contains("Invalid episode selection"));
  EXPECT_FALSE(player());
}

TEST_F(SeriePage, AnEmptyFirstSeasonLeavesTheOthersWorking) {
  auto* s = open({season(1, "S1", {}), season(2, "S2", {episode(21, "Only", {mp4(21)})})});
  EXPECT_FALSE(s->playButton()->isVisible());
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return});
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->season, 1);
  EXPECT_EQ(player()->episode, 0);
}

TEST_F(SeriePage, NoSeasonsShowTheirTextsAndOnlyTheTrailer) {
  auto* s = open({});
  EXPECT_FALSE(s->playButton()->isVisible());
  EXPECT_TRUE(s->seasonTitle()->isVisible());
  EXPECT_EQ(s->seasonTitle()->text(), "No Seasons Available");
  EXPECT_TRUE(s->episodeTitle()->isVisible());
  EXPECT_EQ(s->episodeTitle()->text(), "No Episodes Available");
  EXPECT_FALSE(s->trailerButton()->focusedLook());
  press(Qt::Key_Right);
  s->flushBuild();
  EXPECT_TRUE(s->trailerButton()->focusedLook());
  const int builds = s->buildCount();
  press(Qt::Key_Left);
  s->flushBuild();
  EXPECT_EQ(s->focusedColumn, 1);
  EXPECT_EQ(s->buildCount(), builds);
  // OK on the focused trailer button opens the trailer.
  press(Qt::Key_Return);
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://t.example.com/trailer")});
}

struct FlagCase {
  const char* name;
  SerieFlags flags;
  std::optional<int> afterMoves;  // episodeIndex after Down x2, Right x1
  bool backPops;
  QString serieTarget = QStringLiteral("SkinSerie");  // where Enter on related titles goes (logical keys)
  QString movieTarget = QStringLiteral("SkinMovie");
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }
class SerieFlagsTest : public SeriePage, public ::testing::WithParamInterface<FlagCase> {};

SerieFlags::Target named(const char* n) {
  return [n](QColor, const Poster&) { return vireo::make<Target>(n); };
}

TEST_P(SerieFlagsTest, EpisodeChoiceRelatedTargetsAndBack) {
  const FlagCase& c = GetParam();
  auto* s = open(threeSeasons(), c.flags);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right});
  EXPECT_EQ(s->focusedRow, 2);
  EXPECT_EQ(s->focusedColumn, 1);
  EXPECT_EQ(s->episodeIndex, c.afterMoves);
  // OK plays the marked card under every variant.
  press(Qt::Key_Return);
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->episode, 1);
  EXPECT_EQ(player()->season, 0);
  window->nav->pop();
  // Related: a series and a movie, each to the variant's own target.
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  const QString serieTarget = window->topName();
  window->nav->pop();
  keys({Qt::Key_Right, Qt::Key_Return});
  const QString movieTarget = window->topName();
  window->nav->pop();
  if (c.flags.androidKeys) {
    EXPECT_EQ(serieTarget, "Serie");
    EXPECT_EQ(movieTarget, "Movie");
  } else {
    EXPECT_EQ(serieTarget, c.serieTarget);
    EXPECT_EQ(movieTarget, c.movieTarget);
  }
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return top() != s; }));
  EXPECT_EQ(window->topName(), c.backPops ? "Blank" : "Home");
  EXPECT_EQ(window->nav->depth(), 1);
}

// The header's label and action come from one choice: after OK on the third season's chip
// it names and plays that season's first episode; "my list" at (0, 2) asks for a log-in.
TEST_P(SerieFlagsTest, HeaderFollowsTheChosenSeason) {
  auto* s = open(threeSeasons(), GetParam().flags);
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
  s->flushBuild();
  EXPECT_EQ(s->seasonIndex, 2);
  EXPECT_EQ(s->playButton()->text(), "S3 | Return");
  keys({Qt::Key_Up, Qt::Key_Return});
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->season, 2);
  EXPECT_EQ(player()->episode, 0);
  window->nav->pop();
  keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
  EXPECT_EQ(window->topName(), "Login");
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SerieFlagsTest,
    ::testing::Values(FlagCase{"classic", SerieFlags::classic(), 1, false},
                      FlagCase{"korvane", SerieFlags::korvane(named("SkinSerie"), named("SkinMovie")), 1, true},
                      FlagCase{"select_on_ok", SerieFlags::selectOnOk(named("SkinSerie"), named("SkinMovie")), 0, true},
                      FlagCase{"brisolt", Brisolt::serieFlags(), 0, true, "Brisolt::Serie",
                               "Brisolt::MovieDetailScreen"},
                      FlagCase{"ostrel", Ostrel::serieFlags(), 0, true, "Ostrel::Serie", "Ostrel::MovieDetailsScreen"},
                      FlagCase{"halvex", Halvex::serieFlags(), 0, true, "Halvex::Serie",
                               "Halvex::HalvexMovieDetailsScreen"},
                      FlagCase{"quorrin", Quorrin::serieFlags(), 0, true, "Quorrin::Serie",
                               "Quorrin::MovieDetailsScreen"}),
    [](const auto& info) { return std::string(info.param.name); });

// Up and Down start the row they land on at its first card, also Down on the last row:
// the episode row plays its first episode after it, the related row shows its first tile.
TEST_F(SeriePage, UpAndDownStartTheRowAtItsFirstCard) {
  QList<Poster> related;
  for (int i = 0; i < 6; ++i) related << poster(60 + i, QStringLiteral("Rel %1").arg(i), QStringLiteral("serie"));
  auto* s = open({season(1, "S1", {episode(11, "One", {mp4(11)}), episode(12, "Two", {mp4(12)}),
                                   episode(13, "Three", {mp4(13)})})},
                 Ostrel::serieFlags(), related);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down});
  s->flushBuild();
  EXPECT_TRUE(s->episodeRow()->marked(0));
  EXPECT_FALSE(s->episodeRow()->marked(2));
  press(Qt::Key_Return);
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->episode, 0);
  window->nav->pop();

  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
  s->flushBuild();
  ASSERT_TRUE(s->relatedRow()->tileAt(3) && s->relatedRow()->tileAt(3)->focused());
  ASSERT_TRUE(s->relatedScrollController->lastRequest());
  EXPECT_EQ(s->relatedScrollController->lastRequest()->index, 3);
  console.clear();
  press(Qt::Key_Down);
  s->flushBuild();
  EXPECT_TRUE(console.lines().contains("play sound"));
  EXPECT_EQ(s->focusedRow, 4);
  EXPECT_TRUE(s->relatedRow()->tileAt(0)->focused());
  EXPECT_FALSE(s->relatedRow()->tileAt(3)->focused());
  EXPECT_EQ(s->relatedScrollController->lastRequest()->index, 0);
}

// A poster without year, classification or duration: Brisolt, Halvex and Quorrin write "null"
// in their places.
TEST_F(SeriePage, BrisoltFactsOfAnAbsentValueReadNull) {
  for (const SerieFlags& f : {Brisolt::serieFlags(), Halvex::serieFlags(), Quorrin::serieFlags()}) {
    auto* s = open(threeSeasons(), f);
    EXPECT_EQ(s->header()->meta()->text(), QStringLiteral("null • null • null  • Drama"));
    window->nav->pop();
  }
  auto* s = open(threeSeasons());
  EXPECT_EQ(s->header()->meta()->text(), QStringLiteral("- • - • -  • Drama"));
}

TEST_F(SeriePage, TheColumnResetsWhenSeasonsArriveOnlyWhereTheFlagSaysSo) {
  for (const bool reset : {false, true}) {
    SerieFlags f = reset ? SerieFlags::korvane(named("S"), named("M")) : SerieFlags::classic();
    server->failPath(content("/season/by/serie/40/"), {fixture::FailKind::SlowBody, 200, 600});
    setSeasons(40, threeSeasons());
    setCast(40, {actor(1, "A"), actor(2, "B"), actor(3, "C")});
    setRelated("5", {});
    auto screen = vireo::make<FlaggedSerie>(f, show());
    auto* s = push<SerieState>(screen);
    ASSERT_TRUE(testenv::waitUntil([&] { return !s->castLoading && s->focusNode->hasFocus(); }));
    keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right});
    ASSERT_EQ(s->focusedRow, 3);
    ASSERT_EQ(s->focusedColumn, 2);
    ASSERT_TRUE(testenv::waitUntil([&] { return !s->seasonsLoading; }));
    EXPECT_EQ(s->focusedColumn, reset ? 0 : 2);
    server->clearFailures();
    window->nav->pop();
  }
}

TEST_F(SeriePage, OnePlayerPerPressUntilItCloses) {
  auto* s = open(threeSeasons());
  keys({Qt::Key_Down, Qt::Key_Down});
  press(Qt::Key_Return);
  press(Qt::Key_Return);
  for (int i = 0; i < 4; ++i) press(Qt::Key_Return, true);
  ASSERT_TRUE(player());
  EXPECT_EQ(window->nav->depth(), 3);
  EXPECT_TRUE(s->playBusy());
  // A tap's delayed play while the player is up.
  s->tapEpisode(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->episodeIndex == 1; }, 2000));
  EXPECT_EQ(window->nav->depth(), 3);
  window->nav->pop();
  EXPECT_FALSE(s->playBusy());
  press(Qt::Key_Return);
  EXPECT_TRUE(player());
}

TEST_F(SeriePage, EpisodesWithoutSourcesOrWithABrowserSourceSayWhere) {
  auto* s = open({season(1, "S1", {episode(1, "None", {}), episode(2, "Web", {source("embed", "https://e.example.com/2")})})});
  EXPECT_EQ(s->playButton()->text(), "S1 | None");
  press(Qt::Key_Return);
  EXPECT_TRUE(console.lines().contains("No sources available for this episode."));
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_TRUE(console.lines().contains("No sources available"));
  keys({Qt::Key_Right, Qt::Key_Return});
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://e.example.com/2")});
  EXPECT_FALSE(player());
}

TEST_F(SeriePage, FailedLoadsShowTheEmptyForms) {
  for (const std::string path : {"/season/by/serie/40/", "/role/by/poster/40/", "/movie/random/5/"})
    server->failPath(content(path), {fixture::FailKind::BadBody});
  auto* s = push<SerieState>(vireo::make<Serie>(kColor, show()));
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->seasonsLoading && !s->castLoading && !s->relatedLoading; }));
  s->flushBuild();
  EXPECT_EQ(s->seasonTitle()->text(), "No Seasons Available");
  EXPECT_TRUE(s->seasonTitle()->isVisible());
  EXPECT_FALSE(s->seasonPlaceholder()->isVisible());
  EXPECT_TRUE(s->castList.isEmpty());
  EXPECT_FALSE(s->relatedPlaceholder()->isVisible());
}

TEST_F(SeriePage, TheTitleShowsItsBrackets) {
  auto* s = open({});
  EXPECT_EQ(s->header()->title()->textFormat(), Qt::PlainText);
  EXPECT_EQ(s->header()->title()->text(), "<b>x</b>");
}

TEST_F(SeriePage, ATapOnAnEpisodeMarksItAndPlaysItLater) {
  auto* s = open(threeSeasons());
  vireo::FakeClock clock;
  s->tapEpisode(1);
  s->flushBuild();
  EXPECT_TRUE(s->episodeRow()->marked(1));
  EXPECT_FALSE(player());
  clock.advance(250);
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->episode, 1);
}

}  // namespace

namespace {

TEST_F(SeriePage, KeysWithoutDpadOrOkDataChangeNothing) {
  auto* s = open(threeSeasons());
  keys({Qt::Key_Down, Qt::Key_Right});
  s->flushBuild();
  const int builds = s->buildCount();
  for (int k : {Qt::Key_A, Qt::Key_Execute, Qt::Key_Space, Qt::Key_Tab}) press(k);
  s->flushBuild();
  EXPECT_EQ(s->focusedRow, 1);
  EXPECT_EQ(s->focusedColumn, 1);
  EXPECT_EQ(s->seasonIndex, 0);
  EXPECT_EQ(s->buildCount(), builds);
  EXPECT_EQ(top(), s);
}

}  // namespace
