// The Halvex movie page: its own key table (the flag that "Watch Movie" holds the focus,
// Enter, keypad Enter and Select playing only while it is set, Escape closing), held keys,
// the meta line, the description rule and the inert round buttons.
#include <QTest>

#include "Halvex/Screens/movies_detail.h"
#include "details_env.h"
#include "player/video_player.h"
#include <vireo/label.h>

namespace details {
namespace {

using Halvex::HalvexMovieDetailsScreen;
using Halvex::MovieDetailsScreenState;

class HalvexMoviePage : public DetailsTest {
 protected:
  MovieDetailsScreenState* open(const Poster& p) {
    return push<MovieDetailsScreenState>(vireo::make<HalvexMovieDetailsScreen>(p));
  }
  Poster film(QList<Source> sources = {source("mp4", "http://127.0.0.1:9/a.mp4")}) {
    Poster p = poster(7, "The Lantern Keeper", "movie", std::move(sources));
    p.rating = 7.5;
    p.duration = "1h 52m";
    p.year = 2021;
    p.cover = "http://127.0.0.1:9/cover.jpg";
    Genre g;
    g.id = 3;
    g.title = "Drama";
    p.genres = {g};
    return p;
  }
  QString topName() const { return window->topName(); }
  int players() const {
    int n = 0;
    for (vireo::Route* r : window->nav->routes()) n += r->screen->typeName() == "VideoPlayer2";
    return n;
  }
};

struct Key {
  int key;
  bool repeat = false;
  Qt::KeyboardModifiers mods = {};
};

struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  bool watchFocused;  // the flag, and so the button's blue look
  int players;
  bool closed = false;
};

const Key kRight{Qt::Key_Right}, kLeft{Qt::Key_Left}, kUp{Qt::Key_Up}, kDown{Qt::Key_Down};
const Key kReturn{Qt::Key_Return}, kSelect{Qt::Key_Select}, kKeypadEnter{Qt::Key_Enter, false, Qt::KeypadModifier};
Key held(Key k) {
  k.repeat = true;
  return k;
}

class HalvexKeys : public HalvexMoviePage, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HalvexKeys, Table) {
  const KeyCase& c = GetParam();
  auto* s = open(film());
  ASSERT_TRUE(s->_isWatchFocused);
  ASSERT_TRUE(s->watchButton()->highlighted());
  for (const Key& k : c.keys) {
    testenv::pressKey(&window->view, k.key, k.mods, k.repeat);
    // A player that opened covers the page: the keys after it are the player's.
    if (top() != s) break;
  }
  EXPECT_EQ(players(), c.players);
  if (c.closed) {
    EXPECT_EQ(topName(), "Blank");
    return;
  }
  if (c.players) window->nav->pop();
  ASSERT_EQ(top(), s);
  s->flushBuild();
  EXPECT_EQ(s->_isWatchFocused, c.watchFocused);
  EXPECT_EQ(s->watchButton()->highlighted(), c.watchFocused);
  EXPECT_EQ(s->watchButton()->background(), c.watchFocused ? QColor(0x21, 0x96, 0xF3) : QColor(Qt::white));
  EXPECT_EQ(s->watchButton()->foreground(), c.watchFocused ? QColor(Qt::white) : QColor(Qt::black));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HalvexKeys,
    ::testing::Values(
        KeyCase{"enter_plays_at_once", {kReturn}, true, 1},
        KeyCase{"select_plays_at_once", {kSelect}, true, 1},
        KeyCase{"keypad_enter_plays_at_once", {kKeypadEnter}, true, 1},
        KeyCase{"right_clears_the_flag_and_enter_does_nothing", {kRight, kReturn}, false, 0},
        KeyCase{"down_clears_the_flag_and_select_does_nothing", {kDown, kSelect}, false, 0},
        KeyCase{"right_then_keypad_enter_does_nothing", {kRight, kKeypadEnter}, false, 0},
        KeyCase{"up_sets_it_again_and_enter_plays", {kRight, kUp, kReturn}, true, 1},
        KeyCase{"left_sets_it_again_and_select_plays", {kDown, kLeft, kSelect}, true, 1},
        KeyCase{"up_while_set_changes_nothing", {kUp, kLeft}, true, 0},
        KeyCase{"right_while_clear_changes_nothing", {kRight, kRight, kDown}, false, 0},
        KeyCase{"held_right_clears_it", {kRight, held(kRight), held(kRight)}, false, 0},
        KeyCase{"held_left_sets_it", {kRight, kLeft, held(kLeft), held(kLeft)}, true, 0},
        KeyCase{"held_enter_plays_once", {kReturn, held(kReturn), held(kReturn), held(kReturn)}, true, 1},
        KeyCase{"held_select_alone_never_plays", {held(kSelect), held(kSelect)}, true, 0},
        KeyCase{"other_keys_do_nothing", {{Qt::Key_A}, {Qt::Key_Space}, {Qt::Key_Tab}}, true, 0},
        KeyCase{"escape_closes_while_set", {{Qt::Key_Escape}}, true, 0, true},
        KeyCase{"escape_closes_while_clear", {kRight, {Qt::Key_Escape}}, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HalvexMoviePage, PlayGivesThePlayerThePlayableSourcesAndIgnoresAPlayWhileItIsOpen) {
  auto* s = open(film({source("mp4", "http://127.0.0.1:9/a.mp4"), source("youtube", "https://y.example.com/v"),
                       source("embed", "https://e.example.com/x")}));
  press(Qt::Key_Return);
  ASSERT_EQ(topName(), "VideoPlayer2");
  const auto& player = static_cast<const VideoPlayer2&>(*window->nav->topRoute()->screen);
  EXPECT_EQ(typesOf(player.sources), QStringList({"mp4", "embed"}));
  EXPECT_EQ(player.sourceIndex, 0);
  EXPECT_EQ(player.videoId, "The Lantern Keeper");
  EXPECT_EQ(player.poster->id, 7);
  // A press of the button while the player is open plays nothing more.
  QTest::mouseClick(s->watchButton(), Qt::LeftButton);
  EXPECT_EQ(players(), 1);
  window->nav->pop();
  ASSERT_EQ(top(), s);
  // A tap plays whatever the flag.
  press(Qt::Key_Right);
  QTest::mouseClick(s->watchButton(), Qt::LeftButton);
  EXPECT_EQ(players(), 1);
  EXPECT_EQ(topName(), "VideoPlayer2");
}

TEST_F(HalvexMoviePage, BrowserSourcesAndNoSources) {
  auto* s = open(film({source("youtube", "https://y.example.com/v")}));
  press(Qt::Key_Return);
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://y.example.com/v")});
  EXPECT_EQ(top(), s);
  window->nav->pop();
  auto* empty = open(film({}));
  press(Qt::Key_Return);
  EXPECT_EQ(top(), empty);
  EXPECT_EQ(players(), 0);
}

TEST_F(HalvexMoviePage, ShowsTheMetaAndGenreLinesAndTheMark) {
  auto* s = open(film());
  EXPECT_EQ(s->metaLabel()->text(), "7.5  •  1h 52m  •  2021 •  7.5");
  EXPECT_EQ(s->metaLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(s->titleLabel()->text(), "The Lantern Keeper");
  EXPECT_EQ(s->titleLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(s->genreLabel()->text(), " • Drama");
  // A whole rating is written with one decimal.
  Poster p = film();
  p.rating = 8;
  auto* whole = open(p);
  EXPECT_EQ(whole->metaLabel()->text(), "8.0  •  1h 52m  •  2021 •  8.0");
  // Sizes follow the window's height: the mark at 0.05 H, the title at 0.06 H.
  const int H = whole->height();
  EXPECT_EQ(whole->logo()->height(), static_cast<int>(0.05 * H));
  EXPECT_NEAR(whole->titleLabel()->font().pixelSize(), 0.06 * H, 1.0);
  EXPECT_EQ(whole->column()->mapTo(whole->column()->parentWidget(), QPoint(0, 0)), QPoint(20, 240));
  (void)s;
}

// The duration keeps its "  •  " and its place also when its text is empty; a year the
// poster lacks is left out with its bullet.
TEST_F(HalvexMoviePage, AnEmptyDurationKeepsItsPlaceInTheMetaLine) {
  struct Case {
    std::optional<QString> duration;
    std::optional<qint64> year;
    QString meta;
  };
  for (const Case& c :
       {Case{std::nullopt, 2021, "7.5  •    •  2021 •  7.5"}, Case{QString(), 2021, "7.5  •    •  2021 •  7.5"},
        Case{"1h 52m", std::nullopt, "7.5  •  1h 52m •  7.5"}, Case{QString(), std::nullopt, "7.5  •   •  7.5"},
        Case{std::nullopt, std::nullopt, "7.5  •   •  7.5"}}) {
    Poster p = film();
    p.duration = c.duration;
    p.year = c.year;
    EXPECT_EQ(open(p)->metaLabel()->text(), c.meta);
  }
}

TEST_F(HalvexMoviePage, DescriptionRuleAndInertCircles) {
  Poster p = film();
  p.description = QString(101, QChar('d'));
  auto* s = open(p);
  EXPECT_EQ(s->description()->text(), QString(100, QChar('d')) + "... More");
  // The link flips the whole text in and out.
  const QRect span = s->description()->spanRect();
  ASSERT_FALSE(span.isEmpty());
  QTest::mouseClick(s->description(), Qt::LeftButton, {}, span.center());
  s->flushBuild();
  EXPECT_TRUE(s->_isExpanded);
  EXPECT_EQ(s->description()->text(), QString(101, QChar('d')) + " Less");
  // The five round buttons take taps and change nothing.
  ASSERT_EQ(s->circles().size(), 5);
  for (QWidget* c : s->circles()) QTest::mouseClick(c, Qt::LeftButton);
  s->flushBuild();
  EXPECT_EQ(top(), s);
  EXPECT_TRUE(s->_isWatchFocused);
  EXPECT_TRUE(s->_isExpanded);
  // Exactly 100 characters: whole, no link.
  p.description = QString(100, QChar('e'));
  auto* exact = open(p);
  EXPECT_EQ(exact->description()->text(), QString(100, QChar('e')));
}

}  // namespace
}  // namespace details
