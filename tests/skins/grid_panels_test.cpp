// The panels of every skin's grids: before the first answer the page shows the bar and
// nothing else (no "Loading..." panel); a failed first page shows "Try again" at the sizes
// the skin writes (Ostrel's in pixels, the others' in points); and where the genre button
// takes a tap.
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
#include "skin/grid_screen.h"
#include "skin/nav_bar.h"
#include "skin/try_again_panel.h"
#include "list_view.h"
#include "skins_env.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

std::string firstPage(const char* kind) { return std::string("/") + kind + "/by/filtres/0/created/0/"; }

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
  std::string page = "[";
  for (int i = 1; i <= 60; ++i)
    page += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
            R"(,"title":"Poster","type":"movie","sources":[]})";
  server().setContent(firstPage("movie"), 200, page + "]");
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

INSTANTIATE_TEST_SUITE_P(Skins, GridPanels,
                         ::testing::Values(&Korvane::skinParams(), &Brisolt::skinParams(), &Halvex::skinParams(),
                                           &Quorrin::skinParams(), &Ostrel::skinParams()),
                         [](const ::testing::TestParamInfo<const skin::SkinParams*>& info) {
                           return info.param->name.toStdString();
                         });

}  // namespace
