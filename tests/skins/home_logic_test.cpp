// The front-page answer as the home's rows, and the continue-watching card's texts.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "skin/continue_watching_row.h"
#include "skin/home_logic.h"
#include "skin/home_screen.h"

namespace {

// The sources list is present but empty, and the type is "movie" unless a case passes another.
QJsonObject poster(int id, const char* type = "movie") {
  return QJsonObject{{"id", id}, {"title", QStringLiteral("P%1").arg(id)}, {"type", type}, {"sources", QJsonArray{}}};
}
// Carries its three lists even when they are empty, so that the channel decodes. The failure test
// builds a channel by hand instead, because it needs one with keys left out.
QJsonObject channel(int id) {
  return QJsonObject{{"id", id},
                     {"title", QStringLiteral("C%1").arg(id)},
                     {"sources", QJsonArray{}},
                     {"categories", QJsonArray{}},
                     {"countries", QJsonArray{}}};
}
// An empty posters list still makes a well-formed genre: it decodes without an error but gives no
// row.
QJsonObject genre(int id, QJsonArray posters) {
  return QJsonObject{{"id", id}, {"title", QStringLiteral("G%1").arg(id)}, {"posters", posters}};
}
// Sets only the status and the body; the other fields of the response keep their defaults.
vireo::HttpResponse answer(int status, const QByteArray& body) {
  vireo::HttpResponse r;
  r.statusCode = status;
  r.body = body;
  return r;
}
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Titles of the rows, "channels" for the channels row.
QStringList rowNames(const skin::HomeContent& c) {
  QStringList out;
  // A null entry in rows stands for the channels row. A genre row that has no title comes out as
  // an empty string, so it can't be mistaken for channels.
  for (const auto& r : c.rows) out << (r ? r->title.value_or(QString()) : QStringLiteral("channels"));
  return out;
}

TEST(HomeAnswer, RowsFromTheFrontPage) {
  struct Case {
    const char* name;
    QJsonObject body;
    QStringList rows;
    // One length per entry of rows, in the same order: in the first case 3 channels, then 2
    // posters in G1 and 1 in G2.
    QList<int> lengths;
    int slides;
  };
  const std::vector<Case> cases = {
      {"channels row first, then genres in answer order",
       {{"slides", QJsonArray{QJsonObject{{"title", "S"}}}},
        {"genres", QJsonArray{genre(1, {poster(1), poster(2)}), genre(2, {poster(3)})}},
        {"channels", QJsonArray{channel(1), channel(2), channel(3)}}},
       {"channels", "G1", "G2"},
       {3, 2, 1},
       1},
      {"genres without posters are skipped",
       {{"genres", QJsonArray{genre(1, {}), genre(2, {poster(3)}), genre(3, {})}}},
       {"G2"},
       {1},
       0},
      {"an empty channels list adds no row",
       {{"channels", QJsonArray{}}, {"genres", QJsonArray{genre(4, {poster(1)})}}},
       {"G4"},
       {1},
       0},
      {"neither genres nor channels: no rows", {{"slides", QJsonArray{}}}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The body is serialized to bytes first, so each case goes through the JSON parsing as well as
    // the building of rows.
    const skin::HomeContent content = skin::decodeHomeAnswer(answer(200, json(c.body)));
    // A failed ASSERT leaves the whole test, so the cases after it don't run; the trace names the
    // one that stopped it.
    ASSERT_TRUE(content.ok) << content.error.toStdString();
    EXPECT_EQ(rowNames(content), c.rows);
    EXPECT_EQ(content.rowLengths, c.lengths);
    EXPECT_EQ(content.slides.size(), c.slides);
  }
}

TEST(HomeAnswer, FailuresShowTheTryAgainPanel) {
  // A body that gives one row under status 200, so the 500 and 404 cases can fail on their status
  // alone.
  const QByteArray good = json({{"genres", QJsonArray{genre(1, {poster(1)})}}});
  struct Case {
    const char* name;
    std::optional<vireo::HttpResponse> response;
  };
  const std::vector<Case> cases = {
      {"no answer", std::nullopt},
      {"status 500", answer(500, good)},
      {"status 404", answer(404, good)},
      {"200 that is not JSON", answer(200, "<html>oops</html>")},
      {"200 that is a list", answer(200, "[]")},
      {"200 with a genre of the wrong kind", answer(200, json({{"genres", QJsonArray{QStringLiteral("Drama")}}}))},
      {"200 with a channel without sources",
       answer(200, json({{"channels", QJsonArray{QJsonObject{{"id", 1}, {"categories", QJsonArray{}},
                                                             {"countries", QJsonArray{}}}}}}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const skin::HomeContent content = skin::decodeHomeAnswer(c.response);
    EXPECT_FALSE(content.ok);
    // A failure leaves no partial rows behind, and its error text must not be empty.
    EXPECT_TRUE(content.rows.isEmpty());
    EXPECT_FALSE(content.error.isEmpty());
  }
}

TEST(ContinueWatchingTexts, FormatDuration) {
  // Minutes are not carried into hours: 3725 s is 62 * 60 + 5, so "62:05", and 6000 s needs three
  // digits for its minutes.
  const std::vector<std::pair<qint64, QString>> cases = {
      {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {125, "02:05"}, {3599, "59:59"}, {3725, "62:05"}, {6000, "100:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(skin::HomeState::_formatDuration(seconds), text) << seconds;
}

TEST(ContinueWatchingTexts, Progress) {
  EXPECT_DOUBLE_EQ(skin::progressValue(0, 100), 0.0);
  // 125 / 3725 is about 0.03356, which lies within the tolerance of 0.0336.
  EXPECT_NEAR(skin::progressValue(125, 3725), 0.0336, 1e-4);
  EXPECT_DOUBLE_EQ(skin::progressValue(100, 100), 1.0);
  // A record without a duration has watched nothing, whatever its position.
  EXPECT_DOUBLE_EQ(skin::progressValue(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(skin::progressValue(40, 0), 0.0);
  // A position past the end is held at 1.0, where the plain quotient would be 5.0.
  EXPECT_DOUBLE_EQ(skin::progressValue(500, 100), 1.0);
}

// One card takes the entry again after each change, so every setEntry must replace the line left
// by the one before.
TEST(ContinueWatchingTexts, EpisodeLine) {
  skin::ContinueWatchingCard card;
  skin::ContinueWatchingEntry e;
  e.poster.title = QStringLiteral("Lanterns");
  card.setEntry(e, true, false);
  EXPECT_FALSE(card.hasEpisodeLine());
  EXPECT_EQ(card.episodeLine(), QString());
  // The episode needs a value before its title can be set through the arrow.
  e.episode = Episode{};
  e.episode->title = QStringLiteral("Pilot");
  card.setEntry(e, true, false);
  // Without a season the separator stays, so the line begins with a space and the bullet.
  EXPECT_EQ(card.episodeLine(), QStringLiteral(" • Pilot"));
  e.season = Season{};
  e.season->title = QStringLiteral("Season 1");
  card.setEntry(e, true, false);
  EXPECT_EQ(card.episodeLine(), QStringLiteral("Season 1 • Pilot"));
  // The title comes from the poster alone; adding a season and an episode leaves it as it was.
  EXPECT_EQ(card.titleText(), QStringLiteral("Lanterns"));
}

}  // namespace
