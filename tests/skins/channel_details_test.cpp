// The Ostrel channel page that the Korvane home opens for its channels.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <vireo/focus.h>
#include <vireo/label.h>
#include <vireo/print.h>

#include "Ostrel/Screens/channel_details_screen.h"
#include "skins_env.h"
#include "ui/player/video_player.h"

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
    s.url = QStringLiteral("https://media.invalid/%1").arg(i);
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

TEST_F(ChannelDetailsPage, ShowsTheChannelAndPlaysEverySource) {
  nav->setHome(vireo::make<Ostrel::ChannelDetailsScreen>(channel()));
  auto* page = top<ChannelDetailsScreenState>();
  ASSERT_TRUE(page);
  page->flushBuild();
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Aurora News"));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("meta"))->text(), QStringLiteral("TV-PG  •  4.0  • News"));
  EXPECT_TRUE(page->description()->text().contains(QStringLiteral(" More")));
  // The watch control takes the focus after the first frame; Select plays.
  ASSERT_TRUE(testenv::waitUntil([&] { return page->_watchFocusNode->hasFocus(); }));
  vireo::PrintCapture printed;
  press(Qt::Key_Select);
  EXPECT_TRUE(printed.contains(QStringLiteral("Clicked")));
  ASSERT_EQ(topType(), QStringLiteral("VideoPlayer2"));
  EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
  auto* player = static_cast<const VideoPlayer2*>(nav->topRoute()->screen.get());
  EXPECT_EQ(player->sourceIndex, 0);
  EXPECT_EQ(player->sources.size(), 3);  // a "youtube" source is not left out
  EXPECT_EQ(player->videoId, QStringLiteral("Aurora News"));
  EXPECT_FALSE(player->poster.has_value());
  // Back closes the page.
  nav->pop();
  page->toggleDescription();
  page->flushBuild();
  EXPECT_TRUE(page->description()->text().contains(QStringLiteral(" Less")));
}

}  // namespace
