// The Ostrel channel page that the Korvane home opens for its channels.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <vireo/focus.h>
#include <vireo/print.h>

#include "Ostrel/Screens/channel_details_screen.h"
#include "skins_env.h"
#include "ui/player/video_player.h"

using Ostrel::ChannelDetailsScreenState;

namespace {

TEST(ChannelDetails, ExpandableText) {
  const QString hundred(100, QLatin1Char('a'));
  const QString longer = hundred + QStringLiteral("b");
  struct Case {
    QString text;
    bool expanded;
    QString shown;
  };
  const std::vector<Case> cases = {
      {QString(), false, QString()},
      {hundred, false, hundred},
      {hundred, true, hundred},
      {longer, false, hundred + QStringLiteral("... More")},
      {longer, true, longer + QStringLiteral(" Less")},
  };
  for (const Case& c : cases) EXPECT_EQ(ChannelDetailsScreenState::expandableText(c.text, c.expanded), c.shown);
  EXPECT_EQ(ChannelDetailsScreenState::ratingText(4.0), QStringLiteral("4.0"));
  EXPECT_EQ(ChannelDetailsScreenState::ratingText(3.5), QStringLiteral("3.5"));
}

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

TEST_F(ChannelDetailsPage, ShowsTheChannelAndPlaysEverySource) {
  nav->setHome(vireo::make<Ostrel::ChannelDetailsScreen>(channel()));
  auto* page = top<ChannelDetailsScreenState>();
  ASSERT_TRUE(page);
  page->flushBuild();
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Aurora News"));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("meta"))->text(), QStringLiteral("TV-PG  •  4.0  • News"));
  EXPECT_TRUE(page->descriptionLabel()->text().contains(QStringLiteral(" More")));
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
  EXPECT_TRUE(page->descriptionLabel()->text().contains(QStringLiteral(" Less")));
}

}  // namespace
