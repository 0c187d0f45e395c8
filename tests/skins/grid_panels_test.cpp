// The panels of every skin's grids: before the first answer the page shows the bar and
// nothing else (no "Loading..." panel); a failed first page shows "Try again" at the sizes
// the skin writes (Ostrel's in pixels, the others' in points); where the genre button
// takes a tap; and a grid reloaded while scrolled shows its first row.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>

#include <vireo/grid_list.h>
#include <vireo/timers.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/genre_picker.h"
#include "skin/grid_screen.h"
#include "skin/nav_bar.h"
#include "skin/try_again_panel.h"
#include "Components/picker_dialog.h"
#include "list_view.h"
#include "skins_env.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

std::string filtres(const char* kind, int genre, int page) {
  return std::string("/") + kind + "/by/filtres/" + std::to_string(genre) + "/created/" + std::to_string(page) + "/";
}
std::string firstPage(const char* kind) { return filtres(kind, 0, 0); }

// `n` posters without pictures, as a page answer.
std::string posterPage(int n) {
  std::string page = "[";
  for (int i = 1; i <= n; ++i)
    page += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
            R"(,"title":"Poster","type":"movie","sources":[]})";
  return page + "]";
}

class GridPanels : public ScreenTest, public ::testing::WithParamInterface<const skin::SkinParams*> {
 protected:
  const skin::SkinParams& params() const { return *GetParam(); }
  skin::GridState* open(bool series) {
    nav->setHome(series ? params().routes.series(Qt::black) : params().routes.movies(Qt::black));
    auto* grid = top<skin::GridState>();
    if (grid) grid->flushBuild();
    return grid;
  }
  // Rows of the page below the bar's widget that are not all black.
  static int drawnRowsBelowTheBar(skin::GridState* grid) {
    const QImage shot = grid->grab().toImage();
    const int top = grid->bar()->geometry().bottom() + 1;
    int drawn = 0;
    for (int y = top; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); x += 2)
        if (qGray(shot.pixel(x, y)) > 20) {
          ++drawn;
          break;
        }
    return drawn;
  }
};

TEST_P(GridPanels, BeforeTheFirstAnswerOnlyTheBar) {
  for (const bool series : {false, true}) {
    SCOPED_TRACE(series ? "series" : "movies");
    const char* kind = series ? "serie" : "movie";
    server().clearFailures();
    server().failPath(server().contentPath(firstPage(kind)), {fixture::FailKind::SlowBody, 200, 400});
    skin::GridState* grid = open(series);
    ASSERT_TRUE(grid);
    ASSERT_FALSE(grid->loaded || grid->errorVisible);
    EXPECT_TRUE(grid->bar()->isVisible());
    EXPECT_FALSE(grid->_tryAgainWidget()->isVisible());
    EXPECT_FALSE(grid->contentPanel()->isVisible());
    EXPECT_EQ(drawnRowsBelowTheBar(grid), 0);
    // The answer brings the filter row and the grid.
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded; }, 10000));
    grid->flushBuild();
    EXPECT_GT(drawnRowsBelowTheBar(grid), 100);
  }
}

TEST_P(GridPanels, TryAgainSizesInTheSkinsUnit) {
  const bool pixels = params().name == QStringLiteral("Ostrel");
  const qreal unit = pixels ? 1.0 : 4.0 / 3.0;
  server().failPath(server().contentPath(firstPage("movie")), {fixture::FailKind::Status, 500, 0});
  skin::GridState* grid = open(false);
  ASSERT_TRUE(grid);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->errorVisible; }));
  grid->flushBuild();
  skin::TryAgainPanel* panel = grid->_tryAgainWidget();
  ASSERT_TRUE(panel->isVisible());
  EXPECT_DOUBLE_EQ(panel->titlePx(), 25 * unit);
  EXPECT_DOUBLE_EQ(panel->hintPx(), 15 * unit);
  EXPECT_DOUBLE_EQ(panel->button()->labelPx(), 12 * unit);
}

// Where each grid's genre button takes a tap: every series grid anywhere in its bordered
// box; the movies grids on the title and the arrow only, but Korvane's on its whole box.
TEST_P(GridPanels, WhereTheGenreButtonTakesATap) {
  struct Grids {
    const char* skin;
    bool moviesWholeBox;
    bool seriesWholeBox;
  };
  const Grids table[] = {
      {"Korvane", true, true},  {"Halvex", false, true}, {"Brisolt", false, true},
      {"Quorrin", false, true}, {"Ostrel", false, true},
  };
  const auto row = std::find_if(std::begin(table), std::end(table),
                                [&](const Grids& g) { return params().name == QLatin1String(g.skin); });
  ASSERT_NE(row, std::end(table));
  struct Tap {
    const char* name;
    bool margin;  // inside the border, off the title and the arrow
    std::function<QPointF(const skin::GenreButton*)> at;
  };
  const Tap taps[] = {
      {"title", false, [](const skin::GenreButton* b) { return b->titleRect().center(); }},
      {"arrow", false, [](const skin::GenreButton* b) { return b->arrowRect().center(); }},
      {"margin left of the title", true, [](const skin::GenreButton* b) { return QPointF(6, b->height() / 2.0); }},
      {"margin above the title", true,
       [](const skin::GenreButton* b) { return QPointF(b->titleRect().center().x(), 5); }},
  };
  for (const bool series : {false, true}) {
    const bool wholeBox = series ? row->seriesWholeBox : row->moviesWholeBox;
    for (const Tap& t : taps) {
      SCOPED_TRACE(std::string(series ? "series, " : "movies, ") + t.name);
      skin::GridState* grid = open(series);
      ASSERT_TRUE(grid);
      ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded; }));
      grid->flushBuild();
      vireo::FakeClock clock;
      skin::GenreButton* b = grid->genreButton();
      ASSERT_TRUE(b->isVisible());
      const QPoint at = t.at(b).toPoint();
      ASSERT_TRUE(b->rect().adjusted(2, 2, -2, -2).contains(at));
      ASSERT_NE(t.margin, b->titleRect().contains(at) || b->arrowRect().contains(at));
      QTest::mouseClick(b, Qt::LeftButton, {}, at);
      clock.advance(skin::GridState::kGenreTapMs);
      grid->flushBuild();
      const bool opens = !t.margin || wholeBox;
      EXPECT_EQ(grid->dialogVisible, opens);
      EXPECT_EQ(grid->focusedRow, opens ? -1 : -2);
    }
  }
}

// A vertical wheel turn over a poster, as the window brings it, scrolls the grid's rows and
// not the poster's row; the focus stays where it was.
TEST_P(GridPanels, TheWheelOverAPosterScrollsTheRows) {
  server().setContent(firstPage("movie"), 200, posterPage(60));
  skin::GridState* grid = open(false);
  ASSERT_TRUE(grid);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded; }));
  grid->flushBuild();
  const int focusRow = grid->focusedRow;
  const int focusColumn = grid->focusedColumn;
  EXPECT_TRUE(testenv::aTurnDownOverATileScrollsTheRows(grid->grid()->rowsList(), grid->grid()->rowList(0)));
  EXPECT_EQ(grid->focusedRow, focusRow);
  EXPECT_EQ(grid->focusedColumn, focusColumn);
}

// Scrolled down by the keys, then reloaded with a genre of fewer posters picked by taps:
// the rows come back to their start, so the panel under the filter row shows the new
// posters and not blank space below them.
TEST_P(GridPanels, AGridReloadedByATapWhileScrolledShowsItsFirstRow) {
  server().setContent("/genre/all/", 200, R"([{"id":1,"title":"Action"},{"id":2,"title":"Horror"}])");
  struct Case {
    bool series;
    int posters;  // on the page of the genre picked
  };
  const Case cases[] = {{false, 3}, {true, 3}, {false, 20}, {true, 20}};
  for (const Case& c : cases) {
    const char* kind = c.series ? "serie" : "movie";
    SCOPED_TRACE(std::string(kind) + ", " + std::to_string(c.posters) + " posters");
    server().setContent(filtres(kind, 0, 0), 200, posterPage(60));
    server().setContent(filtres(kind, 0, 1), 200, "[]");
    server().setContent(filtres(kind, 2, 0), 200, posterPage(c.posters));
    server().setContent(filtres(kind, 2, 1), 200, "[]");
    skin::GridState* grid = open(c.series);
    ASSERT_TRUE(grid);
    const auto settled = [&] { return grid->answers() == grid->listLoads() + grid->moreLoads(); };
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded && grid->genres.size() == 3 && settled(); }));
    grid->flushBuild();
    vireo::ItemList* rows = grid->grid()->rowsList();
    for (int i = 0; i < 4; ++i) press(Qt::Key_Down);
    ASSERT_TRUE(testenv::waitUntil(settled));
    ASSERT_GT(rows->offset(), 0.0);

    vireo::FakeClock clock;
    skin::GenreButton* button = grid->genreButton();
    testenv::tapThroughWindow(button, button->titleRect().center().toPoint());
    clock.advance(skin::GridState::kGenreTapMs);
    grid->flushBuild();
    ASSERT_TRUE(grid->dialogVisible);
    auto* picker = dynamic_cast<PickerDialog*>(grid->genresDialog()->pickerWidget());
    ASSERT_TRUE(picker);
    PickerLine* horror = nullptr;
    ASSERT_TRUE(testenv::waitUntil([&] { return (horror = picker->lineAt(2)) && horror->isVisible(); }));
    testenv::tapThroughWindow(horror, horror->rect().center());
    clock.advance(skin::GridState::kPickLineMs);
    ASSERT_EQ(grid->selectedGenre, 2);
    ASSERT_TRUE(testenv::waitUntil([&] { return settled() && grid->posters.size() == c.posters; }));
    grid->flushBuild();

    EXPECT_TRUE(grid->contentPanel()->isVisible());
    EXPECT_EQ(grid->grid()->itemCount(), c.posters);
    EXPECT_TRUE(testenv::showsItsFirstRow(grid->grid()));
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, GridPanels,
                         ::testing::Values(&Korvane::skinParams(), &Brisolt::skinParams(), &Halvex::skinParams(),
                                           &Quorrin::skinParams(), &Ostrel::skinParams()),
                         [](const ::testing::TestParamInfo<const skin::SkinParams*>& info) {
                           return info.param->name.toStdString();
                         });

}  // namespace
