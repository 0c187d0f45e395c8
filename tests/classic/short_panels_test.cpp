// The short detail panels: what "More details" opens and when, and what a record without
// a title or a description shows.
#include <vireo/star_bar.h>

#include "classic_env.h"
#include "model/json_reader.h"
#include "ui/movie/detail_parts.h"
#include "ui/movie/movie_short_detail.h"
#include "ui/home/home.h"

using namespace classictest;

namespace {

Poster posterOf(const QJsonObject& o) {
  const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
  std::optional<QList<Poster>> list = model::decodeListBody<Poster>("[" + bytes + "]");
  return list && !list->isEmpty() ? list->first() : Poster{};
}
Channel channelOf(const QJsonObject& o) {
  const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
  std::optional<QList<Channel>> list = model::decodeListBody<Channel>("[" + bytes + "]");
  return list && !list->isEmpty() ? list->first() : Channel{};
}

class ShortPanels : public ClassicTest {
 protected:
  void SetUp() override {
    ClassicTest::SetUp();
    server().setContent("/first/", 200, "{}");
    open<HomeState>(vireo::make<Home>(Qt::black));
  }
  QWidget* page() const { return nav->topState(); }
};

TEST_F(ShortPanels, MoreDetailsOpensTheRightScreenAfter50Ms) {
  struct Case {
    const char* name;
    std::optional<Poster> poster;
    std::optional<Channel> channel;
    QStringList opened;  // the pages pushed, in order
  };
  const std::vector<Case> cases = {
      {"a movie", posterOf(poster(1)), std::nullopt, {"Movie"}},
      {"a series", posterOf(poster(2, "serie")), std::nullopt, {"Serie"}},
      {"a poster without a type", [] {
         Poster p = posterOf(poster(3));
         p.type.reset();
         return p;
       }(), std::nullopt, {"Movie"}},
      {"a channel", std::nullopt, channelOf(channel(4)), {"ChannelDetail"}},
      {"both", posterOf(poster(5, "serie")), channelOf(channel(5)), {"ChannelDetail", "Serie"}},
      {"neither", std::nullopt, std::nullopt, {}},
  };
  vireo::FakeClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (nav->depth() > 1) nav->pop();
    auto* panel = new MovieShortDetailWidget(c.poster, c.channel, QColor(9, 9, 9), page());
    panel->setGeometry(0, 0, 1280, 355);
    QTest::mouseClick(panel->moreDetails(), Qt::LeftButton);
    clock.advance(49);
    EXPECT_EQ(nav->depth(), 1);
    clock.advance(1);
    QStringList opened;
    for (int i = 1; i < nav->depth(); ++i) opened.append(nav->routes()[i]->screen->typeName());
    EXPECT_EQ(opened, c.opened);
    while (nav->depth() > 1) nav->pop();
    delete panel;
  }
  // The compact panel opens its poster's page too.
  auto* mini = new MovieShortDetailMiniWidget(QColor(9, 9, 9), posterOf(poster(6, "serie")), page());
  QTest::mouseClick(mini->moreDetails(), Qt::LeftButton);
  clock.advance(50);
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->routes()[1]->screen->typeName(), QStringLiteral("Serie"));
}

// Two fast clicks on "More details" open its pages once: the second click's open finds
// the panel's page covered.
TEST_F(ShortPanels, MoreDetailsClickedTwiceFastOpensOnce) {
  vireo::FakeClock clock;
  auto* panel = new MovieShortDetailWidget(posterOf(poster(5, "serie")), channelOf(channel(5)), QColor(9, 9, 9), page());
  panel->setGeometry(0, 0, 1280, 355);
  QTest::mouseClick(panel->moreDetails(), Qt::LeftButton);
  clock.advance(20);
  QTest::mouseClick(panel->moreDetails(), Qt::LeftButton);
  clock.advance(500);
  QStringList opened;
  for (int i = 1; i < nav->depth(); ++i) opened.append(nav->routes()[i]->screen->typeName());
  EXPECT_EQ(opened.join(QStringLiteral(", ")).toStdString(), "ChannelDetail, Serie");
}

TEST_F(ShortPanels, WhatTheyShow) {
  QJsonObject o = poster(7);
  o["rating"] = 4.5;
  o["genres"] = QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}}, QJsonObject{{"id", 2}, {"title", "War"}}};
  MovieShortDetailWidget large(posterOf(o), std::nullopt, Qt::black, page());
  EXPECT_EQ(large.title()->text(), QStringLiteral("Poster 7"));
  EXPECT_EQ(large.rating()->text(), QStringLiteral("4.5/5"));
  EXPECT_EQ(large.imdb()->text(), QStringLiteral("  • 7.25 / 10 "));
  EXPECT_EQ(large.meta()->text(), QStringLiteral("2020 • PG • 1h 30m  • Action • War"));
  EXPECT_EQ(large.stars()->fillAt(3), vireo::StarFill::Full);
  EXPECT_EQ(large.stars()->fillAt(4), vireo::StarFill::Half);
  EXPECT_EQ(large.description()->lines(), 5);

  MovieShortDetailMiniWidget mini(Qt::black, posterOf(o), page());
  EXPECT_EQ(mini.genresText(), QStringLiteral(" • Action • War"));
  EXPECT_EQ(mini.rating()->text(), QStringLiteral("4.5 / 5"));
  EXPECT_EQ(mini.description()->lines(), 4);

  // Without a title, a description or genres; a whole rating prints one decimal.
  QJsonObject bare{{"id", 8}, {"type", "movie"}, {"rating", 3}, {"year", 2001}, {"sources", QJsonArray{}}};
  MovieShortDetailMiniWidget plain(Qt::black, posterOf(bare), page());
  EXPECT_EQ(plain.title()->text(), ShortDetailBase::noTitle());
  EXPECT_EQ(plain.description()->text(), ShortDetailBase::noDescription());
  EXPECT_EQ(plain.genresText(), QString());
  EXPECT_EQ(plain.meta()->text(), QStringLiteral("2001 •  •  "));
  EXPECT_EQ(plain.rating()->text(), QStringLiteral("3.0 / 5"));

  // A channel: its categories on the meta line, a flag per country.
  QJsonObject c = channel(9);
  c["countries"] = QJsonArray{QJsonObject{{"id", 1}, {"title", "FR"}, {"image", "https://127.0.0.1:9/img/fr.png"}}};
  c["classification"] = "All";
  MovieShortDetailWidget live(std::nullopt, channelOf(c), Qt::black, page());
  EXPECT_EQ(live.meta()->text(), QStringLiteral(" All   • News"));
  ASSERT_EQ(live.flags().size(), 1);
  EXPECT_FALSE(live.imdb()->isVisibleTo(&live));
  // Neither: only the button.
  MovieShortDetailWidget empty(std::nullopt, std::nullopt, Qt::black, page());
  EXPECT_FALSE(empty.title()->isVisibleTo(&empty));
  EXPECT_TRUE(empty.moreDetails()->isVisibleTo(&empty));
}

}  // namespace
