// The classic search against the fixture server: one request per edit (the empty text
// included), only the newest answer shown, the last poster summarised, the try-again
// button reached with Down, and what OK opens.
#include <vireo/print.h>
#include <vireo/text_field.h>

#include "classic_env.h"
#include "skin/try_again_panel.h"
#include "Classic/Screens/movie_short_detail.h"
#include "details/movies_widget.h"
#include "Classic/Screens/search.h"
#include "Classic/Screens/focus_background.h"

using namespace classictest;

namespace {

const QColor kColor(0x44, 0x22, 0x66);

class ClassicSearch : public ClassicTest {
 protected:
  SearchState* openSearch() {
    auto* s = open<SearchState>(vireo::make<Search>(kColor));
    if (s) {
      EXPECT_TRUE(testenv::waitUntil([&] { return s->fieldFocusNode->hasFocus(); }));
    }
    return s;
  }
  void type(SearchState* s, const QString& text) {
    for (QChar ch : text) QTest::keyClick(s->queryController()->editor(), ch.toLatin1());
  }
  static void answer(const std::string& query, const QJsonArray& found) {
    server().setContent("/search/" + query + "/", 200, body(QJsonObject{{"posters", found}}));
  }
  bool settled(SearchState* s) {
    return testenv::waitUntil([&] { return s->answers() == s->queries() && (s->loaded || s->errorVisible); });
  }
};

// Left and Right on the field move an unseen column from its start at 5 down to 0 and up
// to 7; a further press at either end prints "playing sound " and moves nothing.
TEST_F(ClassicSearch, FieldColumnStopsAt0And7) {
  SearchState* s = openSearch();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->focusedColumn, 5);
  vireo::PrintCapture printed;
  for (int i = 0; i < 5; ++i) press(Qt::Key_Left);
  EXPECT_EQ(s->focusedColumn, 0);
  EXPECT_FALSE(printed.contains(QStringLiteral("playing sound ")));
  press(Qt::Key_Left);
  EXPECT_EQ(s->focusedColumn, 0);
  EXPECT_EQ(printed.lines().count(QStringLiteral("playing sound ")), 1);
  for (int i = 0; i < 8; ++i) press(Qt::Key_Right);
  EXPECT_EQ(s->focusedColumn, 7);
  EXPECT_EQ(printed.lines().count(QStringLiteral("playing sound ")), 2);
  EXPECT_EQ(s->focusedRow, -2);
}

TEST_F(ClassicSearch, EveryEditAsksTheEmptyTextIncluded) {
  SearchState* s = openSearch();
  ASSERT_TRUE(s);
  type(s, "ab");
  QTest::keyClick(s->queryController()->editor(), Qt::Key_Backspace);
  QTest::keyClick(s->queryController()->editor(), Qt::Key_Backspace);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s->queries(), 4);
  EXPECT_EQ(requests("/search/a/"), 2);
  EXPECT_EQ(requests("/search/ab/"), 1);
  EXPECT_EQ(requests("/search//"), 1);
}

TEST_F(ClassicSearch, TheLastPosterIsSummarisedUntilTheFocusMoves) {
  answer("war", posters(10, 3));
  SearchState* s = openSearch();
  type(s, "war");
  ASSERT_TRUE(settled(s));
  s->flushBuild();
  ASSERT_TRUE(s->selectedPoster);
  EXPECT_EQ(s->selectedPoster->id, 12);
  EXPECT_TRUE(s->summary()->isVisible());
  EXPECT_EQ(s->summary()->title()->text(), QStringLiteral("Poster 12"));
  EXPECT_EQ(s->background()->picture(), QStringLiteral("https://127.0.0.1:9/img/covers/12.jpg"));
  ASSERT_TRUE(s->resultRowAt(0));
  EXPECT_EQ(s->resultRowAt(0)->title(), QStringLiteral("Films and TV series"));
  keys({Qt::Key_Down, Qt::Key_Right});
  EXPECT_EQ(s->selectedPoster->id, 11);
  EXPECT_EQ(s->background()->picture(), QStringLiteral("https://127.0.0.1:9/img/covers/11.jpg"));
  // Nothing found: the empty panel, and the summary of the earlier poster stays.
  keys({Qt::Key_Up});
  type(s, "z");
  ASSERT_TRUE(settled(s));
  s->flushBuild();
  EXPECT_TRUE(s->_emptyWidget()->isVisible());
  EXPECT_DOUBLE_EQ(s->_emptyWidget()->titlePx(), 25);  // pixels
  EXPECT_DOUBLE_EQ(s->_emptyWidget()->hintPx(), 15);
  EXPECT_EQ(s->selectedPoster->id, 11);
}

// The answer to the first edit comes after the second's: only the second shows.
TEST_F(ClassicSearch, ASlowAnswerOvertakenIsDropped) {
  answer("a", posters(1, 2));
  answer("ab", posters(50, 3));
  server().failPath(server().contentPath("/search/a/"), {fixture::FailKind::SlowBody, 200, 700});
  SearchState* s = openSearch();
  type(s, "ab");
  ASSERT_TRUE(testenv::waitUntil([&] { return s->answers() == 2; }));
  ASSERT_EQ(s->rows.size(), 1);
  EXPECT_EQ(s->posters.size(), 3);
  EXPECT_EQ(s->posters.first().id, 50);
  EXPECT_EQ(s->selectedPoster->id, 52);
}

TEST_F(ClassicSearch, DownFromTheFieldReachesTryAgain) {
  server().setContent("/search/x/", 503, "{}");
  SearchState* s = openSearch();
  type(s, "x");
  ASSERT_TRUE(settled(s));
  s->flushBuild();
  ASSERT_TRUE(s->errorVisible);
  EXPECT_EQ(s->_tryAgainWidget()->hint(), QStringLiteral("Please check your Internet connection and try again!"));
  EXPECT_DOUBLE_EQ(s->_tryAgainWidget()->titlePx(), 25);  // the home's panel, in pixels
  EXPECT_DOUBLE_EQ(s->_tryAgainWidget()->button()->labelPx(), 12);
  EXPECT_FALSE(s->_tryAgainWidget()->button()->focusedLook());
  press(Qt::Key_Down);
  EXPECT_EQ(s->focusedRow, 0);
  EXPECT_TRUE(s->_tryAgainWidget()->button()->focusedLook());
  answer("x", posters(70, 2));
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->loaded; }));
  EXPECT_EQ(s->posters.size(), 2);
  EXPECT_EQ(requests("/search/x/"), 2);
}

TEST_F(ClassicSearch, OkOpensTheFocusedPosterByType) {
  QJsonArray found = posters(80, 2);
  found[1] = poster(81, "serie");
  answer("q", found);
  SearchState* s = openSearch();
  type(s, "q");
  ASSERT_TRUE(settled(s));
  keys({Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(topType(), QStringLiteral("Movie"));
  nav->pop();
  keys({Qt::Key_Right, Qt::Key_Return});
  EXPECT_EQ(topType(), QStringLiteral("Serie"));
}

}  // namespace
