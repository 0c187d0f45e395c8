// The classic movies and series grids against the fixture server: rows of 8, paging as
// the focus moves down, the header and background of the focused poster, the chips, the
// centre key on "Try again" at each column, settings and the account page before and
// after a log-in, taps, a reload by tap while scrolled, and Back.
#include <QTest>
#include <functional>

#include <vireo/grid_list.h>
#include <vireo/print.h>

#include "classic_env.h"
#include "list_view.h"
#include "skin/grid_screen.h"
#include "skin/try_again_panel.h"
#include "skin/genres_dialog.h"
#include "Components/picker_dialog.h"
#include "Classic/Screens/movie_short_detail.h"
#include "Classic/Screens/skin.h"
#include "Classic/Screens/focus_background.h"

using namespace classictest;

namespace {

const QColor kColor(0x22, 0x55, 0x33);
const std::string kFirstMovies = "/movie/by/filtres/0/created/0/";
const std::string kFirstSeries = "/serie/by/filtres/0/created/0/";

class ClassicGrid : public ClassicTest {
 protected:
  template <class T = ClassicGridState>
  T* openGrid(bool movies = true) {
    std::shared_ptr<const vireo::Screen> screen;
    if (movies) screen = vireo::make<Movies>(kColor);
    else screen = vireo::make<Series>(kColor);
    auto* g = open<T>(screen);
    if (g) {
      EXPECT_TRUE(testenv::waitUntil([&] { return g->loaded || g->errorVisible; }));
    }
    if (g) g->flushBuild();
    return g;
  }
};

TEST_F(ClassicGrid, RowsOfEight) {
  struct Case {
    int posters;
    QList<int> rows;
  };
  for (const Case& c : std::vector<Case>{{8, {8}}, {9, {8, 1}}, {0, {}}}) {
    SCOPED_TRACE(c.posters);
    server().setContent(kFirstMovies, 200, body(posters(1, c.posters)));
    ClassicGridState* g = openGrid();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->loaded);
    EXPECT_EQ(g->rowLengths, c.rows);
    EXPECT_EQ(g->grid()->rowCount(), c.rows.size());
    EXPECT_EQ(g->header()->isVisible(), c.posters > 0);
    EXPECT_EQ(g->background()->picture(), c.posters > 0 ? QStringLiteral("https://127.0.0.1:9/img/covers/1.jpg") : QString());
  }
  // Nine: down from row 0 column 5 lands on row 1 column 0, whose poster heads the page.
  keys({Qt::Key_Down});
  ClassicGridState* g = top<ClassicGridState>();
  EXPECT_EQ(g->focusedRow, -1);
  server().setContent(kFirstMovies, 200, body(posters(1, 9)));
  g = openGrid();
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
  EXPECT_EQ(g->focusedColumn, 5);
  press(Qt::Key_Down);
  EXPECT_EQ(g->focusedRow, 1);
  EXPECT_EQ(g->focusedColumn, 0);
  EXPECT_EQ(g->focusedIndex(), 8);
  EXPECT_EQ(g->header()->title()->text(), QStringLiteral("Poster 9"));
  EXPECT_EQ(g->background()->picture(), QStringLiteral("https://127.0.0.1:9/img/covers/9.jpg"));
  // With two rows, Down from the bar asked for the next page: let it land here.
  EXPECT_EQ(g->moreLoads(), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return g->answers() == g->listLoads() + g->moreLoads(); }));
}

// The next page is asked for when the rows left below the focus are two.
TEST_F(ClassicGrid, PagingAtRowsEqualToRowPlusThree) {
  server().setContent(kFirstMovies, 200, body(posters(1, 40)));
  server().setContent("/movie/by/filtres/0/created/1/", 200, body(posters(41, 8)));
  ClassicGridState* g = openGrid();
  ASSERT_TRUE(g);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  EXPECT_EQ(g->focusedRow, 1);
  EXPECT_EQ(requests("/movie/by/filtres/0/created/1/"), 0);
  press(Qt::Key_Down);
  ASSERT_TRUE(testenv::waitUntil([&] { return g->posters.size() == 48; }));
  EXPECT_EQ(g->rowLengths.size(), 6);
  EXPECT_EQ(g->page, 2);
  EXPECT_EQ(requests("/movie/by/filtres/0/created/1/"), 1);
}

TEST_F(ClassicGrid, CentreOnTryAgainPerColumn) {
  struct Case {
    int column;
    int order;         // the sort in force afterwards
    bool picker;       // the genre picker opened as well
    std::string path;  // asked for by the reload(s)
  };
  const std::vector<Case> cases = {{0, 1, true, kFirstMovies},
                                   {2, 2, false, "/movie/by/filtres/0/views/0/"},
                                   {5, 5, false, "/movie/by/filtres/0/title/0/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    server().clearAnswers();
    server().setContent(kFirstMovies, 500, "{}");
    ClassicGridState* g = openGrid();
    ASSERT_TRUE(g->errorVisible);
    EXPECT_EQ(g->_tryAgainWidget()->hint(), QStringLiteral("Check your Internet connection and try again!"));
    // Down from the bar changes only the row.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    for (int i = 0; i < c.column; ++i) press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(g->focusedRow, -1);
    EXPECT_EQ(g->focusedColumn, c.column);
    EXPECT_TRUE(g->_tryAgainWidget()->button()->focusedLook());
    server().setContent(kFirstMovies, 200, body(posters(1, 3)));
    server().setContent(c.path, 200, body(posters(1, 3)));
    press(Qt::Key_Return);
    ASSERT_TRUE(testenv::waitUntil([&] { return g->loaded && g->answers() == g->listLoads(); }));
    EXPECT_EQ(g->selectedOrder, c.order);
    EXPECT_EQ(g->dialogVisible, c.picker);
    EXPECT_GE(requests(c.path), 1);
  }
}

TEST_F(ClassicGrid, SeriesTextsAndTheAccountPageBeforeAndAfterALogIn) {
  server().setContent(kFirstSeries, 503, "{}");
  SeriesState* g = openGrid<SeriesState>(false);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->_tryAgainWidget()->hint(), QStringLiteral("Please check your internet connexion and try again  !"));
  EXPECT_EQ(g->_tryAgainWidget()->button()->label(), QStringLiteral("Try Again"));
  EXPECT_EQ(g->chips()->chipText(1), QStringLiteral("Newest"));
  EXPECT_EQ(g->chips()->chipText(4), QStringLiteral("Imdb Rating"));
  EXPECT_EQ(g->focusedColumn, 3);
  ASSERT_TRUE(testenv::waitUntil([&] { return g->loggedReads() == 1; }));
  EXPECT_FALSE(g->logged);
  for (int i = 0; i < 4; ++i) press(Qt::Key_Right);
  EXPECT_EQ(g->focusedColumn, 7);
  press(Qt::Key_Return);
  EXPECT_EQ(topType(), QStringLiteral("Login"));
  // Logged in there; back on the grid the same key opens the profile.
  vireo::Preferences::instance().setBool(QStringLiteral("LOGGED_USER"), true);
  nav->pop();
  ASSERT_TRUE(testenv::waitUntil([&] { return g->logged; }));
  press(Qt::Key_Return);
  EXPECT_EQ(topType(), QStringLiteral("Profile"));
}

TEST_F(ClassicGrid, MoviesBarColumnsSixAndSeven) {
  vireo::Preferences::instance().setBool(QStringLiteral("LOGGED_USER"), true);
  server().setContent(kFirstMovies, 200, body(posters(1, 3)));
  ClassicGridState* g = openGrid();
  EXPECT_EQ(g->focusedColumn, 2);
  EXPECT_EQ(g->chips()->chipText(3), QStringLiteral("Assessment"));
  for (int i = 0; i < 4; ++i) press(Qt::Key_Right);
  press(Qt::Key_Return);
  EXPECT_EQ(topType(), QStringLiteral("Settings"));
  nav->pop();
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  EXPECT_EQ(topType(), QStringLiteral("Login"));  // the movies grid always asks for a log-in
}

TEST_F(ClassicGrid, ChipsAndTilesByTap) {
  vireo::FakeClock clock;
  server().setContent(kFirstMovies, 200, body(posters(1, 12)));
  server().setContent("/movie/by/filtres/0/title/0/", 200, body(posters(30, 4)));
  ClassicGridState* g = openGrid();
  ASSERT_TRUE(g);
  g->tapChip(5);
  g->flushBuild();
  EXPECT_TRUE(g->chips()->chipFilled(5));
  EXPECT_EQ(requests("/movie/by/filtres/0/title/0/"), 0);
  clock.advance(50);
  ASSERT_TRUE(testenv::waitUntil([&] { return g->posters.size() == 4; }));
  EXPECT_EQ(g->selectedOrder, 5);
  g->flushBuild();
  // The chip in force stays filled when the focus moves on.
  press(Qt::Key_Down);
  EXPECT_TRUE(g->chips()->chipFilled(5));
  g->tapTile(0, 2);
  g->flushBuild();
  EXPECT_EQ(g->focusedIndex(), 2);
  EXPECT_EQ(g->header()->title()->text(), QStringLiteral("Poster 32"));
  clock.advance(249);
  EXPECT_EQ(topType(), QStringLiteral("Movies"));
  clock.advance(1);
  EXPECT_EQ(topType(), QStringLiteral("Movie"));
  nav->pop();
  press(Qt::Key_Return);
  EXPECT_EQ(topType(), QStringLiteral("Movie"));
}

// The movies grid's genre button opens the picker from its title and its arrow only; the
// series grid's from anywhere in its box.
TEST_F(ClassicGrid, WhereTheGenreButtonTakesATap) {
  struct Case {
    const char* name;
    bool movies;
    std::function<QPointF(const skin::GenreButton*)> at;
    bool opens;
  };
  const auto title = [](const skin::GenreButton* b) { return b->titleRect().center(); };
  const auto arrow = [](const skin::GenreButton* b) { return b->arrowRect().center(); };
  // Inside the border, left of the title.
  const auto margin = [](const skin::GenreButton* b) { return QPointF(6, b->height() / 2.0); };
  const Case cases[] = {
      {"movies, title", true, title, true},
      {"movies, arrow", true, arrow, true},
      {"movies, margin", true, margin, false},
      {"series, margin", false, margin, true},
  };
  server().setContent(kFirstMovies, 200, body(posters(1, 3)));
  server().setContent(kFirstSeries, 200, body(posters(1, 3)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vireo::FakeClock clock;
    ClassicGridState* g = openGrid(c.movies);
    ASSERT_TRUE(g && g->loaded);
    const skin::GenreButton* b = g->genreButton();
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(const_cast<skin::GenreButton*>(b), Qt::LeftButton, {}, c.at(b).toPoint());
    clock.advance(50);
    g->flushBuild();
    EXPECT_EQ(g->dialogVisible, c.opens);
    EXPECT_EQ(g->focusedRow, c.opens ? -1 : -2);
  }
}

TEST_F(ClassicGrid, BackLeavesForTheLauncherWithThePickerOpen) {
  server().setContent(kFirstMovies, 200, body(posters(1, 3)));
  ClassicGridState* g = openGrid();
  keys({Qt::Key_Down, Qt::Key_Return});
  ASSERT_TRUE(g->dialogVisible);
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return topType() == QStringLiteral("AndroidTVLauncher2"); }));
  EXPECT_EQ(nav->depth(), 1);
}

// A reload to a shorter list keeps the focus and the header inside it.
TEST_F(ClassicGrid, AReloadToAShorterListClampsTheFocus) {
  server().setContent(kFirstMovies, 200, body(posters(1, 20)));
  server().setContent("/movie/by/filtres/0/year/0/", 200, body(posters(60, 3)));
  ClassicGridState* g = openGrid();
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
  EXPECT_EQ(g->focusedIndex(), 11);
  keys({Qt::Key_Up, Qt::Key_Up});
  for (int i = 0; i < 6; ++i) press(Qt::Key_Right);
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return g->posters.size() == 3; }));
  g->flushBuild();
  EXPECT_EQ(g->focusedIndex(), 2);
  EXPECT_EQ(g->header()->title()->text(), QStringLiteral("Poster 62"));
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
  EXPECT_EQ(g->focusedColumn, 2);
}

// Scrolled down by the keys, then reloaded by taps with fewer posters (a genre from the
// picker, or a sort chip): the rows come back to their start, so the panel under the filter
// row shows the new posters and not blank space below them.
TEST_F(ClassicGrid, AGridReloadedByATapWhileScrolledShowsItsFirstRow) {
  struct Case {
    const char* name;
    bool movies;
    int chip;  // the sort chip tapped; 0: the genre "Horror" from the picker
    std::string kind;
    std::string picked;  // the reload's path, less its page number
    int posters;
  };
  const Case cases[] = {
      {"movies, genre", true, 0, "movie", "/movie/by/filtres/2/created/", 3},
      {"series, genre", false, 0, "serie", "/serie/by/filtres/2/created/", 10},
      {"movies, sort chip", true, 5, "movie", "/movie/by/filtres/0/title/", 5},
  };
  server().setContent("/genre/all/", 200, R"([{"id":1,"title":"Action"},{"id":2,"title":"Horror"}])");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().setContent("/" + c.kind + "/by/filtres/0/created/0/", 200, body(posters(1, 60, c.kind.c_str())));
    server().setContent("/" + c.kind + "/by/filtres/0/created/1/", 200, "[]");
    server().setContent(c.picked + "0/", 200, body(posters(100, c.posters, c.kind.c_str())));
    server().setContent(c.picked + "1/", 200, "[]");
    ClassicGridState* g = openGrid(c.movies);
    ASSERT_TRUE(g && g->loaded);
    const auto settled = [&] { return g->answers() == g->listLoads() + g->moreLoads(); };
    ASSERT_TRUE(testenv::waitUntil([&] { return g->genres.size() == 3 && settled(); }));
    vireo::ItemList* rows = g->grid()->rowsList();
    keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    ASSERT_TRUE(testenv::waitUntil(settled));
    ASSERT_GT(rows->offset(), 0.0);

    vireo::FakeClock clock;
    if (c.chip) {
      testenv::tapThroughWindow(g->chips(), g->chips()->chipRect(c.chip).center().toPoint());
      clock.advance(ClassicGridState::kChipTapMs);
    } else {
      skin::GenreButton* button = g->genreButton();
      testenv::tapThroughWindow(button, button->titleRect().center().toPoint());
      clock.advance(ClassicGridState::kGenreTapMs);
      g->flushBuild();
      ASSERT_TRUE(g->dialogVisible);
      auto* picker = dynamic_cast<PickerDialog*>(g->genresDialog()->pickerWidget());
      ASSERT_TRUE(picker);
      PickerLine* horror = nullptr;
      ASSERT_TRUE(testenv::waitUntil([&] { return (horror = picker->lineAt(2)) && horror->isVisible(); }));
      testenv::tapThroughWindow(horror, horror->rect().center());
      clock.advance(ClassicGridState::kPickLineMs);
      ASSERT_EQ(g->selectedGenre, 2);
    }
    ASSERT_TRUE(testenv::waitUntil([&] { return settled() && g->posters.size() == c.posters; }));
    g->flushBuild();
    EXPECT_EQ(requests(c.picked + "0/"), 1);
    EXPECT_EQ(g->grid()->itemCount(), c.posters);
    EXPECT_TRUE(testenv::showsItsFirstRow(g->grid()));
  }
}

// A vertical wheel turn over a poster, as the window brings it, scrolls the grid's rows and
// not the poster's row; the focus stays where it was.
TEST_F(ClassicGrid, TheWheelOverAPosterScrollsTheRows) {
  server().setContent(kFirstMovies, 200, body(posters(1, 48)));
  ClassicGridState* g = openGrid();
  ASSERT_TRUE(g && g->loaded);
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(g->focusedRow, 0);
  EXPECT_TRUE(testenv::aTurnDownOverATileScrollsTheRows(g->grid()->rowsList(), g->grid()->rowList(0)));
  EXPECT_EQ(g->focusedRow, 0);
  EXPECT_EQ(g->focusedIndex(), 0);
}

}  // namespace

// The focused poster's cover runs down behind the grid's rows under its shades: right of
// the first row's tiles the picture shows, with the focus on the bar and in the grid.
TEST_F(ClassicGrid, TheBackdropShowsBehindTheRows) {
  const std::string path = "/img/grid-backdrop/red.png";
  QImage cover(320, 180, QImage::Format_RGB32);
  cover.fill(Qt::red);
  server().setAnswer(path, 200, testenv::png(cover).toStdString(), "image/png");
  QJsonObject one = poster(1);
  one["cover"] = QString::fromStdString(server().httpsBase() + path);
  for (bool movies : {true, false}) {
    server().setContent(movies ? kFirstMovies : kFirstSeries, 200, body(QJsonArray{one}));
    for (const bool inGrid : {false, true}) {
      SCOPED_TRACE(std::string(movies ? "movies" : "series") + (inGrid ? ", focus in the grid" : ", focus on the bar"));
      ClassicGridState* g = openGrid(movies);
      ASSERT_TRUE(g && g->loaded);
      if (inGrid) keys({Qt::Key_Down, Qt::Key_Down});
      ASSERT_EQ(g->focusedRow, inGrid ? 0 : -2);
      FocusBackground* background = g->background();
      ASSERT_TRUE(testenv::waitUntil([&] {
        return background->image()->status() == vireo::ImagePainter::Status::Loaded && !background->composing();
      }));
      QWidget* window = nav->window();
      const QRect picture(background->mapTo(window, background->pictureRect().topLeft()),
                          background->pictureRect().size());
      const QPoint gridTop = g->grid()->mapTo(window, QPoint(0, 0));
      // Right of the row's only tile, inside the picture and below the grid's top edge.
      const QPoint at(picture.right() - 20, gridTop.y() + 30);
      ASSERT_TRUE(picture.contains(at));
      const QColor shown = window->grab().toImage().pixelColor(at);
      EXPECT_GT(shown.red(), 40) << "black at " << at.x() << "," << at.y();
      EXPECT_GT(shown.red(), shown.green() + 20);
      EXPECT_GT(shown.red(), shown.blue() + 20);
    }
  }
}
