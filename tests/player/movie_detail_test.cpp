// The Korvane movie page: what Enter plays (or opens in the browser), the cast box with
// its More/Less span, the page scroll keys and the banner's image choice.
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>

#include <vireo/curves.h>
#include <vireo/label.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>

#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "animation_clock.h"
#include "browser_spy.h"
#include "key_hold.h"
#include "player_env.h"

namespace {

using Korvane::MovieDetailScreen;
using Korvane::MovieDetailScreenState;

// Tests push the movie page into a real window, press keys or click on it, and read back the
// page's fields, the browser spy and the top route. SetUp points api_url at the local server and
// sends http and https links to the spy, so a link that is opened is recorded instead of starting
// a browser. The cast answer has to be in place before page() is called, since the page asks for
// it by the poster's id. What follows the request is awaited through _castFuture, and flushBuild
// then brings the widgets up to date before they are read.
class MovieDetail : public ptest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    vireo::Preferences::instance().setString("api_url", QString::fromStdString(server->httpBase()));
    vireo::Plugins::registerBuiltin("url_launcher");
    // Qt calls the slot named "open" on the spy for these two schemes. The handlers hold for the
    // whole process, so TearDown takes them off again.
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &browser, "open");
  }
  void TearDown() override {
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    PlayerTest::TearDown();
  }

  // Pushes on top of whatever the window already shows, so a test that calls this in a loop stacks
  // its pages. A test that needs another size creates the window first; otherwise it is 1280x720.
  MovieDetailScreenState* page(const Poster& p) {
    if (!window) window = std::make_unique<ptest::Window>(QSize(1280, 720));
    window->nav->push(vireo::make<MovieDetailScreen>(p));
    auto* s = qobject_cast<MovieDetailScreenState*>(window->nav->topState());
    s->flushBuild();
    return s;
  }
  // Ids count up from 1 in the order of the names. With another status the same list is still sent
  // as the body, so a test can tell a refused answer from an empty one.
  void setCast(qint64 posterId, const QStringList& names, int status = 200) {
    QJsonArray a;
    int id = 1;
    for (const QString& n : names) a.append(QJsonObject{{"id", id++}, {"name", n}, {"type", "actor"}});
    server->setContent("/role/by/poster/" + std::to_string(posterId) + "/", status,
                       QJsonDocument(a).toJson().toStdString());
  }
  static void enter(MovieDetailScreenState* s) {
    // The key goes where a user's key would go. When the application has no focused widget, the
    // play button takes it instead.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s->playButton();
    QTest::keyClick(target, Qt::Key_Return);
  }

  BrowserSpy browser;
};

Source src(const QString& type, const QString& url) {
  Source s;
  s.type = type;
  s.url = url;
  return s;
}

// The two expectations exclude each other: a case fills opened or playedTypes, or leaves both
// empty when Enter must do nothing.
struct PlayCase {
  const char* name;
  QList<Source> sources;
  QList<QUrl> opened;             // what the browser got
  QStringList playedTypes;        // sources handed to the player; empty: no player
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class PlayRule : public MovieDetail, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayRule, EnterPlaysOrOpensTheBrowserByTheFirstSource) {
  const PlayCase& c = GetParam();
  Poster p = movie(QStringLiteral("The Lantern Keeper"), c.sources);
  setCast(7, {});
  auto* s = page(p);
  // The focus can come after the push, and enter() sends the key to whichever widget has it, so
  // the press waits for the play button.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_playButtonFocus->hasFocus(); }, 5000));
  enter(s);
  EXPECT_EQ(browser.opened, c.opened);
  // Without a player the page must still be on top. The return also keeps the cast below away from
  // a route that is not a player.
  if (c.playedTypes.isEmpty()) {
    EXPECT_EQ(window->topName(), "Korvane::MovieDetailScreen");
    return;
  }
  ASSERT_EQ(window->topName(), "VideoPlayer2");
  // The static_cast rests on the name check above, which ends the test if another screen is on
  // top.
  const auto& player = static_cast<const VideoPlayer2&>(*window->nav->topRoute()->screen);
  QStringList types;
  for (const Source& x : player.sources) types.append(x.type.value_or(""));
  EXPECT_EQ(types, c.playedTypes);
  EXPECT_EQ(player.sourceIndex, 0);
  EXPECT_EQ(player.videoId, "The Lantern Keeper");
  EXPECT_EQ(player.poster, p);
  EXPECT_EQ(window->nav->topRoute()->transition, vireo::Transition::ZeroLength);
  // Closing the player shows the page again.
  window->nav->pop();
  EXPECT_EQ(window->topName(), "Korvane::MovieDetailScreen");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlayRule,
    ::testing::Values(
        PlayCase{"embed_first_opens_the_browser",
                 {src("embed", "https://player.example.com/embed/1"), src("mp4", "http://127.0.0.1:9/a.mp4")},
                 {QUrl("https://player.example.com/embed/1")},
                 {}},
        PlayCase{"youtube_first_opens_the_browser",
                 {src("youtube", "https://trailers.example.com/watch?v=1")},
                 {QUrl("https://trailers.example.com/watch?v=1")},
                 {}},
        PlayCase{"browser_only_for_web_links", {src("youtube", "file:///etc/passwd")}, {}, {}},
        PlayCase{"youtube_later_is_dropped_embed_later_stays",
                 {src("mp4", "http://127.0.0.1:9/a.mp4"), src("embed", "https://e.example.com/x"),
                  src("youtube", "https://y.example.com/v")},
                 {},
                 {"mp4", "embed"}},
        PlayCase{"no_source_does_nothing", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The label's text includes the span, so a cut cast reads "... More" at its end and an expanded
// one " Less".
QString visibleText(vireo::ExpandableText* text) { return text->text(); }

// Taps the More/Less span where it is drawn.
void tapSpan(vireo::ExpandableText* text) {
  // Read anew at each tap, because the span moves when the text grows or shrinks. The ASSERT
  // leaves this helper alone, not the test that called it.
  const QRect span = text->spanRect();
  ASSERT_FALSE(span.isEmpty());
  QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, span.center());
}

// If key repeats counted as presses, players would pile up and the depth would pass 3.
TEST_F(MovieDetail, EnterHeldDownOpensOnePlayer) {
  Poster p = movie(QStringLiteral("Held"), {src("mp4", url("/media/short.mp4"))});
  setCast(7, {});
  auto* s = page(p);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_playButtonFocus->hasFocus(); }, 5000));
  // Without a focused window, keys reach the page's button, even once a player covers it.
  testenv::holdKey(Qt::Key_Return, 1500, [&]() -> QWidget* { return s->playButton(); });
  EXPECT_EQ(window->topName(), "VideoPlayer2");
  EXPECT_EQ(window->nav->depth(), 3);  // the blank home, the page, one player
  // Back on the page, the next press plays again.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s->playButton(), Qt::Key_Escape);
  ASSERT_EQ(window->topName(), "Korvane::MovieDetailScreen");
  enter(s);
  EXPECT_EQ(window->topName(), "VideoPlayer2");
  EXPECT_EQ(window->nav->depth(), 3);
}

TEST_F(MovieDetail, CastTextIsCutAfterAHundredCharactersWithMoreAndLess) {
  // 10 names of 8 characters joined by ", ": 98 characters; then 100 and 101.
  QStringList names;
  for (int i = 0; i < 10; ++i) names.append(QStringLiteral("Actor %1%2").arg(i).arg(i));
  struct Case {
    QStringList names;
    int length;
  };
  // Nine names make 72 characters and their nine separators 18, so 90 stand before the last name:
  // 10 more give 100, which still fits, and 11 give 101, the first length that is cut.
  const std::vector<Case> cases = {{names, 98}, {names.mid(0, 9) + QStringList{"Actor 9999"}, 100},
                                   {names.mid(0, 9) + QStringList{"Actor 99999"}, 101}};
  qint64 id = 100;
  for (const Case& c : cases) {
    Poster p = movie("Cast test");
    // A fresh id per case, 101 to 103, gives each page its own cast address and so its own answer.
    p.id = ++id;
    setCast(*p.id, c.names);
    auto* s = page(p);
    ASSERT_TRUE(testenv::waitUntil([&] { s->flushBuild(); return s->_castFuture.done; }, 10000));
    s->flushBuild();
    const QString all = c.names.join(", ");
    // Guards the sums above: a changed name would otherwise move a case off the boundary without
    // notice.
    ASSERT_EQ(all.size(), c.length);
    if (c.length <= 100) {
      EXPECT_EQ(visibleText(s->castLabel()), all);
      continue;
    }
    // For the 101 characters the cut takes just the last digit, so the text ends in "Actor 9999...
    // More".
    EXPECT_EQ(visibleText(s->castLabel()), all.left(100) + "... More");
    // A tap on the names is not a tap on the span.
    QTest::mouseClick(s->castLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    s->flushBuild();
    EXPECT_FALSE(s->castExpanded);
    tapSpan(s->castLabel());
    s->flushBuild();
    EXPECT_TRUE(s->castExpanded);
    EXPECT_EQ(visibleText(s->castLabel()), all + " Less");
    tapSpan(s->castLabel());
    s->flushBuild();
    EXPECT_EQ(visibleText(s->castLabel()), all.left(100) + "... More");
  }
}

TEST_F(MovieDetail, AFailedCastRequestLeavesTheCastEmpty) {
  for (const int status : {500, 404}) {
    Poster p = movie("No cast");
    p.id = 300 + status;
    // The body holds a name on purpose: an empty label then shows that the status decided, not the
    // lack of names. The ids are 800 and 704, apart from the other pages.
    setCast(*p.id, {"Somebody"}, status);
    auto* s = page(p);
    ASSERT_TRUE(testenv::waitUntil([&] { return s->_castFuture.done; }, 10000));
    s->flushBuild();
    EXPECT_EQ(visibleText(s->castLabel()), "");
  }
  Poster p = movie("Bad body");
  p.id = 400;
  // Valid JSON of the wrong shape, an object where a list belongs. The future must still become
  // done, or the wait below runs out.
  server->setContent("/role/by/poster/400/", 200, "{\"not\":\"a list\"}");
  auto* s = page(p);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_castFuture.done; }, 10000));
  s->flushBuild();
  EXPECT_EQ(visibleText(s->castLabel()), "");
}

TEST_F(MovieDetail, UpAndDownScrollThePageWithinItsEnds) {
  Poster p = movie("Scroll");
  p.description = QString("A long description. ").repeated(60);
  setCast(7, {});
  window = std::make_unique<ptest::Window>(QSize(900, 500));
  auto* s = page(p);
  QScrollBar* bar = s->pageScrollController;
  // The steps below go to 200, so the page needs more than that to scroll or they would stop short
  // at its end.
  ASSERT_TRUE(testenv::waitUntil([&] { return bar->maximum() > 300; })) << bar->maximum();
  QWidget* target = s->playButton();
  QTest::keyClick(target, Qt::Key_Up);
  ASSERT_TRUE(testenv::waitUntil([&] { return bar->value() == 0; }));
  QTest::keyClick(target, Qt::Key_Down);
  ASSERT_TRUE(testenv::waitUntil([&] { return bar->value() == 100; }));
  QTest::keyClick(target, Qt::Key_Down);
  ASSERT_TRUE(testenv::waitUntil([&] { return bar->value() == 200; }));
  QTest::keyClick(target, Qt::Key_Up);
  ASSERT_TRUE(testenv::waitUntil([&] { return bar->value() == 100; }));
  // Down to the end, and once more: the page stays at its end.
  for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i) {
    // The last step may be shorter than 100: with a maximum of 350, the page goes from 300 to 350.
    // Waiting for each step matters because a press counts from the current position.
    const int before = bar->value();
    QTest::keyClick(target, Qt::Key_Down);
    ASSERT_TRUE(testenv::waitUntil([&] { return bar->value() == std::min(before + 100, bar->maximum()); }));
  }
  ASSERT_EQ(bar->value(), bar->maximum());
  // The Down at the end must not store up a move. The Up right after it counts from the end, so a
  // maximum of 350 gives 250.
  QTest::keyClick(target, Qt::Key_Down);
  QTest::keyClick(target, Qt::Key_Up);
  ASSERT_TRUE(testenv::waitUntil([&] { return bar->value() == bar->maximum() - 100; }))
      << bar->value() << " of " << bar->maximum();
  EXPECT_EQ(window->topName(), "Korvane::MovieDetailScreen");
}

// Each press moves 100 px from where the page is at that moment, also halfway through an
// earlier move, over 300 ms on the ease-out curve. The moves run on a clock the test moves.
TEST_F(MovieDetail, AScrollKeyStartsFromWhereThePageIsNow) {
  Poster p = movie("Scroll");
  p.description = QString("A long description. ").repeated(60);
  setCast(7, {});
  window = std::make_unique<ptest::Window>(QSize(900, 500));
  auto* s = page(p);
  QScrollBar* bar = s->pageScrollController;
  ASSERT_TRUE(testenv::waitUntil([&] { return bar->maximum() > 400; })) << bar->maximum();
  // Taken over once the layout has settled and before the first key, so that the moves below
  // advance by the test's steps alone.
  testenv::AnimationClock clock;
  QWidget* target = s->playButton();
  QTest::keyClick(target, Qt::Key_Down);
  const QPropertyAnimation* move = s->pageScroll();
  ASSERT_TRUE(move);
  EXPECT_EQ(move->duration(), 300);
  EXPECT_EQ(move->easingCurve(), vireo::curves::easeOut.toEasing());
  EXPECT_EQ(move->endValue().toInt(), 100);
  // Halfway: the next Down goes 100 px on from here, not from where the first was going.
  clock.advance(150);
  const int now = bar->value();
  ASSERT_GT(now, 0);
  ASSERT_LT(now, 100);
  QTest::keyClick(target, Qt::Key_Down);
  ASSERT_TRUE(s->pageScroll());
  // If the page stands at 70 halfway, this move ends at 170, not at 200. The move is asked for
  // again, as the press has replaced the first one.
  EXPECT_EQ(s->pageScroll()->endValue().toInt(), now + 100);
  clock.advance(300);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->pageScroll(); }));
  EXPECT_EQ(bar->value(), now + 100);
  // Up halfway back comes 100 px up from where it is then.
  QTest::keyClick(target, Qt::Key_Up);
  clock.advance(150);
  const int then = bar->value();
  ASSERT_LT(then, now + 100);
  ASSERT_GT(then, now);
  QTest::keyClick(target, Qt::Key_Up);
  clock.advance(300);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->pageScroll(); }));
  // The position lies between now and now + 100, so it may be below 100. From 95 the page stops at
  // 0, from 120 it goes to 20.
  EXPECT_EQ(bar->value(), std::max(0, then - 100));
}

TEST_F(MovieDetail, TheBannerShowsTheCoverElseTheImage) {
  struct Case {
    std::optional<QString> cover, image;
    QString shown;
  };
  // The cover wins over the image, the image stands in for an absent cover, and with neither the
  // source is empty. Nothing has to load, since the address alone is compared.
  const std::vector<Case> cases = {{"http://h/c.jpg", "http://h/i.jpg", "http://h/c.jpg"},
                                   {std::nullopt, "http://h/i.jpg", "http://h/i.jpg"},
                                   {std::nullopt, std::nullopt, ""}};
  setCast(7, {});
  for (const Case& c : cases) {
    Poster p = movie("Banner");
    p.cover = c.cover;
    p.image = c.image;
    auto* s = page(p);
    // Searched under this page, because the earlier cases' pages are still in the window below it.
    auto* img = s->findChild<vireo::NetworkImage*>("bannerImage");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->source(), c.shown);
  }
}

TEST_F(MovieDetail, ShowsTheTitleSummaryAndTheFixedDetails) {
  Poster p = movie("The Lantern Keeper");
  p.year = 2021;
  Genre g1, g2;
  g1.title = "Drama";
  g2.title = "Adventure";
  p.genres = {g1, g2};
  p.description = "On a storm-battered island.";
  setCast(7, {"Ben Crane", "Cora Dale"});
  auto* s = page(p);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_castFuture.done; }, 10000));
  s->flushBuild();
  EXPECT_EQ(s->findChild<QLabel*>("bannerTitle")->text(), "THE LANTERN KEEPER");
  // The year is followed by two spaces before the first bullet, while the genres have one on
  // either side.
  EXPECT_EQ(s->findChild<QLabel*>("summaryMeta")->text(), "2021  \u2022 Drama \u2022 Adventure");
  EXPECT_EQ(visibleText(s->castLabel()), "Ben Crane, Cora Dale");
  QStringList texts;
  for (QLabel* l : s->findChildren<QLabel*>()) texts.append(l->text());
  for (const char* t : {"More Details", "Watch Offline", "Not Available to download", "Audio", "Dual", "Subtitle",
                        "Single", "Cast", "Genre"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
}

}  // namespace
