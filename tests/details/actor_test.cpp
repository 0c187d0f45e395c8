// The actor page and the cast row: the larger picture's address, the filmography under the
// D-pad with its console trace, what OK opens, and the ring on the focused card.
#include <QLabel>

#include <vireo/blur.h>
#include <vireo/network_image.h>

#include "details_env.h"
#include "details/actor_detail.h"
#include "details/cast_widget.h"
#include "details/movies_widget.h"

namespace {

using namespace details;

const QColor kColor(0x44, 0x22, 0x11);

// What goes is the whole run "uploads/cache/actor_thumb/". An address with "uploads/" alone keeps
// it, and an empty one stays empty.
TEST(ActorPicture, TheThumbnailFolderIsTakenOut) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"http://h/uploads/cache/actor_thumb/a.jpg", "http://h/a.jpg"},
      {"http://h/uploads/a.jpg", "http://h/uploads/a.jpg"},
      {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ActorDetail::largeImage(in), out) << in.toStdString();
}

class ActorPage : public DetailsTest {
 protected:
  // The filmography has to be set before the push, because the page loads it as soon as it is
  // shown. The wait covers both the answer and the focus, since the tests go on to press keys, and
  // the flush brings the widgets up to date with the state.
  ActorDetailState* open(const QList<Poster>& films) {
    Actor a = actor(9, "<i>Ada</i>");
    a.image = "http://127.0.0.1:9/uploads/cache/actor_thumb/ada.jpg";
    a.type = "Actress";
    a.born = "1970";
    a.height = "1.70";
    setFilmography(9, films);
    auto* s = push<ActorDetailState>(vireo::make<ActorDetail>(a, kColor));
    EXPECT_TRUE(testenv::waitUntil([&] { return !s->loading && s->focusNode->hasFocus(); }));
    s->flushBuild();
    return s;
  }
};

// The markup in the name must appear as typed. It is put in capitals along with the name, which is
// why the expected tags are upper case too.
TEST_F(ActorPage, ShowsTheActorWithTheLargerPictureAndPlainTexts) {
  auto* s = open({});
  EXPECT_EQ(s->backdrop()->source(), "http://127.0.0.1:9/ada.jpg");
  EXPECT_EQ(s->picture()->source(), "http://127.0.0.1:9/ada.jpg");
  EXPECT_EQ(s->nameLabel()->text(), "<I>ADA</I>");
  EXPECT_EQ(s->nameLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(s->lineLabel()->text(), QString::fromUtf8("Actress •  1970  •  1.70 "));
  EXPECT_TRUE(s->filmography()->isVisible());
  EXPECT_EQ(s->filmography()->title(), "Filmography");
}

TEST_F(ActorPage, KeysMoveOnTheFilmographyAndPrintThePair) {
  auto* s = open({poster(1, "One", "serie"), poster(2, "Two", "movie")});
  struct Step {
    int key;
    int row, column;
    bool sound;
  };
  // Row 0 is the header and row 1 the filmography, whose last column is 1 with two films. The
  // second Right stays at 1,1 and sounds. Up goes to 0,1 and Down back to 1,1, so a change of row
  // keeps the column.
  const std::vector<Step> steps = {{Qt::Key_Down, 1, 0, true},  {Qt::Key_Right, 1, 1, false},
                                   {Qt::Key_Right, 1, 1, true}, {Qt::Key_Up, 0, 1, false},
                                   {Qt::Key_Up, 0, 1, true},    {Qt::Key_Down, 1, 1, false},
                                   {Qt::Key_Left, 1, 0, false}, {Qt::Key_Left, 1, 0, true}};
  for (const Step& st : steps) {
    // Clearing before each key ties the sound and the trace to that key alone. The trace gives the
    // column as x and the row as y, and is printed for a refused move too.
    console.clear();
    press(st.key);
    EXPECT_EQ(s->focusedRow, st.row) << st.key;
    EXPECT_EQ(s->focusedColumn, st.column) << st.key;
    EXPECT_EQ(console.lines().contains("play sound"), st.sound) << st.key;
    EXPECT_TRUE(console.lines().contains(QStringLiteral("x : %1 y = %2").arg(st.column).arg(st.row)));
  }
  // The steps end at row 1, column 0, which is the series; one Right leads to the movie. Each
  // opened page is popped so that the next key reaches the actor page again.
  press(Qt::Key_Return);
  ASSERT_EQ(window->topName(), "Serie");
  window->nav->pop();
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  ASSERT_EQ(window->topName(), "Movie");
  window->nav->pop();
  // OK on the header opens nothing.
  press(Qt::Key_Up);
  press(Qt::Key_Return);
  EXPECT_EQ(top(), s);
}

TEST_F(ActorPage, AnEmptyOrFailedFilmographyShowsItsTitleAlone) {
  for (const bool fail : {false, true}) {
    // The failure is set before the page opens, as opening sends the request. The first pass runs
    // with a working server and an empty list.
    if (fail) server->failPath(content("/movie/by/actor/9/"), {fixture::FailKind::BadBody});
    auto* s = open({});
    EXPECT_FALSE(s->placeholder()->isVisible());
    EXPECT_TRUE(s->filmography()->isVisible());
    EXPECT_TRUE(s->filmography()->posters().isEmpty());
    // With no film there is no column to move to and nothing for OK to open, so the pair stays at
    // 0 and the page on top.
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(s->focusedColumn, 0);
    EXPECT_EQ(top(), s);
    window->nav->pop();
  }
}

// The ring needs both halves of the pair: index 2 with column 2, and row 1 matching the fourth
// argument. The second case misses the column, the third the row. The card shows the thumbnail
// itself, not the larger picture.
TEST(CastCard, OnlyTheCardAtTheFocusPairIsRinged) {
  Actor a = actor(1, "A");
  a.image = "http://h/uploads/cache/actor_thumb/a.jpg";
  struct Case {
    int index, column, row;
    bool focused;
  };
  for (const Case& c : std::vector<Case>{{2, 2, 1, true}, {2, 1, 1, false}, {2, 2, 3, false}}) {
    CastWidget w(c.index, c.column, c.row, 1, a);
    EXPECT_EQ(w.focused(), c.focused);
    EXPECT_EQ(w.imageSource(), a.image);
  }
}

}  // namespace
