// The movie page that Ostrel and Quorrin share: its cast line, the one expand flag, its sizes,
// and what "Watch Movie" plays or opens.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTest>

#include <vireo/focus.h>
#include <vireo/label.h>
#include <vireo/platform.h>
#include <vireo/print.h>

#include "Components/loading_indicator.h"
#include "Ostrel/Screens/skin.h"
#include "browser_spy.h"
#include "skin/details_parts.h"
#include "skin/dpad_container.h"
#include "skin/style.h"
#include "skins_env.h"
#include "player/video_player.h"
#include "watch_keys.h"

using skin::MovieDetailsPageState;

namespace {

constexpr qint64 kId = 7001;

Source src(const char* type, const char* url) {
  Source s;
  s.type = QString::fromLatin1(type);
  s.url = QString::fromLatin1(url);
  return s;
}

Poster poster(QString description = QStringLiteral("A short one.")) {
  Poster p;
  p.id = kId;
  p.type = QStringLiteral("movie");
  p.title = QStringLiteral("Ice Road");
  p.year = 2021;
  p.rating = 4.0;
  p.description = std::move(description);
  p.cover = QStringLiteral("https://127.0.0.1:9/cover.jpg");
  Genre g;
  g.id = 1;
  g.title = QStringLiteral("Drama");
  p.genres = {g};
  p.sources = {src("mp4", "https://127.0.0.1:9/a.mp4")};
  return p;
}

std::string castBody(const QStringList& names) {
  std::string body = "[";
  for (int i = 0; i < names.size(); ++i)
    body += (i ? "," : "") + QStringLiteral(R"({"id":%1,"name":"%2","type":"actor"})").arg(i + 1).arg(names[i]).toStdString();
  return body + "]";
}

class MovieDetailsPage : public skintest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    vireo::Plugins::registerBuiltin("url_launcher");
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &browser, "open");
  }
  void TearDown() override {
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    ScreenTest::TearDown();
  }

  void setCast(int status, const std::string& body) {
    skintest::server().setContent("/role/by/poster/" + std::to_string(kId) + "/", status, body);
  }
  // The page on top, built; with `castDone`, once the cast answer is in.
  MovieDetailsPageState* open(const Poster& p, bool castDone = true) {
    nav->setHome(vireo::make<Ostrel::MovieDetailsScreen>(p));
    auto* page = top<MovieDetailsPageState>();
    if (!page) return nullptr;
    if (castDone && !testenv::waitUntil([&] { return page->_castFuture.done; })) return nullptr;
    page->flushBuild();
    return page;
  }
  static vireo::ExpandableText* description(MovieDetailsPageState* p) { return p->column()->description(); }
  static vireo::ExpandableText* cast(MovieDetailsPageState* p) { return p->column()->cast(); }
  static void tapSpan(MovieDetailsPageState* page, vireo::ExpandableText* t) {
    ASSERT_FALSE(t->spanRect().isEmpty());
    QTest::mouseClick(t, Qt::LeftButton, Qt::NoModifier, t->spanRect().center());
    page->flushBuild();
  }

  BrowserSpy browser;
};

TEST_F(MovieDetailsPage, ShowsThePoster) {
  setCast(200, castBody({"Ann Lee", "Bo Kim"}));
  auto* page = open(poster());
  ASSERT_TRUE(page);
  EXPECT_EQ(nav->topRoute()->screen->typeName(), QStringLiteral("Ostrel::MovieDetailsScreen"));
  EXPECT_EQ(page->column()->title()->text(), QStringLiteral("Ice Road"));
  EXPECT_EQ(page->column()->meta()->text(), QStringLiteral("2021  •  4.0  •   • Drama"));
  EXPECT_EQ(cast(page)->text(), QStringLiteral("Ann Lee, Bo Kim"));
  EXPECT_EQ(page->column()->subtitles()->text(), QStringLiteral("Subtitles: None"));
  EXPECT_EQ(page->column()->audio()->text(), QStringLiteral("Audio Languages: None"));
  // The Watch box takes the focus after the first frame; the back arrow closes the page.
  ASSERT_TRUE(testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); }));
  nav->push(vireo::make<Ostrel::MovieDetailsScreen>(poster()));
  auto* second = top<MovieDetailsPageState>();
  ASSERT_TRUE(second && second != page);
  QTest::mouseClick(second->backButton(), Qt::LeftButton);
  EXPECT_EQ(nav->topState(), page);
}

// A poster without genres or year: the meta line keeps its bullets and says "null".
TEST_F(MovieDetailsPage, MetaLineWithoutGenresOrYear) {
  setCast(200, "[]");
  Poster p = poster();
  p.genres.clear();
  p.year.reset();
  p.rating = 3.5;
  auto* page = open(p);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->column()->meta()->text(), QStringLiteral("null  •  3.5  •  "));
}

// The cast line: a spinner while the answer is awaited, then the names; every failure is
// an empty line after "Cast:" and the request is never repeated.
TEST_F(MovieDetailsPage, CastAnswers) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    QString shown;
  };
  const std::vector<Case> cases = {
      {"names", 200, castBody({"Ann Lee", "Bo Kim", "Cy Ho"}), QStringLiteral("Ann Lee, Bo Kim, Cy Ho")},
      {"empty list", 200, "[]", QString()},
      {"not found", 404, castBody({"Ann Lee"}), QString()},
      {"server error", 500, castBody({"Ann Lee"}), QString()},
      {"not JSON", 200, "{not json", QString()},
      {"an object", 200, R"({"name":"Ann Lee"})", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skintest::server().clearRequests();
    setCast(c.status, c.body);
    auto* page = open(poster());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->column()->castSpinner()->isVisible());
    EXPECT_TRUE(cast(page)->isVisible());
    EXPECT_EQ(cast(page)->text(), c.shown);
    // Rebuilds (a toggle, a click) do not ask again.
    page->toggleExpanded();
    page->flushBuild();
    EXPECT_EQ(skintest::server().countRequests("GET", skintest::server().contentPath("/role/by/poster/7001/")), 1);
  }
}

TEST_F(MovieDetailsPage, SpinnerWhileTheCastLoads) {
  setCast(200, castBody({"Ann Lee"}));
  fixture::Failure slow;
  slow.kind = fixture::FailKind::SlowBody;
  slow.slowMs = 800;
  skintest::server().failPath(skintest::server().contentPath("/role/by/poster/7001/"), slow);
  auto* page = open(poster(), false);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->column()->castSpinner()->isVisible());
  EXPECT_FALSE(cast(page)->isVisible());
  ASSERT_TRUE(testenv::waitUntil([&] { return page->_castFuture.done; }, 5000));
  page->flushBuild();
  EXPECT_FALSE(page->column()->castSpinner()->isVisible());
  EXPECT_EQ(cast(page)->text(), QStringLiteral("Ann Lee"));
}

// One flag for both texts: a link under either expands or collapses both; a text of at most
// 100 characters never has a link.
TEST_F(MovieDetailsPage, OneExpandFlag) {
  const QString hundred(100, QLatin1Char('d'));
  QStringList longCast;
  for (int i = 0; i < 12; ++i) longCast.append(QStringLiteral("Actor Number%1").arg(i));  // 12 x 13 + 11 x 2 > 100
  const QString longCastText = longCast.join(QStringLiteral(", "));

  // Exactly 100: whole, no link; 101: cut, "..." and " More".
  setCast(200, "[]");
  auto* page = open(poster(hundred));
  ASSERT_TRUE(page);
  EXPECT_EQ(description(page)->text(), hundred);
  page = open(poster(hundred + QStringLiteral("e")));
  ASSERT_TRUE(page);
  EXPECT_EQ(description(page)->text(), hundred + QStringLiteral("... More"));

  // Long description, short cast: only the description has a link, the cast stays as it is.
  setCast(200, castBody({"Ann Lee", "Bo Kim"}));
  const QString longDescription(150, QLatin1Char('x'));
  page = open(poster(longDescription));
  ASSERT_TRUE(page);
  EXPECT_TRUE(cast(page)->spanRect().isEmpty());
  tapSpan(page, description(page));
  EXPECT_EQ(description(page)->text(), longDescription + QStringLiteral(" Less"));
  EXPECT_EQ(cast(page)->text(), QStringLiteral("Ann Lee, Bo Kim"));

  // Short description, long cast: the cast's link expands the cast (and sets the flag).
  setCast(200, castBody(longCast));
  page = open(poster());
  ASSERT_TRUE(page);
  EXPECT_TRUE(description(page)->spanRect().isEmpty());
  EXPECT_EQ(cast(page)->text(), longCastText.left(100) + QStringLiteral("... More"));
  tapSpan(page, cast(page));
  EXPECT_TRUE(page->_descriptionExpanded);
  EXPECT_EQ(cast(page)->text(), longCastText + QStringLiteral(" Less"));

  // Both long: " More" under the cast expands both; " Less" under the description collapses both.
  page = open(poster(longDescription));
  ASSERT_TRUE(page);
  tapSpan(page, cast(page));
  EXPECT_EQ(description(page)->text(), longDescription + QStringLiteral(" Less"));
  EXPECT_EQ(cast(page)->text(), longCastText + QStringLiteral(" Less"));
  tapSpan(page, description(page));
  EXPECT_EQ(description(page)->text(), longDescription.left(100) + QStringLiteral("... More"));
  EXPECT_EQ(cast(page)->text(), longCastText.left(100) + QStringLiteral("... More"));
  // The cast line stays one line however long it is.
  EXPECT_EQ(cast(page)->heightForWidth(300), cast(page)->heightForWidth(5000));
}

// 800 px is narrow, 801 wide: title, meta line, subtitle and audio lines.
TEST_F(MovieDetailsPage, SizesAt800And801) {
  setCast(200, "[]");
  struct Case {
    int width, title, meta, lines;
  };
  for (const Case& c : {Case{800, 24, 14, 12}, Case{801, 32, 18, 16}}) {
    SCOPED_TRACE(c.width);
    nav->resize(c.width, 720);
    auto* page = open(poster());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->width(), c.width);
    EXPECT_EQ(page->column()->title()->font().pixelSize(), c.title);
    EXPECT_EQ(page->column()->meta()->font().pixelSize(), c.meta);
    EXPECT_EQ(page->column()->subtitles()->font().pixelSize(), c.lines);
    EXPECT_EQ(page->column()->audio()->font().pixelSize(), c.lines);
    // Resizing across the line rebuilds with the other sizes; the flag stays.
    page->toggleExpanded();
    nav->resize(c.width == 800 ? 801 : 800, 720);
    page->flushBuild();
    EXPECT_EQ(page->column()->title()->font().pixelSize(), c.width == 800 ? 32 : 24);
    EXPECT_TRUE(page->_descriptionExpanded);
  }
}

TEST_F(MovieDetailsPage, WatchMovieKeys) {
  setCast(200, "[]");
  skintest::expectEachActivationKeyPlaysOnce(*nav, [&] {
    auto* page = open(poster());
    return page && testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); });
  });
}

// What "Watch Movie" does with the poster's sources: a first "youtube" or "embed" goes to
// the browser (web links only), otherwise the player gets every source but "youtube" ones.
TEST_F(MovieDetailsPage, PlaysBySourceType) {
  setCast(200, "[]");
  struct Case {
    const char* name;
    QList<Source> sources;
    QList<QUrl> opened;
    QStringList playerTypes;  // empty: no player
    QString line;             // printed, or empty
  };
  const std::vector<Case> cases = {
      {"stream first", {src("m3u8", "https://h/a.m3u8"), src("youtube", "https://y/1"), src("mp4", "https://h/b.mp4")},
       {}, {"m3u8", "mp4"}, {}},
      {"embed later stays", {src("mp4", "https://h/b.mp4"), src("embed", "https://e/x")}, {}, {"mp4", "embed"}, {}},
      {"embed first", {src("embed", "https://e/1"), src("mp4", "https://h/b.mp4")}, {QUrl("https://e/1")}, {}, {}},
      {"youtube first", {src("youtube", "https://y/1")}, {QUrl("https://y/1")}, {}, {}},
      {"youtube not a web link", {src("youtube", "file:///etc/passwd")}, {}, {},
       QStringLiteral("Could not launch file:///etc/passwd")},
      {"no sources", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    browser.opened.clear();
    Poster p = poster();
    p.sources = c.sources;
    auto* page = open(p);
    ASSERT_TRUE(page);
    vireo::PrintCapture printed;
    QTest::mouseClick(page->watch(), Qt::LeftButton);
    EXPECT_EQ(browser.opened, c.opened);
    EXPECT_EQ(printed.indexOf(QStringLiteral("Clicked")), -1);  // a tap runs the action without the line
    if (!c.line.isEmpty()) {
      EXPECT_NE(printed.indexOf(c.line), -1);
    }
    if (c.playerTypes.isEmpty()) {
      EXPECT_EQ(nav->topState(), page);
      continue;
    }
    ASSERT_EQ(topType(), QStringLiteral("VideoPlayer2"));
    auto* player = static_cast<const VideoPlayer2*>(nav->topRoute()->screen.get());
    QStringList types;
    for (const Source& s : player->sources) types.append(s.type.value_or(QString()));
    EXPECT_EQ(types, c.playerTypes);
    EXPECT_EQ(player->sourceIndex, 0);
    EXPECT_EQ(player->videoId, QStringLiteral("Ice Road"));
    ASSERT_TRUE(player->poster.has_value());
    EXPECT_EQ(player->poster->id, kId);
  }
}

// One play at a time: while the player is open the page below does not play again.
TEST_F(MovieDetailsPage, PlayGuard) {
  setCast(200, "[]");
  auto* page = open(poster());
  ASSERT_TRUE(page);
  page->watch()->click();
  page->helllo();
  QTest::mouseClick(page->watch(), Qt::LeftButton);
  EXPECT_EQ(skintest::playersOn(*nav), 1);
  nav->pop();
  ASSERT_TRUE(testenv::waitUntil([&] { return !page->playPending(); }));
  page->helllo();
  EXPECT_EQ(skintest::playersOn(*nav), 1);
}

}  // namespace
