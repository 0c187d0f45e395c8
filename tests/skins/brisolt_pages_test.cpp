// The Brisolt pages of their own: the slide page's texts and targets, the movie page (its
// meta line, the description cut at 100, what "Watch Movie" plays and the keys that press
// it), the live-channel page in its two layouts, and grid rows that show their tiles whole.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDesktopServices>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <vireo/focus.h>
#include <vireo/grid_list.h>
#include <vireo/label.h>
#include <vireo/platform.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "Brisolt/Screens/Details/details_parts.h"
#include "Brisolt/Screens/Details/movie_detail_screen.h"
#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Brisolt/Screens/skin.h"
#include "Brisolt/Screens/slide_widget.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "browser_spy.h"
#include "skin/dpad_container.h"
#include "skin/grid_screen.h"
#include "skin/home_screen.h"
#include "skin/poster_tile.h"
#include "details/channels_widget.h"
#include "details/channel_widget.h"
#include "skins_env.h"
#include "player/video_player.h"
#include "watch_keys.h"

namespace {

Source src(const char* type, const char* url) {
  Source s;
  s.type = QString::fromLatin1(type);
  s.url = QString::fromLatin1(url);
  return s;
}

Poster film(QString description = QStringLiteral("A short one.")) {
  Poster p;
  p.id = 7002;
  p.type = QStringLiteral("movie");
  p.title = QStringLiteral("Ice Road");
  p.year = 2021;
  p.duration = QStringLiteral("1h 44m");
  p.rating = 4.0;
  p.description = std::move(description);
  Genre g;
  g.id = 1;
  g.title = QStringLiteral("Drama");
  Genre h;
  h.id = 2;
  h.title = QStringLiteral("Action");
  p.genres = {g, h};
  p.sources = {src("mp4", "https://127.0.0.1:9/a.mp4")};
  return p;
}

Channel channel(QString description = QStringLiteral("News all day.")) {
  Channel c;
  c.id = 31;
  c.title = QStringLiteral("Meridian");
  c.description = std::move(description);
  c.duration = QStringLiteral("Live");
  c.rating = 4.5;
  Category cat;
  cat.title = QStringLiteral("Sports");
  c.categories = {cat};
  c.sources = {src("m3u8", "https://127.0.0.1:9/live.m3u8"), src("youtube", "https://y/1")};
  return c;
}

const VideoPlayer2* topPlayer(const vireo::Navigator& nav) {
  return nav.topRoute() && nav.topRoute()->screen->typeName() == QLatin1String("VideoPlayer2")
             ? static_cast<const VideoPlayer2*>(nav.topRoute()->screen.get())
             : nullptr;
}

QStringList typesOf(const QList<Source>& sources) {
  QStringList types;
  for (const Source& s : sources) types.append(s.type.value_or(QString()));
  return types;
}

class BrisoltPages : public skintest::ScreenTest {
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

  Brisolt::MovieDetailScreenState* openMovie(const Poster& p) {
    nav->setHome(vireo::make<Brisolt::MovieDetailScreen>(p));
    auto* page = top<Brisolt::MovieDetailScreenState>();
    if (page) page->flushBuild();
    return page;
  }
  Brisolt::TVDetailScreenState* openTv(const Channel& c) {
    nav->setHome(vireo::make<Brisolt::TVDetailScreen>(c));
    auto* page = top<Brisolt::TVDetailScreenState>();
    if (page) page->flushBuild();
    return page;
  }
  static void tapSpan(vireo::State* page, vireo::ExpandableText* t) {
    ASSERT_FALSE(t->spanRect().isEmpty());
    QTest::mouseClick(t, Qt::LeftButton, Qt::NoModifier, t->spanRect().center());
    page->flushBuild();
  }

  BrowserSpy browser;
};

// A tap on "Watch Now" opens the slide's page 100 ms later (50 + 50), a series in black.
TEST_F(BrisoltPages, SlideTargetsPerKind) {
  Poster serie = film();
  serie.type = QStringLiteral("serie");
  struct Case {
    const char* name;
    std::optional<Poster> poster;
    std::optional<Channel> channel;
    QString opens;  // empty: nothing
  };
  const std::vector<Case> cases = {
      {"movie", film(), std::nullopt, QStringLiteral("Brisolt::MovieDetailScreen")},
      {"series", serie, std::nullopt, QStringLiteral("Brisolt::Serie")},
      {"channel", std::nullopt, channel(), QStringLiteral("Brisolt::TVDetailScreen")},
      {"poster and channel: the poster", film(), channel(), QStringLiteral("Brisolt::MovieDetailScreen")},
      {"neither", std::nullopt, std::nullopt, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vireo::FakeClock clock;
    nav->setHome(vireo::make<Brisolt::TVDetailScreen>(channel()));
    Slide slide;
    slide.title = QStringLiteral("S");
    slide.poster = c.poster;
    slide.channel = c.channel;
    auto* page = new Brisolt::SlideItemWidget(slide, nav->topState());
    page->resize(900, 400);
    page->show();
    QTest::mouseClick(page->watchButton(), Qt::LeftButton);
    clock.advance(99);
    EXPECT_EQ(nav->depth(), 1);
    clock.advance(1);
    if (c.opens.isEmpty()) {
      EXPECT_EQ(nav->depth(), 1);
      continue;
    }
    ASSERT_EQ(nav->depth(), 2);
    EXPECT_EQ(topType(), c.opens);
    EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
    if (c.opens == QLatin1String("Brisolt::Serie")) {
      EXPECT_EQ(static_cast<const ::Serie*>(nav->topRoute()->screen.get())->color, QColor(Qt::black));
    }
  }
}

// The page's texts, wide and narrow (800 is narrow): the genre line only when wide; an absent
// rating reads 0.0, an absent year or duration null.
TEST_F(BrisoltPages, SlideTexts) {
  nav->setHome(vireo::make<Brisolt::TVDetailScreen>(channel()));
  Slide slide;
  slide.title = QStringLiteral("Ice Road");
  slide.poster = film();
  auto* page = new Brisolt::SlideItemWidget(slide, nav->topState());
  EXPECT_EQ(page->metaLine(), QStringLiteral("2021 •  4.0 •  1h 44m "));
  EXPECT_TRUE(page->wide());
  EXPECT_EQ(page->genreLine(), QStringLiteral(" • Drama • Action"));
  nav->resize(800, 600);
  EXPECT_FALSE(page->wide());
  EXPECT_EQ(page->genreLine(), QString());
  Poster bare = film();
  bare.year.reset();
  bare.duration.reset();
  bare.rating = 0;
  slide.poster = bare;
  EXPECT_EQ(Brisolt::SlideItemWidget::metaLineOf(slide), QStringLiteral("null •  0.0 •  null "));
}

TEST_F(BrisoltPages, MoviePageShowsThePoster) {
  auto* page = openMovie(film());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->stack()->title()->text(), QStringLiteral("Ice Road"));
  EXPECT_EQ(page->stack()->meta()->text(), QStringLiteral(" 1h 44m  •  2021 •  4.0"));
  EXPECT_EQ(page->stack()->lastLine()->text(), QStringLiteral(" • Drama • Action"));
  // The Watch box has the focus after the first frame; the "+" does nothing.
  ASSERT_TRUE(testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); }));
  QTest::mouseClick(page->stack()->addButton(), Qt::LeftButton);
  EXPECT_EQ(nav->depth(), 1);
  Poster bare = film();
  bare.year.reset();
  bare.duration.reset();
  page = openMovie(bare);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->stack()->meta()->text(), QStringLiteral(" null  •  null •  4.0"));
}

// Exactly 100 UTF-16 units: whole, no link; 101: the first 100, "..." and " More", which
// shows the whole text and " Less". A character outside the BMP counts twice.
TEST_F(BrisoltPages, DescriptionRuleAt100And101) {
  const QString hundred(100, QLatin1Char('d'));
  auto* page = openMovie(film(hundred));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->stack()->description()->text(), hundred);
  EXPECT_TRUE(page->stack()->description()->spanRect().isEmpty());
  const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC");  // two units
  page = openMovie(film(QString(99, QLatin1Char('d')) + emoji));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->stack()->description()->span(), QStringLiteral(" More"));
  page = openMovie(film(hundred + QStringLiteral("e")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->stack()->description()->text(), hundred + QStringLiteral("... More"));
  tapSpan(page, page->stack()->description());
  EXPECT_TRUE(page->_isExpanded);
  EXPECT_EQ(page->stack()->description()->text(), hundred + QStringLiteral("e Less"));
  tapSpan(page, page->stack()->description());
  EXPECT_EQ(page->stack()->description()->text(), hundred + QStringLiteral("... More"));
}

// At 720 high the page under its 56 px bar is a scroll view over a stack as tall as the
// window: scrolled to its bottom, "Watch Movie" shows whole, with the description expanded
// too, also one that runs on past the window's height (the stack then grows to hold it).
TEST_F(BrisoltPages, MoviePageScrollsToWatchMovie) {
  struct Case {
    const char* name;
    int words;
    bool expand;
  };
  const std::vector<Case> cases = {
      {"short description", 3, false},
      {"expanded description", 110, true},
      {"expanded, longer than the window", 450, true},
  };
  nav->resize(1280, 720);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString text;
    for (int i = 0; i < c.words; ++i) text += QStringLiteral("word%1 ").arg(i % 10);
    auto* page = openMovie(film(text.trimmed()));
    ASSERT_TRUE(page);
    if (c.expand) tapSpan(page, page->stack()->description());
    page->flushBuild();
    QCoreApplication::processEvents();
    QScrollArea* scroll = page->scrollView();
    ASSERT_TRUE(scroll);
    QWidget* viewport = scroll->viewport();
    EXPECT_EQ(viewport->mapTo(page, QPoint(0, 0)).y(), 56);
    EXPECT_EQ(viewport->height(), 720 - 56);
    EXPECT_GE(page->stack()->height(), 720);
    QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), page->stack()->height() - viewport->height());
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QRect watch(page->watch()->mapTo(viewport, QPoint(0, 0)), page->watch()->size());
    EXPECT_TRUE(viewport->rect().contains(watch)) << watch.y() << "+" << watch.height();
    // The description shows whole, above it.
    vireo::ExpandableText* d = page->stack()->description();
    EXPECT_GE(d->height(), d->heightForWidth(d->width()));
    EXPECT_LT(d->mapTo(viewport, QPoint(0, d->height())).y(), watch.top());
    // Drawn there: the Watch box's gradient shows in the window's last rows.
    const QImage shot = page->grab().toImage();
    const QPoint mid = page->watch()->mapTo(page, page->watch()->rect().center());
    EXPECT_GT(qBlue(shot.pixel(mid.x() - page->watch()->width() / 2 + 10, mid.y())), 150);
    if (!c.expand) {
      EXPECT_EQ(page->stack()->height(), 720);
    }
  }
}

// What "Watch Movie" does with the poster's sources.
TEST_F(BrisoltPages, HellloBySourceType) {
  struct Case {
    const char* name;
    QList<Source> sources;
    QList<QUrl> opened;
    QStringList playerTypes;  // empty: no player
    QString line;             // printed, or empty
  };
  const std::vector<Case> cases = {
      {"file, youtube, embed", {src("mp4", "https://h/a.mp4"), src("youtube", "https://y/1"), src("embed", "https://e/2")},
       {}, {"mp4", "embed"}, {}},
      {"stream alone", {src("m3u8", "https://h/a.m3u8")}, {}, {"m3u8"}, {}},
      {"youtube first", {src("youtube", "https://y/1"), src("mp4", "https://h/a.mp4")}, {QUrl("https://y/1")}, {}, {}},
      {"embed first", {src("embed", "https://e/1")}, {QUrl("https://e/1")}, {}, {}},
      {"embed not a web link", {src("embed", "javascript:alert(1)")}, {}, {},
       QStringLiteral("Could not launch javascript:alert(1)")},
      {"no sources", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    browser.opened.clear();
    Poster p = film();
    p.sources = c.sources;
    auto* page = openMovie(p);
    ASSERT_TRUE(page);
    vireo::PrintCapture printed;
    page->helllo();
    EXPECT_EQ(browser.opened, c.opened);
    if (!c.line.isEmpty()) {
      EXPECT_NE(printed.indexOf(c.line), -1);
    }
    const VideoPlayer2* player = topPlayer(*nav);
    if (c.playerTypes.isEmpty()) {
      EXPECT_FALSE(player);
      continue;
    }
    ASSERT_TRUE(player);
    EXPECT_EQ(typesOf(player->sources), c.playerTypes);
    EXPECT_EQ(player->sourceIndex, 0);
    EXPECT_EQ(player->videoId, QStringLiteral("Ice Road"));
    ASSERT_TRUE(player->poster.has_value());
    EXPECT_EQ(player->poster->id, 7002);
    EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
  }
}

TEST_F(BrisoltPages, WatchMovieKeys) {
  skintest::expectEachActivationKeyPlaysOnce(*nav, [&] {
    auto* page = openMovie(film());
    return page && testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); });
  });
}

// One play at a time: a tap, a click and a second play while the player is up open one player.
TEST_F(BrisoltPages, MoviePlayGuard) {
  auto* page = openMovie(film());
  ASSERT_TRUE(page);
  page->watch()->click();
  page->helllo();
  QTest::mouseClick(page->watch(), Qt::LeftButton);
  EXPECT_EQ(skintest::playersOn(*nav), 1);
  nav->pop();
  ASSERT_TRUE(testenv::waitUntil([&] { return !page->playStep.busy(); }));
  page->helllo();
  EXPECT_EQ(skintest::playersOn(*nav), 1);
}

// 800 px is narrow and 801 wide; crossing keeps the expand flag.
TEST_F(BrisoltPages, TvPageAt800And801) {
  const QString longText(150, QLatin1Char('n'));
  Channel c = channel(longText);
  c.rating = 0;
  for (const int width : {800, 801}) {
    SCOPED_TRACE(width);
    nav->resize(width, 720);
    auto* page = openTv(c);
    ASSERT_TRUE(page);
    const bool wide = width > 800;
    EXPECT_EQ(page->isDesktop(), wide);
    EXPECT_EQ(page->desktop()->isVisible(), wide);
    EXPECT_EQ(page->mobile()->isVisible(), !wide);
    // Wide: the whole description in the meta line, cut under it; narrow: whole, no link.
    EXPECT_EQ(page->stack()->meta()->text(), QStringLiteral(" Live  •  ") + longText + QStringLiteral(" •  0.0"));
    EXPECT_EQ(page->stack()->description()->text(), longText.left(100) + QStringLiteral("... More"));
    EXPECT_EQ(page->stack()->lastLine()->text(), QStringLiteral(" • Sports"));
    EXPECT_EQ(page->mobileLine()->text(), longText + QStringLiteral(" • 0.0"));
    if (wide) {
      tapSpan(page, page->stack()->description());
      EXPECT_TRUE(page->_isExpanded);
    } else {
      page->toggleExpanded();
    }
    nav->resize(wide ? 800 : 801, 720);
    page->flushBuild();
    EXPECT_EQ(page->desktop()->isVisible(), !wide);
    EXPECT_TRUE(page->_isExpanded);
    EXPECT_EQ(page->stack()->description()->text(), longText + QStringLiteral(" Less"));
  }
}

// The page reads no keys of its own: the arrows reach "Watch Live" (wide) or "Watch"
// (narrow) and the activation keys press it; the player gets the channel's sources but
// "youtube", its title and no poster. The icon buttons do nothing; Escape closes the page.
TEST_F(BrisoltPages, TvPagePlaysByTheArrowsAndEnter) {
  for (const int width : {1280, 800}) {
    SCOPED_TRACE(width);
    nav->resize(width, 720);
    nav->setHome(vireo::make<Brisolt::TVDetailScreen>(channel()));
    nav->push(vireo::make<Brisolt::TVDetailScreen>(channel()));
    auto* page = top<Brisolt::TVDetailScreenState>();
    ASSERT_TRUE(page);
    page->flushBuild();
    QWidget* target = width > 800 ? static_cast<QWidget*>(page->watchLive()) : page->watchBar();
    auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : nav->window()->focusWidget(); };
    for (int i = 0; i < 3 && focused() != target; ++i) testenv::pressKey(nav.get(), Qt::Key_Down);
    ASSERT_EQ(focused(), target);
    testenv::pressKey(nav.get(), Qt::Key_Return);
    testenv::pressKey(nav.get(), Qt::Key_Return);
    const VideoPlayer2* player = topPlayer(*nav);
    ASSERT_TRUE(player);
    EXPECT_EQ(skintest::playersOn(*nav), 1);
    EXPECT_EQ(typesOf(player->sources), QStringList{"m3u8"});
    EXPECT_EQ(player->sourceIndex, 0);
    EXPECT_EQ(player->videoId, QStringLiteral("Meridian"));
    EXPECT_FALSE(player->poster.has_value());
    nav->pop();
    ASSERT_TRUE(testenv::waitUntil([&] { return !page->playStep.busy(); }));
    // A tap plays too.
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_EQ(skintest::playersOn(*nav), 1);
    nav->pop();
    ASSERT_TRUE(testenv::waitUntil([&] { return !page->playStep.busy(); }));
    for (QWidget* inert : page->iconButtons()) QTest::mouseClick(inert, Qt::LeftButton);
    EXPECT_EQ(nav->topState(), page);
    testenv::pressKey(nav.get(), Qt::Key_Escape);
    ASSERT_TRUE(testenv::waitUntil([&] { return nav->depth() == 1; }));
  }
}

// The home's channels row is the shared one: Enter and a tap both open the Brisolt channel
// page for the channel under the focus or the finger. Right on the bar stops at the search
// pill (column 5), which Enter opens.
TEST_F(BrisoltPages, HomeChannelsAndSearch) {
  nav->setHome(vireo::make<Brisolt::Home>(QColor(0x3d, 0x8b, 0xff)));
  auto* home = top<skin::HomeState>();
  ASSERT_TRUE(home);
  ASSERT_TRUE(testenv::waitUntil([&] { return home->loaded && home->focusNode->hasFocus(); }));
  ASSERT_FALSE(home->rows.isEmpty());
  ASSERT_FALSE(home->rows[0].has_value());
  ASSERT_GE(home->channels.size(), 2);
  for (int i = 0; i < 6; ++i) press(Qt::Key_Right);
  EXPECT_EQ(std::tuple(home->focusedRow, home->focusedColumn), std::tuple(-2, 5));
  press(Qt::Key_Return);
  EXPECT_EQ(topType(), QStringLiteral("Brisolt::Search"));
  nav->pop();
  // The carousel, the (empty) continue-watching position, then the channels row.
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  ASSERT_EQ(home->focusedRow, -3);
  press(Qt::Key_Down);
  ASSERT_EQ(home->focusedRow, 0);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  ASSERT_EQ(topType(), QStringLiteral("Brisolt::TVDetailScreen"));
  EXPECT_EQ(static_cast<const Brisolt::TVDetailScreen*>(nav->topRoute()->screen.get())->channel.id,
            home->channels[1].id);
  nav->pop();
  home->flushBuild();
  auto* row = qobject_cast<ChannelsWidget*>(home->channelsRowAt(0));
  ASSERT_TRUE(row && row->tileAt(0));
  QTest::mouseClick(row->tileAt(0), Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return nav->depth() == 2; }));
  EXPECT_EQ(topType(), QStringLiteral("Brisolt::TVDetailScreen"));
  EXPECT_EQ(static_cast<const Brisolt::TVDetailScreen*>(nav->topRoute()->screen.get())->channel.id,
            home->channels[0].id);
}

// The Brisolt tile (and those built on it) holds its picture inside the focused card's
// 2 px border, cut at radius 5; Korvane's tile fills the card and lets its border lie over
// the picture's edge, cut at radius 7. Seen on a 100 x 170 picture whose top 10 rows are
// green over red: inset, the green band reaches 2 px further down.
TEST_F(BrisoltPages, TilePictureInsideTheBorder) {
  QImage picture(100, 170, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 100; ++x) picture.setPixel(x, y, qRgb(0, 255, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  skintest::server().setAnswer("/pictures/banded.png", 200, png.toStdString(), "image/png");
  Poster poster;
  poster.id = 51;
  poster.image = QString::fromStdString(skintest::server().httpsBase() + "/pictures/banded.png");

  struct Case {
    const char* name;
    std::function<skin::PosterTile*(QWidget*)> make;
    bool inset;
  };
  const std::vector<Case> cases = {
      {"Brisolt", [](QWidget* w) { return new Brisolt::MovieWidget(w); }, true},
      {"Halvex", [](QWidget* w) { return new Halvex::MovieWidget(w); }, true},
      {"Quorrin", [](QWidget* w) { return new Quorrin::MovieWidget(w); }, true},
      {"Korvane", [](QWidget* w) { return new Korvane::MovieWidget(w); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(300, 200);
    window.setStyleSheet(QStringLiteral("background: black;"));
    skin::PosterTile* tiles[2] = {c.make(&window), c.make(&window)};
    for (int i = 0; i < 2; ++i) {
      tiles[i]->setBackdrop(Qt::black);
      tiles[i]->setGeometry(i * 150, 0, skin::PosterTile::kWidth, skin::PosterTile::kHeight);
      tiles[i]->setPoster(poster);
      tiles[i]->setFocused(i == 1, false);
    }
    window.show();
    // A tile's picture at `p` (card coordinates).
    auto pixel = [&](int i, QPoint p) {
      const QImage shot = tiles[i]->grab().toImage();
      return shot.pixel(tiles[i]->cardRect().topLeft().toPoint() + p);
    };
    ASSERT_TRUE(testenv::waitUntil([&] { return qRed(pixel(0, {50, 85})) > 200 && qRed(pixel(1, {50, 85})) > 200; }));
    // Focused: the band ends at row 9 with the picture under the border, and runs on
    // through row 10 with the picture inside it.
    EXPECT_EQ(qGreen(pixel(1, {50, 10})) > 200, c.inset);
    EXPECT_GT(qGreen(pixel(1, {50, 5})), 200);
    // Resting: the picture fills the card, and its corner is round at 5 (or 7).
    EXPECT_GT(qGreen(pixel(0, {50, 1})), 200);
    EXPECT_EQ(qGreen(pixel(0, {2, 1})) > 150, c.inset);
  }
}

class TestGrid : public skin::GridScreen {
 public:
  using skin::GridScreen::GridScreen;
  QString typeName() const override { return QStringLiteral("TestGrid"); }
};

// The skins whose grid rows are given as 150 high show their poster tiles (180 high)
// whole: the focused card, its ring and glow lie inside what its row shows.
TEST_F(BrisoltPages, GridTilesShowWholeInTheirRows) {
  std::string posters = "[";
  for (int i = 1; i <= 13; ++i)
    posters += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"title":"Poster","type":"movie",)" +
               R"("image":"{{HTTPS_BASE}}/images/posters/)" + std::to_string(i % 7 + 1) + R"(.jpg","sources":[]})";
  posters += "]";
  skintest::server().setContent("/movie/by/filtres/0/created/0/", 200, posters);
  for (const skin::SkinParams* p : {&Brisolt::skinParams(), &Halvex::skinParams(), &Quorrin::skinParams()}) {
    SCOPED_TRACE(p->name.toStdString());
    nav->setHome(std::make_shared<TestGrid>(*p, skin::GridKind::Movies, QColor(Qt::black)));
    auto* grid = top<skin::GridState>();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded && grid->focusNode->hasFocus(); }));
    grid->flushBuild();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(grid->focusedRow, 0) << grid->posters.size() << " posters, " << grid->grid()->rowCount() << " rows";
    auto* tile = qobject_cast<skin::PosterTile*>(grid->grid()->tileWidget(grid->focusedColumn));
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->focused());
    vireo::ItemList* row = grid->grid()->rowList(0);
    ASSERT_TRUE(row);
    const QRectF rowOnScreen(QPointF(row->mapTo(nav.get(), QPoint(0, 0))), QSizeF(row->size()));
    const QRectF card = tile->cardRect().translated(QPointF(tile->mapTo(nav.get(), QPoint(0, 0))));
    EXPECT_TRUE(rowOnScreen.contains(card.adjusted(-4, -4, 4, 4)))
        << "card bottom " << card.bottom() << ", row bottom " << rowOnScreen.bottom();
  }
}

}  // namespace
