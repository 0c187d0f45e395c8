// The Korvane search on a real navigator against the fixture server: what each edit
// sends, overlapping answers, the result row, the empty and try-again panels, what Enter
// opens, and the on-screen keyboard requests.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <vireo/text_field.h>

#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Korvane/Screens/skin.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "skin/genre_row.h"
#include "skin/poster_tile.h"
#include "skin/search_screen.h"
#include "skin/try_again_panel.h"
#include "skins_env.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

// Handed to the search screen by open() and expected again on the series page, which shows that
// the screen passes its own colour on.
const QColor kSearchColor(60, 120, 30);

// An answer with posters `first`.. (`n` of them); the third is a series.
std::string answer(int first, int n) {
  // Ids run on from `first`: answer(10, 5) gives 10 to 14 with 12 as the series, while answer(50,
  // 2) is too short to hold a series.
  QJsonArray a;
  for (int i = 0; i < n; ++i)
    a.append(QJsonObject{{"id", first + i},
                         {"title", QStringLiteral("Found %1").arg(first + i)},
                         {"type", i == 2 ? "serie" : "movie"},
                         {"sources", QJsonArray{}}});
  // The channel list stays empty, so a result row can only come from the posters.
  return QJsonDocument(QJsonObject{{"posters", a}, {"channels", QJsonArray{}}}).toJson(QJsonDocument::Compact).toStdString();
}

class KorvaneSearch : public ScreenTest {
 protected:
  // Makes a new search screen the home and returns its state, or null when another state is on
  // top, so callers assert the result. It waits for the field's focus because type() and press()
  // act on a screen that is ready for keys. A focus timeout is recorded as a failure but does not
  // end the test.
  skin::SearchState* open() {
    // Emptied before the screen exists, so that every keyboard call found later was made after
    // this open().
    vireo::TextInput::clearCalls();
    nav->setHome(vireo::make<Korvane::Search>(kSearchColor));
    auto* s = top<skin::SearchState>();
    if (s) {
      EXPECT_TRUE(testenv::waitUntil([&] { return s->fieldFocusNode->hasFocus(); }));
    }
    return s;
  }
  // Sends one key event per character, so "the" is three edits and only the last reaches three
  // characters. The flush applies the pending rebuild, which lets callers read the widgets
  // straight away.
  void type(skin::SearchState* s, const QString& text) {
    QTest::keyClicks(s->queryController()->editor(), text);
    s->flushBuild();
  }
  int sent(const std::string& endpoint) { return server().countRequests("GET", server().contentPath(endpoint)); }
  // A poster without an id becomes -1, so a comparison fails instead of reading an empty value.
  static QList<qint64> ids(const QList<Poster>& posters) {
    QList<qint64> out;
    for (const Poster& p : posters) out.append(p.id.value_or(-1));
    return out;
  }
};

TEST_F(KorvaneSearch, ThreeCharactersSendTheTextAndShowOneRow) {
  server().setContent("/search/the/", 200, answer(10, 5));
  skin::SearchState* s = open();
  ASSERT_TRUE(s);
  type(s, QStringLiteral("th"));
  EXPECT_EQ(s->queries(), 0);
  type(s, QStringLiteral("e"));
  EXPECT_EQ(s->queries(), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->loaded; }));
  EXPECT_EQ(sent("/search/the/"), 1);
  // Counts requests to any path, so a search sent for the shorter text "th" would be caught here
  // too.
  EXPECT_EQ(server().requests().size(), 1u);
  s->flushBuild();
  ASSERT_EQ(s->rows.size(), 1);
  EXPECT_EQ(s->rows[0].title, QStringLiteral("Films and TV series"));
  EXPECT_TRUE(s->resultList()->isVisible());
  EXPECT_FALSE(s->_emptyWidget()->isVisible());
  skin::GenreRow* row = s->resultRowAt(0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->title(), QStringLiteral("Films and TV series"));
  EXPECT_EQ(row->posters().size(), 5);

  // Down to the row (tile 0), Right twice, Enter: the series opens with the colour.
  press(Qt::Key_Down);
  EXPECT_EQ(s->focusedRow, 0);
  EXPECT_EQ(s->focusedColumn, 0);
  ASSERT_TRUE(row->tileAt(0));
  EXPECT_TRUE(row->tileAt(0)->focused());
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  // The second Right moves the focus from column 1 to 2, and the row is asked to scroll to that
  // same index.
  EXPECT_EQ(s->rowScrollControllers[0]->lastRequest(),
            (vireo::ScrollRequest{2, 500, vireo::curves::fastOutSlowIn, 0.04}));
  press(Qt::Key_Return);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Serie"));
  // Column 2 holds id 10 + 2 = 12, the one poster of type "serie"; the movie opened further down
  // is column 3, id 13.
  EXPECT_EQ(static_cast<const Korvane::Serie*>(nav->topRoute()->screen.get())->poster.id, 12);
  EXPECT_EQ(static_cast<const Korvane::Serie*>(nav->topRoute()->screen.get())->color, kSearchColor);
  press(Qt::Key_Escape);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Search"));
  // Back on the search: its text, results and focus are as they were.
  EXPECT_EQ(s->queryController()->text(), QStringLiteral("the"));
  EXPECT_EQ(s->focusedColumn, 2);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::MovieDetailScreen"));
  EXPECT_EQ(static_cast<const Korvane::MovieDetailScreen*>(nav->topRoute()->screen.get())->poster.id, 13);
  press(Qt::Key_Escape);

  // Up from the row: the field again, and the keyboard is asked for after a frame.
  const int calls = static_cast<int>(vireo::TextInput::calls().size());
  press(Qt::Key_Up);
  // Row -2 stands for the text field and row 0 for the results.
  EXPECT_EQ(s->focusedRow, -2);
  ASSERT_TRUE(testenv::waitUntil([&] { return vireo::TextInput::calls().size() > static_cast<qsizetype>(calls); }));
  EXPECT_TRUE(s->fieldFocusNode->hasFocus());

  // Back to two characters: the results hide, nothing is sent, the row can be entered.
  QTest::keyClick(s->queryController()->editor(), Qt::Key_Backspace);
  s->flushBuild();
  EXPECT_FALSE(s->loaded);
  EXPECT_FALSE(s->resultList()->isVisible());
  // Still the one query from "the": deleting down to "th" goes below three characters.
  EXPECT_EQ(s->queries(), 1);
  press(Qt::Key_Down);
  EXPECT_EQ(s->focusedRow, 0);
}

TEST_F(KorvaneSearch, ASlowFirstAnswerOvertakenLeavesOneRowFromTheNewest) {
  server().setContent("/search/the/", 200, answer(10, 5));
  server().setContent("/search/ther/", 200, answer(50, 2));
  // Slowing the body for "the" lets the answer for "ther" come in first, although it was asked for
  // second.
  server().failPath(server().contentPath("/search/the/"), {fixture::FailKind::SlowBody, 200, 800});
  skin::SearchState* s = open();
  ASSERT_TRUE(s);
  type(s, QStringLiteral("the"));
  type(s, QStringLiteral("r"));
  EXPECT_EQ(s->queries(), 2);
  // Both answers must be in before the checks. Stopping at the first would pass before the late
  // one had a chance to add its posters.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->answers() == 2; }));
  EXPECT_EQ(sent("/search/the/"), 1);
  EXPECT_EQ(sent("/search/ther/"), 1);
  ASSERT_EQ(s->rows.size(), 1);
  EXPECT_EQ(ids(s->rows[0].posters), (QList<qint64>{50, 51}));
  // The flat poster list, the row and its length are checked separately, since a late answer could
  // leak into one of them alone. Mixed answers would give 5 + 2 = 7 posters.
  EXPECT_EQ(ids(s->posters), (QList<qint64>{50, 51}));
  EXPECT_EQ(s->rowLengths, QList<int>{2});
}

TEST_F(KorvaneSearch, FailuresShowTryAgainAndTheNextAnswerRemovesIt) {
  struct Case {
    const char* name;
    fixture::Failure failure;
  };
  const std::vector<Case> cases = {
      {"status 500", {fixture::FailKind::Status, 500}},
      {"bad body", {fixture::FailKind::BadBody}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases fail the same path, so the previous case's failure is removed before the next is
    // set.
    server().clearFailures();
    server().failPath(server().contentPath("/search/abc/"), c.failure);
    server().setContent("/search/abcd/", 200, answer(70, 3));
    // Each pass gets a new screen, so its query and answer counts start again from zero.
    skin::SearchState* s = open();
    ASSERT_TRUE(s);
    type(s, QStringLiteral("abc"));
    ASSERT_TRUE(testenv::waitUntil([&] { return s->errorVisible; }));
    s->flushBuild();
    EXPECT_TRUE(s->_tryAgainWidget()->isVisible());
    EXPECT_EQ(s->_tryAgainWidget()->hint(), QStringLiteral("Please check your Internet connection and try again!"));
    EXPECT_EQ(s->_tryAgainWidget()->button()->label(), QStringLiteral("Try again"));
    EXPECT_TRUE(s->rows.isEmpty());
    // Left on the field is the screen's then: to the row over the button; the caret stays.
    auto* editor = qobject_cast<QLineEdit*>(s->queryController()->editor());
    ASSERT_TRUE(editor && s->fieldFocusNode->hasFocus());
    press(Qt::Key_Left);
    EXPECT_EQ(s->focusedRow, -1);
    // The caret sits at 3, after "abc". Had the line edit handled Left itself, it would be at 2.
    EXPECT_EQ(editor->cursorPosition(), 3);
    // A tap on the button shows it focused and searches again 100 ms later.
    QTest::mouseClick(s->_tryAgainWidget()->button(), Qt::LeftButton);
    s->flushBuild();
    EXPECT_TRUE(s->_tryAgainWidget()->button()->focusedLook());
    // The first query was typing "abc", the second is the button's repeat of it.
    ASSERT_TRUE(testenv::waitUntil([&] { return s->queries() == 2; }));
    ASSERT_TRUE(testenv::waitUntil([&] { return s->answers() == 2; }));
    EXPECT_EQ(s->focusedRow, -2);
    // The failure is still set for this path, so the repeat fails as well and the panel has to
    // stay.
    EXPECT_TRUE(s->errorVisible);
    // The next edit that finds something shows the row and removes the panel.
    type(s, QStringLiteral("d"));
    // The text is now "abcd", a path with no failure set, so this answer succeeds with three
    // posters.
    ASSERT_TRUE(testenv::waitUntil([&] { return s->loaded; }));
    s->flushBuild();
    EXPECT_FALSE(s->errorVisible);
    EXPECT_FALSE(s->_tryAgainWidget()->isVisible());
    EXPECT_EQ(s->rows.size(), 1);
  }
}

TEST_F(KorvaneSearch, NothingFoundShowsTheEmptyPanel) {
  // An empty, a missing and a null poster list all count as a loaded answer without rows, not as
  // an error.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty list", R"({"posters":[],"channels":[]})"},
      {"no posters", R"({"channels":[]})"},
      {"null posters", R"({"posters":null})"},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    server().setContent("/search/zzz/", 200, body);
    skin::SearchState* s = open();
    ASSERT_TRUE(s);
    type(s, QStringLiteral("zzz"));
    ASSERT_TRUE(testenv::waitUntil([&] { return s->loaded; }));
    s->flushBuild();
    EXPECT_TRUE(s->_emptyWidget()->isVisible());
    EXPECT_TRUE(s->rows.isEmpty());
    // With no row to enter, Down leaves the focus on the field.
    press(Qt::Key_Down);
    EXPECT_EQ(s->focusedRow, -2);
  }
}

TEST_F(KorvaneSearch, TheKeyboardIsAskedForOnceTheFieldHasFocus) {
  skin::SearchState* s = open();
  ASSERT_TRUE(s);
  // The request can come later than the focus that open() waited for, so it is awaited rather than
  // read at once.
  ASSERT_TRUE(testenv::waitUntil([&] { return !vireo::TextInput::calls().isEmpty(); }));
  EXPECT_TRUE(s->keyboardShown);
  EXPECT_EQ(vireo::TextInput::calls().first(), QStringLiteral("TextInput.show"));
  // The app bar's back arrow closes the search.
  nav->push(vireo::make<Korvane::Search>(kSearchColor));
  // The second search lies over the home one, so closing it by the arrow must bring the depth from
  // 2 back to 1.
  ASSERT_EQ(nav->depth(), 2);
  auto* second = top<skin::SearchState>();
  QTest::mouseClick(second->backButton(), Qt::LeftButton);
  EXPECT_EQ(nav->depth(), 1);
}

}  // namespace
