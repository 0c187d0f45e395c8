// The one play step: where the sources go, what the console says, and one player per play.
#include <QTest>

#include "details_env.h"
#include "player/play_rule.h"

namespace {

using namespace details;
using play_rule::Outcome;

// Stands in for the player: what it was opened with.
class FakePlayer : public vireo::Screen {
 public:
  explicit FakePlayer(QList<Source> s) : sources(std::move(s)) {}
  const QList<Source> sources;
  // A plain state makes no playerMounted() or playerDisposed() call of its own here, so after a
  // play through PlayPage the Busy answers come from that page's step.
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("FakePlayer"); }
};

// A page that plays through the step, as the detail pages do.
class PlayPage : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("PlayPage"); }
};
class PlayPageState : public vireo::State {
 public:
  // Held by the page's state, so the step remembers a running play for as long as the page is on
  // the stack.
  play_rule::PlayStep step;
  // The step picks the outcome from the sources and calls the lambda only to build a player,
  // handing it the list left after filtering. The text is the console line expected when the list
  // is empty.
  Outcome play(const QList<Source>& sources) {
    return step.play(
        navigator(), sources, [](QList<Source> l) { return vireo::make<FakePlayer>(std::move(l)); },
        {QStringLiteral("No sources available for this movie."), true});
  }
  // Frees the step once the player above is popped; without this call the page would keep
  // answering Busy.
  void onUncovered() override { step.uncovered(); }
};
// Defined down here because PlayPageState must be a complete type before it can be created.
vireo::State* PlayPage::createState() const { return new PlayPageState(); }

class PlayStep : public DetailsTest {
 protected:
  // The cast is unchecked and relies on the page just pushed being the top route.
  PlayPageState* page() {
    window->nav->push(vireo::make<PlayPage>());
    return static_cast<PlayPageState*>(window->nav->topState());
  }
  // Empty when the top screen is not a FakePlayer, but also if a player was opened with no
  // sources, so the table test checks the top screen's name as well.
  QStringList played() const {
    auto* s = window->nav->topRoute() ? dynamic_cast<const FakePlayer*>(window->nav->topRoute()->screen.get()) : nullptr;
    return s ? typesOf(s->sources) : QStringList();
  }
};

struct Case {
  const char* name;
  QList<Source> sources;
  Outcome outcome;
  QList<QUrl> opened;
  QStringList played;
  QString line;  // console line expected, empty: none of the step's lines
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Sources : public PlayStep, public ::testing::WithParamInterface<Case> {};

TEST_P(Sources, GoWhereTheFirstSourceSays) {
  const Case& c = GetParam();
  auto* p = page();
  EXPECT_EQ(p->play(c.sources), c.outcome);
  EXPECT_EQ(browser.opened, c.opened);
  EXPECT_EQ(played(), c.played);
  EXPECT_EQ(window->topName(), c.played.isEmpty() ? "PlayPage" : "FakePlayer");
  // Comparing the two booleans checks both ways: the line must be there in the no_sources case and
  // absent in every other.
  for (const QString& l : {QStringLiteral("No sources available for this movie.")})
    EXPECT_EQ(console.lines().contains(l), l == c.line) << l.toStdString();
  // The prefix keeps its trailing space, so the empty link, whose whole line is "Could not launch
  // ", counts as a refusal too.
  EXPECT_EQ(console.contains("Could not launch "), c.line.startsWith("Could not launch "));
  if (c.line.startsWith("Could not launch ")) {
    EXPECT_TRUE(console.lines().contains(c.line));
  }
}

// The first source decides the route. With mp4, youtube, embed, m3u8 the mp4 leads to the player,
// which gets mp4, embed and m3u8; with youtube or embed first, the link goes to the browser and no
// player opens.
INSTANTIATE_TEST_SUITE_P(
    Table, Sources,
    ::testing::Values(
        Case{"youtube_first",
             {source("youtube", "https://t.example.com/w?v=1"), source("mp4", "http://127.0.0.1:9/a.mp4")},
             Outcome::Browser,
             {QUrl("https://t.example.com/w?v=1")},
             {},
             {}},
        Case{"embed_first", {source("embed", "http://e.example.com/1")}, Outcome::Browser,
             {QUrl("http://e.example.com/1")}, {}, {}},
        Case{"youtube_later_left_out_embed_later_kept",
             {source("mp4", "http://127.0.0.1:9/a.mp4"), source("youtube", "https://y.example.com/v"),
              source("embed", "https://e.example.com/x"), source("m3u8", "http://127.0.0.1:9/b.m3u8")},
             Outcome::Player,
             {},
             {"mp4", "embed", "m3u8"},
             {}},
        Case{"no_sources", {}, Outcome::NoSources, {}, {}, "No sources available for this movie."},
        Case{"file_link_not_opened", {source("youtube", "file:///etc/passwd")}, Outcome::BrowserRefused, {}, {},
             "Could not launch file:///etc/passwd"},
        Case{"script_link_not_opened", {source("embed", "javascript:alert(1)")}, Outcome::BrowserRefused, {}, {},
             "Could not launch javascript:alert(1)"},
        Case{"empty_link_not_opened", {source("embed", "")}, Outcome::BrowserRefused, {}, {}, "Could not launch "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayStep, OnePlayerUntilThePageIsUncoveredAgain) {
  auto* p = page();
  const QList<Source> movie = {source("mp4", "http://127.0.0.1:9/a.mp4")};
  ASSERT_EQ(p->play(movie), Outcome::Player);
  EXPECT_TRUE(p->step.busy());
  // A delayed tap or a second key reaching the page while its player is up plays nothing.
  EXPECT_EQ(p->play(movie), Outcome::Busy);
  // A source meant for the browser is held back as well, so the busy check comes before the choice
  // of route.
  EXPECT_EQ(p->play({source("youtube", "https://t.example.com/1")}), Outcome::Busy);
  EXPECT_TRUE(browser.opened.isEmpty());
  // The route already there, the page and one player: a second player would make it 4.
  EXPECT_EQ(window->nav->depth(), 3);
  window->nav->pop();
  ASSERT_EQ(window->topName(), "PlayPage");
  EXPECT_FALSE(p->step.busy());
  EXPECT_EQ(p->play(movie), Outcome::Player);
  EXPECT_EQ(window->nav->depth(), 3);
}

TEST_F(PlayStep, APlayerOpenedElsewhereBlocksEveryPage) {
  auto* p = page();
  // Called without any page's step, so this mark is shared by all steps, and the fresh page
  // answers Busy though it has played nothing.
  play_rule::playerMounted();
  EXPECT_EQ(p->play({source("mp4", "http://127.0.0.1:9/a.mp4")}), Outcome::Busy);
  // Must pair with playerMounted(): the mark lives outside the page and could otherwise block
  // plays in later tests.
  play_rule::playerDisposed();
  EXPECT_EQ(p->play({source("mp4", "http://127.0.0.1:9/a.mp4")}), Outcome::Player);
}

// The same Enter event is asked about twice with only isRepeat changed, so the refusal can come
// from nothing else.
TEST(PlayKeys, AutoRepeatNeverPlays) {
  vireo::KeyEvent k;
  k.key = vireo::LogicalKey::Enter;
  EXPECT_TRUE(play_rule::keyMayPlay(k));
  k.isRepeat = true;
  EXPECT_FALSE(play_rule::keyMayPlay(k));
}

}  // namespace
