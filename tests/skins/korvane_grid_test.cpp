// The Korvane movies and series grids on a real navigator against the fixture server:
// the first page and the pages after it, sort and genre reloads, the picker, the
// try-again panel, stale answers, and what Enter, taps and Back open.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cstring>

#include <vireo/grid_list.h>
#include <vireo/timers.h>

#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Korvane/Screens/skin.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "skin/grid_screen.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/try_again_panel.h"
#include "skin/up_arrow.h"
#include "key_hold.h"
#include "paint_watch.h"
#include "skins_env.h"
#include "skin/genres_dialog.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

const QColor kGridColor(20, 90, 160);

// `n` posters with ids from `first`, as a page answer.
std::string page(int first, int n, const char* type = "movie") {
  QJsonArray a;
  for (int i = first; i < first + n; ++i)
    a.append(QJsonObject{{"id", i},
                         {"title", QStringLiteral("Poster %1").arg(i)},
                         {"type", type},
                         {"image", QStringLiteral("{{HTTPS_BASE}}/images/posters/%1.jpg").arg(i % 7 + 1)},
                         {"sources", QJsonArray{}}});
  return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

std::string filtres(const char* kind, int genre, const char* order, int pageNo) {
  return QStringLiteral("/%1/by/filtres/%2/%3/%4/").arg(kind).arg(genre).arg(order).arg(pageNo).toStdString();
}

std::string genreList() {
  QJsonArray a;
  const char* titles[] = {"Action", "Drama", "Comedy", "Science Fiction", "Thriller", "Animation"};
  for (int i = 0; i < 6; ++i) a.append(QJsonObject{{"id", i + 1}, {"title", titles[i]}});
  return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

class KorvaneGrid : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    server().setContent("/genre/all/", 200, genreList());
  }
  skin::GridState* open(bool series = false, bool waitAnswered = true) {
    if (series) nav->setHome(vireo::make<Korvane::Series>(kGridColor));
    else nav->setHome(vireo::make<Korvane::Movies>(kGridColor));
    auto* grid = top<skin::GridState>();
    if (grid && waitAnswered) {
      EXPECT_TRUE(testenv::waitUntil([&] { return grid->loaded || grid->errorVisible; }));
      grid->flushBuild();
    }
    return grid;
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) press(k);
  }
  int sent(const std::string& endpoint) { return server().countRequests("GET", server().contentPath(endpoint)); }
  static QList<qint64> ids(const QList<Poster>& posters) {
    QList<qint64> out;
    for (const Poster& p : posters) out.append(p.id.value_or(-1));
    return out;
  }
};

TEST_F(KorvaneGrid, FirstPageThenOnePageAtATimeAsTheFocusMovesDown) {
  server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 60));
  server().setContent(filtres("movie", 0, "created", 1), 200, page(61, 12));
  server().failPath(server().contentPath(filtres("movie", 0, "created", 1)), {fixture::FailKind::SlowBody, 200, 400});
  skin::GridState* grid = open(false, false);
  ASSERT_TRUE(grid);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded; }));
  grid->flushBuild();
  EXPECT_EQ(sent(filtres("movie", 0, "created", 0)), 1);
  EXPECT_EQ(sent("/genre/all/"), 1);
  EXPECT_TRUE(qobject_cast<Korvane::MoviesState*>(grid));
  EXPECT_EQ(grid->grid()->itemCount(), 60);
  EXPECT_EQ(grid->grid()->rowCount(), 5);
  EXPECT_EQ(grid->rowScrollControllers.size(), 5);
  EXPECT_EQ(grid->genreButton()->title(), QStringLiteral("All genres"));
  // The bar starts on the page's own pill.
  EXPECT_TRUE(grid->bar()->pill(3)->isFocusedLook());
  EXPECT_TRUE(grid->bar()->pill(3)->isCurrent());
  EXPECT_EQ(grid->page, 1);

  // Down to the genre button, then into the rows; entering row 2 asks for page 1.
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right});
  EXPECT_TRUE(grid->genreButton()->isVisible());
  auto* tile = static_cast<skin::PosterTile*>(grid->grid()->tileWidget(2));
  ASSERT_TRUE(tile);
  EXPECT_TRUE(tile->focused());
  EXPECT_EQ(tile->poster().title, QStringLiteral("Poster 3"));
  EXPECT_EQ(grid->rowScrollControllers[0]->lastRequest(),
            (vireo::ScrollRequest{2, 500, vireo::curves::fastOutSlowIn, 0.04}));
  EXPECT_EQ(grid->gridScrollController->lastRequest(),
            (vireo::ScrollRequest{0, 500, vireo::curves::easeInOutQuart, 0.0}));
  EXPECT_FALSE(grid->bar()->isShown());
  keys({Qt::Key_Down, Qt::Key_Down});
  EXPECT_EQ(grid->moreLoads(), 1);
  // Up and Down again while that page is on its way: no second request.
  keys({Qt::Key_Up, Qt::Key_Down});
  EXPECT_EQ(grid->moreLoads(), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->posters.size() == 72; }));
  EXPECT_EQ(sent(filtres("movie", 0, "created", 1)), 1);
  EXPECT_EQ(grid->page, 2);
  grid->flushBuild();
  EXPECT_EQ(grid->grid()->rowCount(), 6);
  EXPECT_EQ(grid->rowScrollControllers.size(), 6);
  EXPECT_EQ(ids(grid->posters).last(), 72);
}

// A server that answers fewer than two rows a page: every poster is still reached by
// the arrows alone, one page at a time, and an empty page ends the asking until the
// next reload.
TEST_F(KorvaneGrid, EveryPosterIsReachedWhateverThePageSize) {
  constexpr int kCatalogue = 26;
  for (const int pageSize : {12, 5, 30}) {
    SCOPED_TRACE(pageSize);
    server().clearAnswers();
    server().clearRequests();
    server().setContent("/genre/all/", 200, genreList());
    // The pages with posters, then one empty page; the page after it must never be asked.
    const int fullPages = (kCatalogue + pageSize - 1) / pageSize;
    for (int i = 0; i <= fullPages; ++i) {
      const int first = i * pageSize + 1;
      const int n = std::max(0, std::min(pageSize, kCatalogue - first + 1));
      server().setContent(filtres("movie", 0, "created", i), 200, page(first, n));
      server().setContent(filtres("movie", 0, "title", i), 200, page(first, n));
    }
    skin::GridState* grid = open();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->loaded);
    const auto settled = [&] {
      return testenv::waitUntil([&] { return grid->answers() == grid->listLoads() + grid->moreLoads(); });
    };
    QSet<qint64> reached;
    const auto focused = [&] {
      const std::optional<int> at = grid->focusedPoster(12);
      return at ? grid->posters.value(*at).id.value_or(-1) : -1;
    };
    press(Qt::Key_Down);  // to the genre button
    ASSERT_TRUE(settled());
    for (int row = 0;; ++row) {
      press(Qt::Key_Down);
      ASSERT_TRUE(settled());
      if (grid->focusedRow != row) break;  // the last row
      while (grid->focusedColumn > 0) press(Qt::Key_Left);
      while (true) {
        reached.insert(focused());
        const int column = grid->focusedColumn;
        press(Qt::Key_Right);
        if (grid->focusedColumn == column) break;
      }
      ASSERT_LT(row, 10);
    }
    EXPECT_EQ(reached.size(), kCatalogue);
    for (int id = 1; id <= kCatalogue; ++id) EXPECT_TRUE(reached.contains(id)) << id;
    EXPECT_EQ(grid->posters.size(), kCatalogue);
    for (int i = 0; i <= fullPages; ++i) EXPECT_EQ(sent(filtres("movie", 0, "created", i)), 1) << "page " << i;
    EXPECT_EQ(sent(filtres("movie", 0, "created", fullPages + 1)), 0);
    EXPECT_TRUE(grid->pagesEnded);

    // Up and Down again after the empty page: nothing more is asked.
    const int asked = grid->moreLoads();
    keys({Qt::Key_Up, Qt::Key_Down});
    ASSERT_TRUE(settled());
    EXPECT_EQ(grid->moreLoads(), asked);

    // A reload (another sort order) asks again.
    while (grid->focusedRow > -1) press(Qt::Key_Up);
    while (grid->focusedColumn < 5) press(Qt::Key_Right);
    press(Qt::Key_Return);
    ASSERT_TRUE(settled());
    ASSERT_EQ(grid->focusedRow, -1);
    EXPECT_FALSE(grid->pagesEnded);
    press(Qt::Key_Down);
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(filtres("movie", 0, "title", 1)), 1);
  }
}

TEST_F(KorvaneGrid, SortPositionReloadsAndKeepsTheFocus) {
  server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 30));
  server().setContent(filtres("movie", 0, "title", 0), 200, page(500, 3));
  skin::GridState* grid = open();
  ASSERT_TRUE(grid && grid->loaded);
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
  // Nothing is highlighted on the sort positions.
  EXPECT_FALSE(grid->genreButton()->focusedLook());
  press(Qt::Key_Return);
  EXPECT_EQ(grid->selectedOrder, 5);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->posters.size() == 3; }));
  EXPECT_EQ(sent(filtres("movie", 0, "title", 0)), 1);
  EXPECT_EQ(grid->focusedRow, -1);
  EXPECT_EQ(grid->focusedColumn, 5);
  // The shorter list: Down lands on its last tile, Right stops there, Enter opens it.
  keys({Qt::Key_Down, Qt::Key_Right});
  EXPECT_EQ(grid->focusedRow, 0);
  EXPECT_EQ(grid->focusedColumn, 2);
  press(Qt::Key_Return);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::MovieDetailScreen"));
  EXPECT_EQ(static_cast<const Korvane::MovieDetailScreen*>(nav->topRoute()->screen.get())->poster.id, 502);
  EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
}

TEST_F(KorvaneGrid, PickerPicksTheFourthGenreAndBackClosesItThenGoesHome) {
  server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 12));
  server().setContent(filtres("movie", 3, "created", 0), 200, page(300, 5));
  skin::GridState* grid = open();
  ASSERT_TRUE(grid && grid->loaded);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->genres.size() == 7; }));
  EXPECT_EQ(grid->genres[1].title, QStringLiteral("Action"));
  keys({Qt::Key_Down, Qt::Key_Return});
  ASSERT_TRUE(grid->dialogVisible);
  auto* dialog = dynamic_cast<GenresDialog*>(grid->genresDialog());
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  // 100 ms after it opens the picker scrolls to the genre in force.
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->genreListController->requestCount() > 0; }));
  EXPECT_EQ(grid->genreListController->lastRequest(), (vireo::ScrollRequest{0, 500, vireo::curves::easeInOutQuart, 0.43}));
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  EXPECT_EQ(grid->dialogCursor, 3);
  EXPECT_EQ(grid->genreListController->lastRequest(), (vireo::ScrollRequest{3, 500, vireo::curves::easeInOutQuart, 0.43}));
  ASSERT_TRUE(dialog->genreLineAt(3));
  EXPECT_TRUE(dialog->genreLineAt(3)->focused());
  EXPECT_TRUE(dialog->genreLineAt(0)->radioOn());
  // Left and Right do nothing there.
  keys({Qt::Key_Left, Qt::Key_Right});
  EXPECT_EQ(grid->focusedRow, -1);
  EXPECT_EQ(grid->focusedColumn, 0);
  press(Qt::Key_Return);
  EXPECT_FALSE(grid->dialogVisible);
  EXPECT_EQ(grid->selectedGenre, 3);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->posters.size() == 5; }));
  EXPECT_EQ(sent(filtres("movie", 3, "created", 0)), 1);
  EXPECT_EQ(grid->page, 1);
  grid->flushBuild();
  EXPECT_EQ(grid->genreButton()->title(), QStringLiteral("Comedy"));

  // Back with the picker open closes it; Back again goes to the home, in black.
  press(Qt::Key_Return);
  ASSERT_TRUE(grid->dialogVisible);
  press(Qt::Key_Escape);
  EXPECT_FALSE(grid->dialogVisible);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Movies"));
  press(Qt::Key_Escape);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Home"));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(static_cast<const Korvane::Home*>(nav->topRoute()->screen.get())->color, QColor(Qt::black));
  EXPECT_EQ(topTransition(), vireo::Transition::Default);
}

TEST_F(KorvaneGrid, GenreListFailingStillLoadsGenreZero) {
  server().failPath(server().contentPath("/genre/all/"), {fixture::FailKind::Status, 500});
  server().setContent(filtres("serie", 0, "created", 0), 200, page(1, 4, "serie"));
  skin::GridState* grid = open(true);
  ASSERT_TRUE(grid && grid->loaded);
  EXPECT_EQ(sent(filtres("serie", 0, "created", 0)), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return sent("/genre/all/") == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->genres.size(), 1);
  EXPECT_EQ(grid->genres[0].title, QStringLiteral("All genres"));
  EXPECT_EQ(grid->genres[0].id, 0);
}

TEST_F(KorvaneGrid, BadBodyShowsTryAgainWithTheTextsOfEachKind) {
  struct Case {
    bool series;
    const char* kind;
    QString hint;
    QString button;
  };
  const std::vector<Case> cases = {
      {false, "movie", QStringLiteral("Check your Internet connection and try again!"), QStringLiteral("Try again")},
      {true, "serie", QStringLiteral("Please check your internet connexion and try again  !"), QStringLiteral("Try Again")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    server().clearFailures();
    server().clearRequests();
    server().failPath(server().contentPath(filtres(c.kind, 0, "created", 0)), {fixture::FailKind::BadBody});
    skin::GridState* grid = open(c.series);
    ASSERT_TRUE(grid && grid->errorVisible);
    EXPECT_FALSE(grid->loaded);
    EXPECT_TRUE(grid->posters.isEmpty());
    EXPECT_EQ(grid->grid()->rowCount(), 0);
    EXPECT_TRUE(grid->_tryAgainWidget()->isVisible());
    EXPECT_FALSE(grid->contentPanel()->isVisible());
    EXPECT_EQ(grid->_tryAgainWidget()->title(), QStringLiteral("Something wrong !"));
    EXPECT_EQ(grid->_tryAgainWidget()->hint(), c.hint);
    EXPECT_EQ(grid->_tryAgainWidget()->button()->label(), c.button);
    // The series grid keeps its up arrow; the movies grid has none without posters.
    EXPECT_EQ(grid->upArrow()->isVisibleTo(grid), c.series);
    // Down from the bar focuses the button; Enter there reloads with the same filter.
    press(Qt::Key_Down);
    EXPECT_TRUE(grid->_tryAgainWidget()->button()->focusedLook());
    server().clearFailures();
    server().setContent(filtres(c.kind, 0, "created", 0), 200, page(1, 2));
    press(Qt::Key_Return);
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded; }));
    EXPECT_EQ(sent(filtres(c.kind, 0, "created", 0)), 2);
    EXPECT_FALSE(grid->dialogVisible);
    grid->flushBuild();
    EXPECT_FALSE(grid->_tryAgainWidget()->isVisible());
    EXPECT_EQ(grid->grid()->itemCount(), 2);
  }
}

TEST_F(KorvaneGrid, AnOldGenresPageThatArrivesLateIsDropped) {
  server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 12));
  server().setContent(filtres("movie", 1, "created", 0), 200, page(100, 12));
  server().setContent(filtres("movie", 2, "created", 0), 200, page(200, 3));
  server().failPath(server().contentPath(filtres("movie", 1, "created", 0)), {fixture::FailKind::SlowBody, 200, 800});
  skin::GridState* grid = open();
  ASSERT_TRUE(grid && grid->loaded);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->genres.size() > 2; }));
  const int before = grid->answers();
  // Genre 1 by its picker line, then genre 2 before genre 1's page has come.
  grid->tapGenreButton();
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->dialogVisible; }));
  grid->selectGenre(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return !grid->dialogVisible; }));
  keys({Qt::Key_Return, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(grid->selectedGenre, 2);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->answers() == before + 2; }));
  EXPECT_EQ(ids(grid->posters), (QList<qint64>{200, 201, 202}));
  EXPECT_EQ(grid->page, 1);
  grid->flushBuild();
  EXPECT_EQ(grid->grid()->itemCount(), 3);
}

// A next page whose request fails is not asked for again by itself, whatever the rows left
// below the focus, nor by Up or by a Down that the last row turns away: the next Down that
// moves asks for the same page again.
TEST_F(KorvaneGrid, AFailedNextPageIsAskedAgainOnlyByTheNextDownThatMoves) {
  const std::string next = filtres("movie", 0, "created", 1);
  server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 36));
  server().setContent(next, 200, page(37, 12));
  server().setContent(filtres("movie", 0, "created", 2), 200, "[]");
  server().failPath(server().contentPath(next), {fixture::FailKind::Status, 500});
  skin::GridState* grid = open();
  ASSERT_TRUE(grid && grid->loaded);
  // Anything the grid might start on a timer runs when the test moves this clock.
  vireo::FakeClock clock;
  const auto settled = [&] {
    return testenv::waitUntil([&] { return grid->answers() == grid->listLoads() + grid->moreLoads(); });
  };
  // Left alone after a failure: nothing more is asked.
  const auto leftAlone = [&] {
    clock.advance(60000);
    QCoreApplication::processEvents();
    return settled();
  };
  struct Move {
    const char* name;
    int key;
    int row;    // where the focus is afterwards
    int asked;  // times page 1 has been asked for by then
  };
  const Move moves[] = {
      {"into row 0 of 3: two rows below", Qt::Key_Down, 0, 1},
      {"into row 1: fewer rows below than two", Qt::Key_Down, 1, 2},
      {"into the last row", Qt::Key_Down, 2, 3},
      {"turned away by the last row", Qt::Key_Down, 2, 3},
      {"up", Qt::Key_Up, 1, 3},
  };
  press(Qt::Key_Down);  // to the genre button
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    press(m.key);
    EXPECT_EQ(grid->focusedRow, m.row);
    EXPECT_EQ(grid->moreLoads(), m.asked);
    ASSERT_TRUE(leftAlone());
    EXPECT_EQ(grid->moreLoads(), m.asked);
    EXPECT_EQ(sent(next), m.asked);
    EXPECT_EQ(grid->page, 1);
    EXPECT_EQ(grid->posters.size(), 36);
  }
  EXPECT_EQ(sent(filtres("movie", 0, "created", 2)), 0) << "a failed page is not skipped";
  // The server answers again: the next Down that moves brings the page.
  server().clearFailures();
  press(Qt::Key_Down);
  ASSERT_TRUE(settled());
  EXPECT_EQ(sent(next), 4);
  ASSERT_EQ(grid->posters.size(), 48);
  EXPECT_EQ(grid->posters[36].id, 37);
  EXPECT_EQ(grid->posters[47].id, 48);
  grid->flushBuild();
  EXPECT_EQ(grid->grid()->rowCount(), 4);
}

// A page asked for before a sort or genre reload is dropped when it answers, before the
// reload's first page or after it: its posters never join the new list, which starts with
// its own first page alone, and the next Down asks for the new list's page 1.
TEST_F(KorvaneGrid, APageAskedBeforeAReloadIsDroppedWhenItAnswers) {
  struct Case {
    const char* name;
    bool byGenre;       // otherwise by the "title" sort position
    bool oldPageFirst;  // the old page answers while the reload's first page is on its way
  };
  const Case cases[] = {
      {"sort, the old page answers after the new first page", false, false},
      {"genre, the old page answers before the new first page", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearFailures();
    server().clearAnswers();
    server().clearRequests();
    server().setContent("/genre/all/", 200, genreList());
    const std::string oldNext = filtres("movie", 0, "created", 1);
    const std::string newFirst = c.byGenre ? filtres("movie", 1, "created", 0) : filtres("movie", 0, "title", 0);
    const std::string newNext = c.byGenre ? filtres("movie", 1, "created", 1) : filtres("movie", 0, "title", 1);
    server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 36));
    server().setContent(oldNext, 200, page(37, 12));
    server().setContent(newFirst, 200, page(500, 36));
    server().setContent(newNext, 200, page(600, 12));
    // Each page answers only when the case lets it go, so the order of the two is the case's.
    server().failPath(server().contentPath(oldNext), {fixture::FailKind::Hold});
    if (c.oldPageFirst) server().failPath(server().contentPath(newFirst), {fixture::FailKind::Hold});
    QList<qint64> newIds;
    for (qint64 id = 500; id < 536; ++id) newIds.append(id);
    skin::GridState* grid = open();
    ASSERT_TRUE(grid && grid->loaded);
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->genres.size() == 7; }));
    const auto holds = [&](qint64 from, qint64 to) {
      return std::any_of(grid->posters.cbegin(), grid->posters.cend(),
                         [&](const Poster& p) { return p.id.value_or(-1) >= from && p.id.value_or(-1) <= to; });
    };
    keys({Qt::Key_Down, Qt::Key_Down});  // into row 0 of 3: page 1 is asked for
    ASSERT_EQ(grid->moreLoads(), 1);
    ASSERT_TRUE(testenv::waitUntil([&] { return sent(oldNext) == 1; }));
    const int answered = grid->answers();
    if (c.byGenre) {
      keys({Qt::Key_Up, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return});
      ASSERT_EQ(grid->selectedGenre, 1);
    } else {
      keys({Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
      ASSERT_EQ(grid->selectedOrder, 5);
    }
    ASSERT_EQ(grid->listLoads(), 2);
    ASSERT_TRUE(grid->posters.isEmpty());
    if (c.oldPageFirst) {
      // The old page answers while the new first page is still held: nothing of it shows.
      server().release(server().contentPath(oldNext));
      ASSERT_TRUE(testenv::waitUntil([&] { return grid->answers() == answered + 1; }));
      EXPECT_TRUE(grid->posters.isEmpty());
      EXPECT_EQ(grid->page, 0);
      grid->flushBuild();
      EXPECT_EQ(grid->grid()->itemCount(), 0);
      server().release(server().contentPath(newFirst));
    } else {
      // The new first page is shown while the old page is still held; then the old one answers.
      ASSERT_TRUE(testenv::waitUntil([&] { return grid->answers() == answered + 1; }));
      ASSERT_EQ(ids(grid->posters), newIds);
      server().release(server().contentPath(oldNext));
    }
    // Both answered: the new list alone.
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->answers() == answered + 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(grid->posters), newIds);
    EXPECT_FALSE(holds(37, 48));
    EXPECT_EQ(grid->page, 1);
    grid->flushBuild();
    EXPECT_EQ(grid->grid()->itemCount(), 36);
    EXPECT_EQ(grid->grid()->rowCount(), 3);
    // Into row 0 of the new list: its page 1 is asked for and joins it.
    while (grid->focusedRow < 0) press(Qt::Key_Down);
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->answers() == grid->listLoads() + grid->moreLoads(); }));
    EXPECT_EQ(sent(newNext), 1);
    EXPECT_EQ(sent(oldNext), 1);
    ASSERT_EQ(grid->posters.size(), 48);
    EXPECT_EQ(grid->posters[36].id, 600);
    EXPECT_EQ(grid->page, 2);
  }
}

TEST_F(KorvaneGrid, TappedTileOpensAfterItsDelayAndEnterOpensItAgain) {
  server().setContent(filtres("serie", 0, "created", 0), 200, page(1, 20, "movie"));
  skin::GridState* grid = open(true);
  ASSERT_TRUE(grid && grid->loaded);
  grid->tapTile(1, 3);
  EXPECT_EQ(grid->focusedRow, 1);
  EXPECT_EQ(grid->focusedColumn, 3);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Series"));
  ASSERT_TRUE(testenv::waitUntil([&] { return topType() == QStringLiteral("Korvane::Serie"); }));
  // A poster of another type still opens the series page, with the grid's colour.
  auto* serie = static_cast<const Korvane::Serie*>(nav->topRoute()->screen.get());
  EXPECT_EQ(serie->poster.id, 16);
  EXPECT_EQ(serie->color, kGridColor);
  press(Qt::Key_Escape);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Series"));
  press(Qt::Key_Return);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Serie"));
  EXPECT_EQ(static_cast<const Korvane::Serie*>(nav->topRoute()->screen.get())->poster.id, 16);
}

TEST_F(KorvaneGrid, ATileTappedTwiceQuicklyOpensOnePage) {
  server().setContent(filtres("serie", 0, "created", 0), 200, page(1, 20, "movie"));
  skin::GridState* grid = open(true);
  ASSERT_TRUE(grid && grid->loaded);
  vireo::FakeClock clock;
  grid->tapTile(1, 3);
  clock.advance(80);
  grid->tapTile(1, 3);
  clock.advance(600);
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Serie"));
  EXPECT_EQ(nav->depth(), 2);
}

TEST_F(KorvaneGrid, BarOpensSearchAndTheOtherGrid) {
  server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 2));
  skin::GridState* grid = open();
  ASSERT_TRUE(grid && grid->loaded);
  press(Qt::Key_Return);  // its own pill: nothing
  EXPECT_EQ(nav->depth(), 1);
  keys({Qt::Key_Right, Qt::Key_Return});
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Search"));
  EXPECT_EQ(nav->depth(), 2);
  press(Qt::Key_Escape);
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Movies"));
  keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Return});
  ASSERT_EQ(topType(), QStringLiteral("Korvane::Series"));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(static_cast<const Korvane::Series*>(nav->topRoute()->screen.get())->color, kGridColor);
}

}  // namespace

namespace {

// Enter held on a poster opens its page once; the repeats open nothing more.
TEST_F(KorvaneGrid, HeldEnterOpensOnePage) {
  server().setContent(filtres("movie", 0, "created", 0), 200, page(1, 12));
  skin::GridState* grid = open();
  ASSERT_TRUE(grid && grid->loaded);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right});
  testenv::holdKey(Qt::Key_Return, 1500, [&]() -> QWidget* { return nav->topState(); });
  EXPECT_EQ(topType(), QStringLiteral("Korvane::MovieDetailScreen"));
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(static_cast<const Korvane::MovieDetailScreen*>(nav->topRoute()->screen.get())->poster.id, 2);
}

// Rows scrolled up by a Down move what was drawn: the tiles in view before and after the
// scroll are not painted again, only the two whose focus changes and the row that comes in.
TEST_F(KorvaneGrid, AScrollRepaintsOnlyTheRowsItBringsInAndTheFocusedTiles) {
  QJsonArray posters;
  for (int id = 1; id <= 72; ++id)  // no pictures: nothing arrives during the scroll
    posters.append(QJsonObject{{"id", id}, {"title", QStringLiteral("Poster %1").arg(id)}, {"type", "movie"},
                               {"sources", QJsonArray{}}});
  server().setContent(filtres("movie", 0, "created", 0), 200, QJsonDocument(posters).toJson().toStdString());
  server().setContent(filtres("movie", 0, "created", 1), 200, "[]");
  skin::GridState* grid = open();
  ASSERT_TRUE(grid);
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(grid->focusedRow, 0);
  vireo::ItemList* rows = grid->grid()->rowsList();
  ASSERT_TRUE(testenv::waitForQuiet(grid->window(), [&] { return !rows->isScrolling(); }));
  ASSERT_DOUBLE_EQ(rows->offset(), 0.0);
  const int columns = grid->params().grid.tilesPerRow;
  const QList<QWidget*> staying =
      testenv::tilesThatStayInView(rows, static_cast<int>(rows->itemExtentAt(0)), 72, columns,
                                   [&](int index) { return grid->grid()->tileWidget(index); });
  ASSERT_GE(staying.size(), 8);

  testenv::PaintWatch watch(grid->window());
  press(Qt::Key_Down);
  ASSERT_EQ(grid->focusedRow, 1);
  ASSERT_TRUE(testenv::waitForQuiet(grid->window(), [&] { return !rows->isScrolling(); }));
  ASSERT_GT(rows->offset(), 0.0);
  EXPECT_TRUE(watch.paintedInside(grid->grid()->tileWidget(columns)));
  int repainted = 0;
  for (QWidget* tile : staying)
    if (watch.paintedInside(tile)) ++repainted;
  EXPECT_EQ(repainted, 0) << "of " << staying.size() << " tiles that only moved";
  // What was painted lies in the two focused tiles' paths and the strip that came in.
  const QRegion outside = testenv::paintedBeyondScroll(
      watch, rows, {grid->grid()->tileWidget(0), grid->grid()->tileWidget(columns)}, static_cast<int>(rows->offset()));
  EXPECT_TRUE(outside.isEmpty()) << "painted " << outside.boundingRect().height() << " px high outside";
  // What the window shows after the moves is what drawing the rows afresh gives.
  EXPECT_EQ(testenv::rowsUnlikeAFreshDrawing(rows), 0) << "pixel rows differ from a fresh drawing";
}

}  // namespace
