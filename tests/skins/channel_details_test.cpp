// The Ostrel channel page that the Korvane home opens for its channels.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <vireo/focus.h>
#include <vireo/label.h>
#include <vireo/print.h>

#include "Ostrel/Screens/channel_details_screen.h"
#include "skins_env.h"
#include "skin/dpad_container.h"
#include "player/video_player.h"
#include "watch_keys.h"

using Ostrel::ChannelDetailsScreenState;

namespace {

class ChannelDetailsPage : public skintest::ScreenTest {};

Channel channel() {
  Channel c;
  c.id = 9;
  c.title = QStringLiteral("Aurora News");
  c.classification = QStringLiteral("TV-PG");
  c.rating = 4.0;
  c.description = QString(120, QLatin1Char('x'));
  Category news;
  news.id = 1;
  news.title = QStringLiteral("News");
  c.categories = {news};
  for (int i = 0; i < 3; ++i) {
    Source s;
    s.id = i;
    s.type = i == 0 ? QStringLiteral("youtube") : QStringLiteral("m3u8");
    s.url = QStringLiteral("https://127.0.0.1:9/media/%1").arg(i);
    c.sources.append(s);
  }
  return c;
}

// The description the page shows, cut at 100 characters, and its span tapped where it is drawn.
TEST_F(ChannelDetailsPage, ExpandableText) {
  const QString hundred(100, QLatin1Char('a'));
  const QString longer = hundred + QStringLiteral(" b");
  struct Case {
    QString description;
    QString shown, afterTap;  // afterTap empty: nothing to tap
  };
  const std::vector<Case> cases = {
      {QString(), QString(), QString()},
      {hundred, hundred, QString()},
      {longer, hundred + QStringLiteral("... More"), longer + QStringLiteral(" Less")},
  };
  for (const Case& c : cases) {
    Channel ch = channel();
    ch.description = c.description;
    nav->setHome(vireo::make<Ostrel::ChannelDetailsScreen>(ch));
    auto* page = top<ChannelDetailsScreenState>();
    ASSERT_TRUE(page);
    page->flushBuild();
    vireo::ExpandableText* text = page->description();
    EXPECT_EQ(text->text(), c.shown);
    if (c.afterTap.isEmpty()) {
      EXPECT_TRUE(text->spanRect().isEmpty());
      continue;
    }
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->spanRect().center());
    page->flushBuild();
    EXPECT_EQ(text->text(), c.afterTap);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->spanRect().center());
    page->flushBuild();
    EXPECT_EQ(text->text(), c.shown);
  }
}

TEST_F(ChannelDetailsPage, TheMetaLineWritesTheRating) {
  for (const auto& [rating, shown] : std::vector<std::pair<double, QString>>{{4.0, "TV-PG  •  4.0  • News"},
                                                                            {3.5, "TV-PG  •  3.5  • News"}}) {
    Channel ch = channel();
    ch.rating = rating;
    nav->setHome(vireo::make<Ostrel::ChannelDetailsScreen>(ch));
    auto* page = top<ChannelDetailsScreenState>();
    ASSERT_TRUE(page);
    page->flushBuild();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("meta"))->text(), shown);
  }
}

// The page with "Watch TV" holding the focus, as after its first frame.
ChannelDetailsScreenState* openWithFocus(vireo::Navigator& nav, const Channel& ch) {
  nav.setHome(vireo::make<Ostrel::ChannelDetailsScreen>(ch));
  auto* page = dynamic_cast<ChannelDetailsScreenState*>(nav.topState());
  if (!page) return nullptr;
  page->flushBuild();
  if (!testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); })) return nullptr;
  return page;
}

TEST_F(ChannelDetailsPage, ShowsTheChannelAndPlaysEverySource) {
  auto* page = openWithFocus(*nav, channel());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Aurora News"));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("meta"))->text(), QStringLiteral("TV-PG  •  4.0  • News"));
  EXPECT_TRUE(page->description()->text().contains(QStringLiteral(" More")));
  press(Qt::Key_Select);
  ASSERT_EQ(topType(), QStringLiteral("VideoPlayer2"));
  EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
  auto* player = static_cast<const VideoPlayer2*>(nav->topRoute()->screen.get());
  EXPECT_EQ(player->sourceIndex, 0);
  ASSERT_EQ(player->sources.size(), 3);  // a "youtube" source is neither left out nor sent to the browser
  EXPECT_EQ(player->sources.first().type, QStringLiteral("youtube"));
  EXPECT_EQ(player->videoId, QStringLiteral("Aurora News"));
  EXPECT_FALSE(player->poster.has_value());
  // Back closes the player and the page is as it was.
  nav->pop();
  page->toggleDescription();
  page->flushBuild();
  EXPECT_TRUE(page->description()->text().contains(QStringLiteral(" Less")));
}

// Every activation key clicks "Watch TV" once: the line, then one player; a held key too.
TEST_F(ChannelDetailsPage, WatchTvKeys) {
  skintest::expectEachActivationKeyPlaysOnce(*nav, [&] { return openWithFocus(*nav, channel()) != nullptr; });
}

// A tap on the box plays without the line; a second play while the player is open, or
// before the page was shown again, is ignored; after Back the page plays again.
TEST_F(ChannelDetailsPage, TapAndPlayGuard) {
  auto* page = openWithFocus(*nav, channel());
  ASSERT_TRUE(page);
  skin::DpadContainer* watch = page->watchControl();
  vireo::PrintCapture printed;
  QTest::mouseClick(watch, Qt::LeftButton, Qt::NoModifier, watch->rect().center());
  EXPECT_EQ(skintest::playersOn(*nav), 1);
  EXPECT_EQ(printed.indexOf(QStringLiteral("Clicked")), -1);
  // The page below the player asked again (a late tap, a second key): still one player.
  page->play();
  watch->click();
  EXPECT_EQ(skintest::playersOn(*nav), 1);
  nav->pop();
  ASSERT_TRUE(testenv::waitUntil([&] { return !page->playStep.busy(); }));
  page->play();
  EXPECT_EQ(skintest::playersOn(*nav), 1);
  EXPECT_EQ(topType(), QStringLiteral("VideoPlayer2"));
}

// X delivers the remote's Select as a key it maps only for the moment of the press, so its
// release can come as a bare key code, or not at all. Select on "Watch TV" after either still
// plays; the repeats of a held Select do not click again.
TEST_F(ChannelDetailsPage, SelectPlaysAgainAfterItsReleaseWasLost) {
  auto* page = openWithFocus(*nav, channel());
  ASSERT_TRUE(page);
  vireo::PrintCapture printed;
  auto select = [&](bool down, quint32 keysym, quint64 stamp) {
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, 8, keysym, 0);
    e.setTimestamp(stamp);
    QApplication::sendEvent(nav->windowHandle(), &e);
  };
  auto backToThePage = [&] {
    nav->pop();
    return testenv::waitUntil([&] { return !page->playStep.busy() && page->_watchFocusNode->hasFocus(); });
  };
  int plays = 0;
  for (const bool releaseCame : {true, false}) {
    SCOPED_TRACE(releaseCame ? "released as a bare key code" : "no release");
    const quint64 t = 10000 * (plays + 1);
    select(true, 0xff60, t);
    ASSERT_EQ(topType(), QStringLiteral("VideoPlayer2"));
    ++plays;
    if (releaseCame) select(false, 0, t + 80);
    ASSERT_TRUE(backToThePage());
    // The next press, held: it plays, and its repeats (X's release and press at one
    // instant) click nothing more.
    select(true, 0xff60, t + 2000);
    ASSERT_EQ(topType(), QStringLiteral("VideoPlayer2"));
    ++plays;
    select(false, 0, t + 2660);
    select(true, 0xff60, t + 2660);
    select(false, 0xff60, t + 2700);
    EXPECT_EQ(skintest::playersOn(*nav), 1);
    EXPECT_EQ(printed.lines().count(QStringLiteral("Clicked")), plays);
    ASSERT_TRUE(backToThePage());
  }
}

// Server texts show as written: markup is not read.
TEST_F(ChannelDetailsPage, TitleIsPlainText) {
  Channel ch = channel();
  ch.title = QStringLiteral("<b>x</b>");
  auto* page = openWithFocus(*nav, ch);
  ASSERT_TRUE(page);
  QLabel* title = page->findChild<QLabel*>(QStringLiteral("title"));
  EXPECT_EQ(title->textFormat(), Qt::PlainText);
  EXPECT_EQ(title->text(), QStringLiteral("<b>x</b>"));
  EXPECT_GT(title->sizeHint().width(), QFontMetrics(title->font()).horizontalAdvance(QStringLiteral("<b>x</b>")) - 2);
}

}  // namespace
