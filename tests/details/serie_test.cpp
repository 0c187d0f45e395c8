// The series page under each variant's flags: the header button, season and episode
// choice, what plays with which indices, the guard, empty and failed loads, Back; the
// header's ratings and each skin's looks; taps that act a moment later.
#include <QBuffer>
#include <QLabel>

#include <vireo/timers.h>

#include <vireo/star_bar.h>
#include <vireo/traversal.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "Quorrin/Screens/skin.h"
#include "details_env.h"
#include "paint_watch.h"
#include "Ostrel/Screens/skin.h"
#include "skin/rating_text.h"
#include "skin/style.h"
#include "Classic/Screens/home.h"
#include "details/cast_widget.h"
#include "details/detail_parts.h"
#include "details/movie.h"
#include "details/movies_widget.h"
#include "player/video_player.h"
#include "details/serie.h"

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

// The page's rows follow the focus row: the season chips keep the page at its top, a row
// below them comes up (as far as the rows reach), Up brings the page back; the rows sit
// where the page's scroll controller says.
TEST_F(SeriePage, TheRowsScrollWithTheFocusRow) {
  auto* s = open({season(1, "S1", {episode(11, "One", {mp4(11)})})});
  QWidget* episodeBand = s->episodeRow()->parentWidget();
  auto settled = [&] { return testenv::waitUntil([&] { return !s->scrollControllerY->isRunning(); }); };
  auto bandTop = [&] { return episodeBand->mapTo(s->rows(), QPoint(0, 0)).y(); };
  press(Qt::Key_Down);
  ASSERT_EQ(s->focusedRow, 1);
  EXPECT_EQ(s->scrollControllerY->target(), 0.0);
  press(Qt::Key_Down);
  ASSERT_EQ(s->focusedRow, 2);
  const double down = s->scrollControllerY->target();
  EXPECT_GT(down, 0.0);
  EXPECT_LE(down, episodeBand->y());
  ASSERT_TRUE(settled());
  EXPECT_EQ(bandTop(), episodeBand->y() - qRound(down));
  press(Qt::Key_Up);
  EXPECT_EQ(s->scrollControllerY->target(), 0.0);
  ASSERT_TRUE(settled());
  EXPECT_EQ(bandTop(), episodeBand->y());
}

// The page's column scrolls under the wheel wherever the pointer lies, over a row of cards
// too, as far as its last row and back to its top; the focus stays where it was.
TEST_F(SeriePage, TheWheelScrollsTheRowsFromAnywhereOnThem) {
  auto* s = open(threeSeasons());
  detail::DetailRows* rows = s->rows();
  const double end = rows->maxOffset();
  ASSERT_GT(end, 240) << "the page fits: nothing to scroll";
  auto turnDown = [&](QWidget* over, int notches) {
    testenv::wheelThroughWindow(over, over->rect().center(), QPoint(0, -120 * notches));
  };
  turnDown(s->episodeRow(), 2);
  EXPECT_EQ(s->scrollControllerY->value(), 240);
  turnDown(rows, 50);
  EXPECT_EQ(s->scrollControllerY->value(), end);
  turnDown(rows, 1);
  EXPECT_EQ(s->scrollControllerY->value(), end) << "past the last row";
  turnDown(rows, -50);
  EXPECT_EQ(s->scrollControllerY->value(), 0.0);
  EXPECT_EQ(s->focusedRow, 0);
  EXPECT_EQ(s->focusedColumn, 0);
}

// A focus move in the season chips repaints the chips it changes, not the episode cards or
// the cast below them.
TEST_F(SeriePage, AKeyRepaintsOnlyTheRowItChanges) {
  auto* s = open(threeSeasons());
  press(Qt::Key_Down);
  ASSERT_EQ(s->focusedRow, 1);
  auto settle = [&] { return testenv::waitForQuiet(s->window()); };
  ASSERT_TRUE(settle());
  QWidget* firstChip = s->seasonRow()->chipAt(0);
  QWidget* secondChip = s->seasonRow()->chipAt(1);
  ASSERT_TRUE(firstChip && secondChip && s->episodeRow()->cardAt(0) && s->castRow()->cardAt(0));

  testenv::PaintWatch watch(s->window());
  press(Qt::Key_Right);
  ASSERT_EQ(s->focusedColumn, 1);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(watch.paintedInside(firstChip));
  EXPECT_TRUE(watch.paintedInside(secondChip));
  for (const QWidget* row : {static_cast<QWidget*>(s->episodeRow()), static_cast<QWidget*>(s->castRow())})
    EXPECT_FALSE(watch.paintedInside(row)) << "repainted: " << qPrintable(row->objectName());
}

// A card's picture that comes after the page settled repaints that card alone; an episode
// card does not draw its texts again.
struct LateCard {
  const char* name;
  bool cast;  // the first cast card, else the first episode card
};
class LatePicture : public SeriePage, public ::testing::WithParamInterface<LateCard> {};

TEST_P(LatePicture, RepaintsItsCardAloneAndNotItsTexts) {
  const bool cast = GetParam().cast;
  const std::string path = "/pictures/late.png";
  QImage picture(320, 180, QImage::Format_RGB32);
  picture.fill(QColor(200, 120, 40));
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
  server->setAnswer(path, 200, png.toStdString(), "image/png");
  // Held back until the page is at rest.
  fixture::Failure slow;
  slow.kind = fixture::FailKind::SlowBody;
  slow.slowMs = 4000;
  server->failPath(path, slow);
  const QString url = QString::fromStdString(server->httpBase() + path);

  Episode first = episode(11, "One", {mp4(11)});
  Actor lead = actor(1, "A");
  (cast ? lead.image : first.image) = url;
  setSeasons(40, {season(1, "S1", {first, episode(12, "Two", {mp4(12)})})});
  setCast(40, {lead, actor(2, "B")});
  setRelated("5", {poster(50, "Rel", "serie")});
  auto* s = push<SerieState>(vireo::make<FlaggedSerie>(Halvex::serieFlags(), show()));
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return !s->seasonsLoading && !s->castLoading && !s->relatedLoading && s->focusNode->hasFocus(); }));
  // The card's row in view: its picture is asked for once the card is painted.
  for (int i = 0; i < (cast ? 3 : 2); ++i) press(Qt::Key_Down);
  ASSERT_TRUE(testenv::waitUntil([&] { return server->countRequests("GET", path) == 1; }));
  {
    testenv::PaintWatch settled(s->window());
    int still = 0;
    ASSERT_TRUE(testenv::waitUntil([&] {
      still = settled.widgets.isEmpty() && vireo::AnimatedValue::runningCount() == 0 ? still + 1 : 0;
      settled.widgets.clear();
      return still >= 10;
    }));
  }
  QWidget* card = cast ? static_cast<QWidget*>(s->castRow()->cardAt(0)) : s->episodeRow()->cardAt(0);
  ASSERT_TRUE(card);
  const int textsBefore = s->episodeRow()->textDrawsAt(0);
  if (!cast) {
    ASSERT_GE(textsBefore, 1);
  }

  testenv::PaintWatch watch(s->window());
  ASSERT_TRUE(testenv::waitForQuiet(s->window()));
  ASSERT_TRUE(watch.paintedInside(card)) << "the picture never showed";
  const QRect cardArea(card->mapTo(s->window(), QPoint()), card->size());
  EXPECT_TRUE((watch.exactly - cardArea).isEmpty()) << "painted outside the card: " << watch.exactly.boundingRect().x()
                                                    << "," << watch.exactly.boundingRect().y() << " "
                                                    << watch.exactly.boundingRect().width() << "x"
                                                    << watch.exactly.boundingRect().height();
  if (!cast) {
    EXPECT_EQ(s->episodeRow()->textDrawsAt(0), textsBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, LatePicture, ::testing::Values(LateCard{"cast", true}, LateCard{"episode", false}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  // A tap's delayed play while the player is up: the covered page drops it, and the play
  // itself would open nothing more.
  {
    vireo::FakeClock clock;
    s->tapEpisode(1);
    clock.advance(300);
  }
  EXPECT_EQ(s->episodeIndex, 0);
  s->_goToPlayerEpisode();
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
  for (int k : {Qt::Key_A, Qt::Key_Execute, Qt::Key_Space}) press(k);
  s->flushBuild();
  EXPECT_EQ(s->focusedRow, 1);
  EXPECT_EQ(s->focusedColumn, 1);
  EXPECT_EQ(s->seasonIndex, 0);
  EXPECT_EQ(s->buildCount(), builds);
  EXPECT_EQ(top(), s);
}

// The season chips and episode cards are stops of the toolkit's own traversal: an item that
// Tab or Shift+Tab gives the focus marks itself and selects its season or episode in one
// rebuild, on every variant. Focus given back to it when a page closes changes nothing.
TEST_F(SeriePage, AnItemThatTabFocusesSelectsIt) {
  // Tab visits the chips first, so the cards are those of the last season.
  const QList<Season> cardSeasons = {
      season(1, "S1", {episode(11, "Pilot", {mp4(11)})}),
      season(2, "S2", {episode(21, "One", {mp4(21)}), episode(22, "Two", {mp4(22)}), episode(23, "Three", {mp4(23)})})};
  const SerieFlags skinFlags = SerieFlags::selectOnOk(named("SkinSerie"), named("SkinMovie"));
  struct Case {
    const char* name;
    SerieFlags flags;
    bool cards;
  };
  for (const Case& c : {Case{"classic chips", SerieFlags::classic(), false}, Case{"Brisolt chips", skinFlags, false},
                        Case{"classic cards", SerieFlags::classic(), true}, Case{"Brisolt cards", skinFlags, true}}) {
    SCOPED_TRACE(c.name);
    auto* s = open(c.cards ? cardSeasons : threeSeasons(), c.flags);
    const int row = c.cards ? 2 : 1;
    auto item = [&](int i) { return c.cards ? s->episodeRow()->cardAt(i) : s->seasonRow()->chipAt(i); };
    auto marked = [&](int i) { return c.cards ? s->episodeRow()->marked(i) : s->seasonRow()->marked(i); };
    auto selected = [&] { return c.cards ? s->episodeIndex.value_or(-1) : s->seasonIndex; };
    for (int tabs = 0; !item(2) || vireo::currentFocusWidget(s) != item(2); ++tabs) {
      ASSERT_LT(tabs, 5);
      const int builds = s->buildCount();
      press(Qt::Key_Tab);
      s->flushBuild();
      QWidget* now = vireo::currentFocusWidget(s);
      ASSERT_TRUE(s->seasonRow()->isAncestorOf(now) || s->episodeRow()->isAncestorOf(now))
          << "Tab stops at the chips and cards";
      EXPECT_EQ(s->buildCount(), builds + 1);
    }
    EXPECT_EQ(s->focusedRow, row);
    EXPECT_EQ(s->focusedColumn, 2);
    EXPECT_EQ(selected(), 2);
    EXPECT_TRUE(marked(2));
    if (c.cards) {
      EXPECT_EQ(s->seasonIndex, 1);
    } else {
      ASSERT_EQ(s->episodeRow()->episodes().size(), 1);
      EXPECT_EQ(s->episodeRow()->episodes().first().title.value_or(QString()), "Return");
    }
    const int builds = s->buildCount();
    testenv::pressKey(&window->view, Qt::Key_Backtab, Qt::ShiftModifier);
    s->flushBuild();
    EXPECT_EQ(s->buildCount(), builds + 1);
    EXPECT_EQ(vireo::currentFocusWidget(s), item(1));
    EXPECT_EQ(s->focusedRow, row);
    EXPECT_EQ(s->focusedColumn, 1);
    EXPECT_EQ(selected(), 1);
    if (!c.cards) {
      EXPECT_TRUE(s->episodeRow()->episodes().isEmpty());
    }
    // The page's keys still work from a focused item.
    press(Qt::Key_Left);
    EXPECT_EQ(s->focusedColumn, 0);
    // An actor's page closes over the focused item: the focus stays where the keys left it.
    for (int downs = 0; s->focusedRow < 3 && downs < 2; ++downs) press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "ActorDetail"; }));
    const int chosen = selected();
    window->nav->pop();
    s->flushBuild();
    EXPECT_EQ(top(), s);
    EXPECT_EQ(s->focusedRow, 3);
    EXPECT_EQ(s->focusedColumn, 0);
    EXPECT_EQ(selected(), chosen);
    window->nav->pop();
  }
}

// A focused card that a season change takes away leaves the page's focus where the keys put
// it: the focus it had goes to no other chip or card.
TEST_F(SeriePage, AFocusedCardTakenAwayMovesNothing) {
  auto* s = open(threeSeasons());
  testenv::pressKey(&window->view, Qt::Key_Backtab, Qt::ShiftModifier);
  s->flushBuild();
  ASSERT_EQ(vireo::currentFocusWidget(s), s->episodeRow()->cardAt(1));
  keys({Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});  // the third season: one card
  s->flushBuild();
  EXPECT_EQ(s->focusedRow, 1);
  EXPECT_EQ(s->focusedColumn, 2);
  EXPECT_EQ(s->seasonIndex, 2);
  EXPECT_EQ(s->episodeRow()->episodes().size(), 1);
  press(Qt::Key_Down);
  EXPECT_EQ(s->focusedRow, 2);
}

// Seasons of 5, 6 and 4 episodes, as the demo's "The Ninth Precinct" has: on a 1280 wide
// page the second season's row overflows and the third's fits.
QList<Season> precinctSeasons() {
  QList<Season> out;
  const int lengths[] = {5, 6, 4};
  for (int s = 0; s < 3; ++s) {
    QList<Episode> episodes;
    for (int e = 0; e < lengths[s]; ++e) {
      const int id = (s + 1) * 100 + e + 1;
      episodes << episode(id, QStringLiteral("S%1 E%2").arg(s + 1).arg(e + 1), {mp4(id)});
    }
    out << season(s + 1, QStringLiteral("Season %1").arg(s + 1), episodes);
  }
  return out;
}

// What the user sees of a row of cards that holds `count` cards: it stands within them,
// its first card whole at its start, and no blank space after its last card unless the
// whole row fits.
::testing::AssertionResult showsItsFirstCard(const vireo::ItemList* list, int count) {
  if (list->itemCount() != count) return ::testing::AssertionFailure() << "the row holds " << list->itemCount();
  if (list->offset() < 0 || list->offset() > list->maxOffset())
    return ::testing::AssertionFailure() << "the row stands at " << list->offset() << ", past [0, "
                                         << list->maxOffset() << "]";
  const QWidget* first = list->itemWidget(0);
  const QWidget* last = list->itemWidget(count - 1);
  if (!first || !first->isVisible() || !last || !last->isVisible())
    return ::testing::AssertionFailure() << "the first or the last card is not shown";
  if (first->geometry().left() < 0)
    return ::testing::AssertionFailure() << "the first card is cut at the left edge, at x " << first->geometry().left();
  const int lastRight = last->geometry().x() + last->width();
  const bool fits = list->contentExtent() <= list->viewExtent();
  if (!fits && lastRight < list->width())
    return ::testing::AssertionFailure() << "blank space after the last card, from x " << lastRight << " to "
                                         << list->width();
  if (fits && (list->offset() != 0 || lastRight > list->width()))
    return ::testing::AssertionFailure() << "a row that fits is not whole: it stands at " << list->offset();
  return ::testing::AssertionSuccess();
}

// The episode row moved to a season's last card, then another season chosen by a tap on its
// chip or by Up and OK on it: a shorter season's row shows its cards from the first, a
// longer one's stays where the user left it.
TEST_F(SeriePage, AnotherSeasonsEpisodeRowShowsItsCards) {
  struct Case {
    const char* name;
    int from;  // the season whose last card the row is moved to
    int to;
    bool tap;  // a tap on the new season's chip, else Up, Right to it and OK
  };
  const QList<Season> seasons = precinctSeasons();
  for (const Case& c : {Case{"shorter, by a tap", 1, 2, true}, Case{"shorter, by keys", 1, 2, false},
                        Case{"longer, by keys", 0, 1, false}}) {
    SCOPED_TRACE(c.name);
    auto* s = open(seasons);
    vireo::ItemList* list = s->episodeScrollController->list();
    ASSERT_TRUE(list);
    auto settled = [&] {
      return testenv::waitUntil([&] { return !list->isScrolling() && !s->scrollControllerY->isRunning(); });
    };
    press(Qt::Key_Down);
    for (int i = 0; i < c.from; ++i) press(Qt::Key_Right);
    press(Qt::Key_Return);
    s->flushBuild();
    press(Qt::Key_Down);
    for (int i = 1; i < seasons.at(c.from).episodes.size(); ++i) press(Qt::Key_Right);
    s->flushBuild();
    ASSERT_EQ(s->seasonIndex, c.from);
    ASSERT_TRUE(settled());
    const double before = list->offset();
    ASSERT_GT(list->maxOffset(), 0.0) << "the row fits: nothing to scroll";
    ASSERT_EQ(before, list->maxOffset()) << "the row did not reach its last card";

    if (c.tap) {
      QWidget* chip = s->seasonRow()->chipAt(c.to);
      ASSERT_TRUE(chip);
      const QPoint at = chip->rect().center();
      QWidget* hit = window->view.childAt(chip->mapTo(&window->view, at));
      ASSERT_TRUE(hit == chip || chip->isAncestorOf(hit)) << "the chip lies under something else";
      vireo::FakeClock clock;
      testenv::tapThroughWindow(chip, at);
      clock.advance(250);
    } else {
      press(Qt::Key_Up);
      for (int i = 0; i < c.to; ++i) press(Qt::Key_Right);
      press(Qt::Key_Return);
    }
    s->flushBuild();
    ASSERT_EQ(s->seasonIndex, c.to);
    ASSERT_TRUE(settled());
    const int count = static_cast<int>(seasons.at(c.to).episodes.size());
    if (count < seasons.at(c.from).episodes.size()) {
      EXPECT_TRUE(showsItsFirstCard(list, count));
    } else {
      EXPECT_EQ(list->itemCount(), count);
      EXPECT_EQ(list->offset(), before);
    }
    window->nav->pop();
  }
}

}  // namespace

// ---- the header on every skin's series page (and the two movie pages that share it)

namespace {

using PageMaker = std::function<std::shared_ptr<const vireo::Screen>(QColor, const Poster&)>;

struct Page {
  const char* name;
  PageMaker make;
};

const std::vector<Page>& headerPages() {
  static const std::vector<Page> pages{
      {"classic series", [](QColor c, const Poster& p) { return vireo::make<Serie>(c, p); }},
      {"Korvane series", [](QColor c, const Poster& p) { return vireo::make<Korvane::Serie>(c, p); }},
      {"Brisolt series", [](QColor c, const Poster& p) { return vireo::make<Brisolt::Serie>(c, p); }},
      {"Halvex series", [](QColor c, const Poster& p) { return vireo::make<Halvex::Serie>(c, p); }},
      {"Quorrin series", [](QColor c, const Poster& p) { return vireo::make<Quorrin::Serie>(c, p); }},
      {"Ostrel series", [](QColor c, const Poster& p) { return vireo::make<Ostrel::Serie>(c, p); }},
      {"classic movie", [](QColor c, const Poster& p) { return vireo::make<Movie>(c, p); }},
      {"Korvane second movie", [](QColor c, const Poster& p) { return vireo::make<Korvane::Movie>(c, p); }},
  };
  return pages;
}

detail::DetailHeader* headerOf(vireo::State* s) {
  if (auto* serie = qobject_cast<SerieState*>(s)) return serie->header();
  if (auto* movie = qobject_cast<MovieState*>(s)) return movie->header();
  return nullptr;
}

// Ratings print as decimals with at least one digit after the point, never rounded; an
// empty description is an empty line.
TEST_F(SeriePage, HeaderRatingsAndAnEmptyDescriptionOnEveryPage) {
  const struct {
    double rating, imdb;
    QString ratingText, imdbText;
  } ratings[] = {{4, 7, "4.0/5", " •  7.0 / 10 "},
                 {4.125, 7.125, "4.125/5", " •  7.125 / 10 "},
                 {0, 10, "0.0/5", " •  10.0 / 10 "}};
  setSeasons(40, {});
  setCast(40, {});
  setRelated("5", {});
  for (const Page& page : headerPages()) {
    for (const auto& r : ratings) {
      SCOPED_TRACE(std::string(page.name) + " at " + r.ratingText.toStdString());
      Poster p = show();
      p.rating = r.rating;
      p.imdb = r.imdb;
      p.description.clear();
      window->nav->push(page.make(kColor, p));
      vireo::State* s = top();
      s->flushBuild();
      detail::DetailHeader* h = headerOf(s);
      ASSERT_TRUE(h);
      EXPECT_EQ(h->rating()->text(), r.ratingText);
      EXPECT_EQ(h->imdb()->text(), r.imdbText);
      EXPECT_EQ(h->description()->text(), QString());
      EXPECT_TRUE(h->description()->isVisible());
      const int line = QFontMetrics(h->description()->font()).lineSpacing();
      EXPECT_TRUE(testenv::waitUntil([&] { return h->description()->height() >= line; }, 2000))
          << h->description()->height() << " < " << line;
      window->nav->pop();
    }
  }
}

TEST(RatingText, ShortestDecimalWithAPoint) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{4, "4.0"},       {4.125, "4.125"}, {3.75, "3.75"}, {0, "0.0"},          {10, "10.0"},
               {7.123456, "7.123456"}, {0.1 + 0.2, "0.30000000000000004"}, {1e-7, "0.0000001"}, {1234567, "1234567.0"}};
  for (const auto& c : cases) EXPECT_EQ(skin::ratingText(c.value), c.text) << c.value;
}

// ---- each skin's looks of the series page

struct LookCase {
  const char* name;
  std::function<SerieFlags()> flags;
  int chipHeight;
  bool chipRestBorder;  // a chip without the focus has a border of its own
  QSize card;
  int focusBorder;
  qreal stars;
  int buttonRestWhite;
  int rowTitlePx;
  int rowTitleRestWhite;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
class SerieLooks : public SeriePage, public ::testing::WithParamInterface<LookCase> {};

// A widget's own painting over black.
QImage overBlack(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32);
  img.fill(Qt::black);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// The box of pixels brighter than black.
QRect litBox(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb px = img.pixel(x, y);
      if (std::max({qRed(px), qGreen(px), qBlue(px)}) > 4) box |= QRect(x, y, 1, 1);
    }
  return box;
}

TEST_P(SerieLooks, ChipsCardsHeaderAndRowTitlesAsTheSkinDrawsThem) {
  const LookCase& c = GetParam();
  auto* s = open(threeSeasons(), c.flags());
  QWidget* chip = s->seasonRow()->chipAt(1);  // neither focused nor selected
  ASSERT_TRUE(chip);
  const QImage chipImage = overBlack(chip);
  const QRect chipBox = litBox(chipImage);
  EXPECT_EQ(chipBox.height(), c.chipHeight);
  // Across the chip's middle: its edge stands out from its fill only where it has a border.
  const int mid = chipBox.center().y();
  const int edge = qRed(chipImage.pixel(chipBox.left() + 1, mid));
  const int fill = qRed(chipImage.pixel(chipBox.left() + 5, mid));
  if (c.chipRestBorder) EXPECT_GT(edge, fill + 30) << edge << " / " << fill;
  else EXPECT_LE(edge, fill + 5) << edge << " / " << fill;

  QWidget* card = s->episodeRow()->cardAt(1);
  ASSERT_TRUE(card);
  EXPECT_EQ(litBox(overBlack(card)).size(), c.card);
  // The focused card's border: purple for `focusBorder` pixels from its edge, then the picture.
  keys({Qt::Key_Down, Qt::Key_Down});
  s->flushBuild();
  QWidget* focused = s->episodeRow()->cardAt(0);
  const QPoint at = focused->rect().center();
  const int left = (focused->width() - c.card.width()) / 2;
  auto purple = [&](int x) {
    const QRgb px = overBlack(focused).pixel(x, at.y());
    return qBlue(px) > 120 && qRed(px) > 100 && qGreen(px) < 90;
  };
  ASSERT_TRUE(testenv::waitUntil([&] { return purple(left + c.focusBorder - 1); }, 2000));
  EXPECT_FALSE(purple(left + c.focusBorder));

  EXPECT_EQ(s->header()->stars()->starBox(0).width(), c.stars);
  EXPECT_EQ(s->trailerButton()->unfocusedWhite(), c.buttonRestWhite);
  EXPECT_FALSE(s->trailerButton()->focusedLook());
  // Row titles: white on the focused row, dimmed elsewhere.
  EXPECT_EQ(s->castTitle()->textFont().pixelSize(), c.rowTitlePx);
  EXPECT_EQ(s->castTitle()->color(), skin::white(c.rowTitleRestWhite));
  keys({Qt::Key_Down});
  s->flushBuild();
  EXPECT_EQ(s->castTitle()->color(), QColor(Qt::white));
}

// Brisolt's values hold for Halvex and Quorrin; Ostrel's chips are 40 high. Korvane's and the
// classic page's descriptions give none of these, so they keep the shared page's own.
INSTANTIATE_TEST_SUITE_P(
    Skins, SerieLooks,
    ::testing::Values(LookCase{"classic", SerieFlags::classic, 40, false, {264, 164}, 3, 18, 25, 13, 60},
                      LookCase{"korvane", Korvane::serieFlags, 40, false, {264, 164}, 3, 18, 25, 13, 60},
                      LookCase{"brisolt", Brisolt::serieFlags, 35, true, {250, 150}, 2, 15, 30, 17, 70},
                      LookCase{"halvex", Halvex::serieFlags, 35, true, {250, 150}, 2, 15, 30, 17, 70},
                      LookCase{"quorrin", Quorrin::serieFlags, 35, true, {250, 150}, 2, 15, 30, 17, 70},
                      LookCase{"ostrel", Ostrel::serieFlags, 40, false, {250, 150}, 2, 15, 30, 17, 70}),
    [](const auto& info) { return std::string(info.param.name); });

// A chip is as wide as its name: a long one with a subtitle, or in another script, is whole.
TEST_F(SeriePage, SeasonChipsAreAsWideAsTheirNames) {
  const QList<QString> names{"S1", "Season 2: The Long Way Home (Director's Cut)", "第三季 — 帰郷"};
  QList<Season> seasons;
  for (int i = 0; i < names.size(); ++i) seasons << season(i + 1, names.at(i), {});
  auto* s = open(seasons, Brisolt::serieFlags());
  const QFontMetricsF fm(s->seasonRow()->chipFont());
  int previousRight = -1;
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names.at(i).toStdString());
    QWidget* chip = s->seasonRow()->chipAt(i);
    ASSERT_TRUE(chip);
    const QRect box = litBox(overBlack(chip));
    EXPECT_GE(box.width(), fm.horizontalAdvance(names.at(i)));
    EXPECT_LE(box.width(), fm.horizontalAdvance(names.at(i)) + 60);
    // Side by side, none over the next.
    EXPECT_GT(chip->geometry().left(), previousRight);
    previousRight = chip->geometry().right();
  }
}

// ---- taps that act a moment later

struct LateTapCase {
  const char* name;
  std::function<void(SerieState*)> tap;
  int delayMs;
  std::vector<int> keysMeanwhile;  // OK at their end opens a page at once
  QString opened;                  // the page that key opened, still on top afterwards
};
void PrintTo(const LateTapCase& c, std::ostream* os) { *os << c.name; }
class LateTaps : public SeriePage, public ::testing::WithParamInterface<LateTapCase> {};

// A tap's action comes 100 to 250 ms later; a page opened meanwhile (here by OK) stays on top
// and the tap opens nothing over it, nor changes the page below.
TEST_P(LateTaps, DropWhatTheyWouldOpenOnceAnotherPageIsOnTop) {
  const LateTapCase& c = GetParam();
  for (const SerieFlags& flags : {Brisolt::serieFlags(), SerieFlags::classic()}) {
    auto* s = open(threeSeasons(), flags);
    const int depth = window->nav->depth();
    vireo::FakeClock clock;
    c.tap(s);
    for (int k : c.keysMeanwhile) press(k);
    press(Qt::Key_Return);
    ASSERT_EQ(window->topName(), c.opened);
    ASSERT_EQ(window->nav->depth(), depth + 1);
    vireo::State* opened = top();
    clock.advance(c.delayMs + 50);
    EXPECT_EQ(top(), opened);
    EXPECT_EQ(window->nav->depth(), depth + 1);
    EXPECT_EQ(s->seasonIndex, 0);
    window->nav->pop();
    window->nav->pop();
  }
}

INSTANTIATE_TEST_SUITE_P(
    SeriesPage, LateTaps,
    ::testing::Values(
        // OK right after the tap, at the card the tap focused: one actor page.
        LateTapCase{"cast", [](SerieState* s) { s->tapCast(1); }, 200, {}, "ActorDetail"},
        LateTapCase{"episode", [](SerieState* s) { s->tapEpisode(1); }, 250,
                    {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Right}, "Login"},
        LateTapCase{"season_chip", [](SerieState* s) { s->tapSeason(2); }, 200,
                    {Qt::Key_Up, Qt::Key_Right, Qt::Key_Right}, "Login"},
        LateTapCase{"related", [](SerieState* s) { s->relatedRow()->tapTile(0); }, 250,
                    {Qt::Key_Right, Qt::Key_Right}, "Login"}),
    [](const auto& info) { return std::string(info.param.name); });

// The movie pages' cast tap likewise.
TEST_F(SeriePage, AMoviePagesCastTapOpensOneActorPage) {
  setCast(40, {actor(1, "A"), actor(2, "B")});
  setRelated("5", {});
  for (const bool korvane : {false, true}) {
    auto screen = korvane ? vireo::make<Korvane::Movie>(kColor, show()) : vireo::make<Movie>(kColor, show());
    auto* s = push<MovieState>(screen);
    ASSERT_TRUE(testenv::waitUntil([&] { return !s->castLoading && s->focusNode->hasFocus(); }));
    const int depth = window->nav->depth();
    vireo::FakeClock clock;
    s->tapCast(1);
    press(Qt::Key_Return);
    ASSERT_EQ(window->topName(), "ActorDetail");
    clock.advance(250);
    EXPECT_EQ(window->nav->depth(), depth + 1);
    window->nav->pop();
    window->nav->pop();
  }
}

}  // namespace
