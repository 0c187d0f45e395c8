// Values in which the skins differ and that show on screen: the extent of the bar's
// background, the continue-watching card's shade, the grids' genre button, the live-TV
// filters' titles and the width of the shared movie page's description.
#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>

#include <vireo/label.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/channels.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/continue_watching_row.h"
#include "skin/details_parts.h"
#include "skin/grid_screen.h"
#include "skin/movie_details_page.h"
#include "skin/nav_bar.h"
#include "skins_env.h"

namespace {

QImage rendered(QWidget& w) {
  QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
  return img;
}

// Brisolt's and Quorrin's bars lay their gradient over the row and the 20 px above it only;
// the others' runs on below the row. Sampled in the side margin, where no item lies.
TEST(SkinValues, BarBackgroundExtent) {
  struct Case {
    const char* name;
    const skin::SkinParams& params;
    bool runsOn;
  };
  const std::vector<Case> cases = {{"Korvane", Korvane::skinParams(), true},
                                   {"Brisolt", Brisolt::skinParams(), false},
                                   {"Quorrin", Quorrin::skinParams(), false},
                                   {"Ostrel", Ostrel::skinParams(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skin::NavBar bar(c.params, -1, 1, 1, Qt::black);
    bar.resize(1280, bar.barHeight() + 40);
    ASSERT_EQ(bar.barHeight(), 70);
    const QImage img = rendered(bar);
    EXPECT_NEAR(img.pixelColor(10, 0).alpha(), 222, 3);  // black at 87 % at the top
    EXPECT_NEAR(img.pixelColor(10, 35).alpha(), c.runsOn ? 168 : 138, 6);
    if (c.runsOn) {
      EXPECT_GT(img.pixelColor(10, 80).alpha(), 40);
    } else {
      EXPECT_LT(img.pixelColor(10, 69).alpha(), 6);
      EXPECT_EQ(img.pixelColor(10, 70).alpha(), 0);
      EXPECT_EQ(img.pixelColor(10, 80).alpha(), 0);
    }
  }
}

// The card's shade: for the Brisolt design (Halvex and Quorrin follow it) only the texts'
// panel, black 90 % at the foot to nothing at the panel's top; Korvane's and Ostrel's start
// higher. A card whose cover cannot be loaded shows the grey 800 box, sampled left of the
// texts.
TEST(SkinValues, ContinueWatchingShade) {
  struct Case {
    const char* name;
    const skin::SkinParams& params;
    bool panelOnly;
  };
  const std::vector<Case> cases = {{"Korvane", Korvane::skinParams(), false},
                                   {"Halvex", Halvex::skinParams(), true},
                                   {"Brisolt", Brisolt::skinParams(), true},
                                   {"Quorrin", Quorrin::skinParams(), true},
                                   {"Ostrel", Ostrel::skinParams(), false}};
  const int grey800 = 0x42;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skin::ContinueWatchingCard card;
    card.setSizes(c.params.rows);
    skin::ContinueWatchingEntry e;
    e.poster.title = QStringLiteral("Lanterns");
    e.position = 60;
    e.duration = 600;
    card.setEntry(e, true, false);
    card.resize(300, 155);
    const QImage img = rendered(card);
    ASSERT_EQ(card.imageStatus(), vireo::ImagePainter::Status::Failed);
    const QRectF panel = card.panelRect();
    ASSERT_GT(panel.top(), 40);
    const int x = 10;
    EXPECT_NEAR(img.pixelColor(x, 20).red(), grey800, 1);              // above every shade
    EXPECT_LE(img.pixelColor(x, 153).red(), grey800 / 10 + 5);         // about 90 % black at the foot
    const int above = img.pixelColor(x, int(panel.top()) - 3).red();   // just above the panel
    const int inside = img.pixelColor(x, int(panel.top()) + 2).red();  // just inside it
    if (c.panelOnly) {
      EXPECT_NEAR(above, grey800, 1);
      EXPECT_GE(inside, grey800 - 4);
    } else {
      EXPECT_LT(above, grey800 - 6);
      EXPECT_LT(inside, grey800 - 10);
    }
  }
}

class SkinScreenValues : public skintest::ScreenTest {};

// The Ostrel grids' genre button stands 45 px in, the others' 40; its title is 16 px, the
// live-TV filters' 16 pt.
TEST_F(SkinScreenValues, FilterButtons) {
  struct Case {
    const char* name;
    std::shared_ptr<const vireo::Screen> screen;
    int left;
  };
  const std::vector<Case> cases = {{"Ostrel movies", vireo::make<Ostrel::Movies>(Qt::black), 45},
                                   {"Ostrel series", vireo::make<Ostrel::Series>(Qt::black), 45},
                                   {"Korvane movies", vireo::make<Korvane::Movies>(Qt::black), 40},
                                   {"Brisolt series", vireo::make<Brisolt::Series>(Qt::black), 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nav->setHome(c.screen);
    auto* grid = top<skin::GridState>();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(testenv::waitUntil([&] { return grid->loaded; }));
    grid->flushBuild();
    EXPECT_EQ(grid->genreButton()->mapTo(grid, QPoint()).x(), c.left);
    EXPECT_EQ(grid->genreButton()->labelFont().pixelSize(), 16);
  }
  nav->setHome(vireo::make<Ostrel::Channels>());
  auto* live = top<Ostrel::ChannelsState>();
  ASSERT_TRUE(live);
  for (skin::GenreButton* b : {live->categoryButton(), live->countryButton()}) {
    EXPECT_EQ(b->labelFont().pixelSize(), 21);  // 16 pt
    EXPECT_EQ(b->labelFont().weight(), QFont::Bold);
  }
}

// Quorrin's description is as wide as the page's column; Ostrel's stops at 900 px.
TEST_F(SkinScreenValues, MoviePageDescriptionWidth) {
  Poster p;
  p.id = 7002;
  p.type = QStringLiteral("movie");
  p.title = QStringLiteral("Ice Road");
  p.description = QString(90, QLatin1Char('w'));
  const std::vector<std::pair<std::shared_ptr<const vireo::Screen>, int>> cases = {
      {vireo::make<Quorrin::MovieDetailsScreen>(p), 1280 - 40}, {vireo::make<Ostrel::MovieDetailsScreen>(p), 900}};
  for (const auto& [screen, width] : cases) {
    SCOPED_TRACE(screen->typeName().toStdString());
    nav->setHome(screen);
    auto* page = top<skin::MovieDetailsPageState>();
    ASSERT_TRUE(page);
    page->flushBuild();
    page->column()->layout()->activate();
    ASSERT_EQ(page->column()->width(), 1280);
    EXPECT_EQ(page->column()->description()->width(), width);
  }
}

}  // namespace
