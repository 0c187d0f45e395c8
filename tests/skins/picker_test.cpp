// The genre picker as its callers use it (values in, taps out), and the loading panel
// that stands in for a page until its first answer.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <vireo/curves.h>

#include "Components/loading_indicator.h"
#include "Components/loading_widget.h"
#include "animation_clock.h"
#include "test_env.h"
#include "details/sources_dialog.h"
#include "skin/genres_dialog.h"
#include "Ostrel/Screens/live_filter_dialogs.h"

namespace {

// A page that counts the taps that reach it.
class Page : public QWidget {
 public:
  Page() { resize(1200, 600); }
  int taps = 0;

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { ++taps; }
};

QList<Genre> genres(int n) {
  QList<Genre> out;
  for (int i = 0; i < n; ++i) out.append(Genre{i, i == 0 ? QStringLiteral("All genres") : QStringLiteral("<b>G%1</b>").arg(i), {}});
  return out;
}

struct Calls {
  int closes = 0;
  QList<int> selects;
};

GenresDialog* picker(Page& page, Calls& calls, int focused, int selected, bool visible, int n = 6,
                     vireo::ItemScrollController* c = nullptr) {
  auto* d = new GenresDialog([&calls] { ++calls.closes; }, focused, genres(n), c,
                             [&calls](int i) { calls.selects.append(i); }, selected, visible, &page);
  page.show();
  return d;
}

TEST(GenresDialog, TapsBesideThePanelCloseAndNeverReachThePage) {
  Page page;
  Calls calls;
  GenresDialog* d = picker(page, calls, 0, 0, false);
  QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(100, 300));
  EXPECT_EQ(page.taps, 1);
  EXPECT_EQ(calls.closes, 0);

  d->setValues([&calls] { ++calls.closes; }, 0, genres(6), nullptr, [&calls](int i) { calls.selects.append(i); }, 0,
               true);
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->geometry(), page.rect());
  // The panel takes the right third once it has slid in.
  ASSERT_TRUE(testenv::waitUntil([&] { return d->slideIn() == 1.0; }));
  EXPECT_EQ(d->panel()->geometry(), QRect(800, 0, 400, 600));
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(100, 300));
  EXPECT_EQ(calls.closes, 1);
  EXPECT_EQ(page.taps, 1);
  // The panel's header is not "beside".
  QTest::mouseClick(d->panel(), Qt::LeftButton, {}, QPoint(50, 20));
  EXPECT_EQ(calls.closes, 1);
  EXPECT_TRUE(calls.selects.isEmpty());
}

// Each opening slides the panel in from the right edge over 250 ms; rebuilds while it is
// open leave it where it is.
TEST(GenresDialog, ThePanelSlidesInOver250MsEachTimeItOpens) {
  testenv::AnimationClock clock;
  Page page;
  Calls calls;
  GenresDialog* d = picker(page, calls, 0, 0, false);
  auto show = [&](bool visible) { d->setValues([] {}, 0, genres(6), nullptr, [](int) {}, 0, visible); };
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    show(true);
    const struct {
      int after;        // ms since the opening
      int left, right;  // where the panel's left edge may be
    } steps[] = {{0, 1200, 1200}, {125, 801, 1199}, {250, 800, 800}, {400, 800, 800}};
    int at = 0;
    for (const auto& step : steps) {
      clock.advance(step.after - at);
      at = step.after;
      EXPECT_GE(d->panel()->x(), step.left) << step.after << " ms";
      EXPECT_LE(d->panel()->x(), step.right) << step.after << " ms";
      EXPECT_EQ(d->panel()->width(), 400) << step.after << " ms";
    }
    show(true);
    clock.advance(16);
    EXPECT_EQ(d->panel()->x(), 800);
    show(false);
  }
}

TEST(GenresDialog, ALineTapReportsItsIndexAndTheLooksFollowOnlyTheCaller) {
  Page page;
  Calls calls;
  GenresDialog* d = picker(page, calls, 1, 2, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return d->genreLineAt(3) != nullptr; }));
  QTest::mouseClick(d->genreLineAt(3), Qt::LeftButton);
  EXPECT_EQ(calls.selects, QList<int>{3});
  EXPECT_EQ(calls.closes, 0);
  // The radio mark has no action of its own, whether it is on or off.
  for (int i : {2, 4}) {
    PickerLine* line = d->genreLineAt(i);
    ASSERT_TRUE(line);
    QTest::mouseClick(line, Qt::LeftButton, {}, line->markRect().center().toPoint());
  }
  EXPECT_EQ(calls.selects, QList<int>{3});
  EXPECT_EQ(calls.closes, 0);
  // Nothing changes until the caller hands in new values.
  EXPECT_TRUE(d->genreLineAt(1)->focused());
  EXPECT_FALSE(d->genreLineAt(3)->focused());
  // Focused and selected lines differ and both show.
  EXPECT_TRUE(d->genreLineAt(2)->radioOn());
  EXPECT_FALSE(d->genreLineAt(1)->radioOn());
  d->setValues([] {}, 3, genres(6), nullptr, [](int) {}, 3, true);
  EXPECT_TRUE(d->genreLineAt(3)->focused());
  EXPECT_TRUE(d->genreLineAt(3)->radioOn());
  EXPECT_FALSE(d->genreLineAt(1)->focused());
  EXPECT_FALSE(d->genreLineAt(2)->radioOn());
  // Titles are the server's text, not markup.
  EXPECT_EQ(d->genreLineAt(3)->text(), QStringLiteral("<b>G3</b>"));
}

TEST(GenresDialog, IndexesOutsideTheListMarkNothing) {
  Page page;
  Calls calls;
  GenresDialog* d = picker(page, calls, -1, 9, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return d->genreLineAt(5) != nullptr; }));
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(d->genreLineAt(i)->focused()) << i;
    EXPECT_FALSE(d->genreLineAt(i)->radioOn()) << i;
  }
}

TEST(GenresDialog, EmptyListStillShowsThePanelAndItsHeader) {
  Page page;
  Calls calls;
  GenresDialog* d = picker(page, calls, 0, 0, true, 0);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->panel()->isVisible());
  EXPECT_EQ(d->title(), QStringLiteral("Select Genre"));
  EXPECT_EQ(d->list()->itemCount(), 0);
}

TEST(GenresDialog, TheCallersControllerScrollsTheList) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  Page page;
  Calls calls;
  vireo::ItemScrollController controller;
  GenresDialog* d = picker(page, calls, 0, 0, true, 40, &controller);
  EXPECT_DOUBLE_EQ(d->list()->offset(), 0.0);
  controller.scrollTo(30, 500, vireo::curves::easeInOutQuart, 0.43);
  EXPECT_DOUBLE_EQ(d->list()->offset(), d->list()->offsetForItem(30, 0.43));
  EXPECT_GT(d->list()->offset(), 0.0);
  EXPECT_NE(d->genreLineAt(30), nullptr);
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// Seven lines fit in the panel: the cursor on the last one leaves the first in view.
TEST(GenresDialog, AShortListScrolledToItsLastLineShowsEveryLine) {
  vireo::AnimatedValue::setAnimationsEnabled(false);
  Page page;
  Calls calls;
  vireo::ItemScrollController controller;
  GenresDialog* d = picker(page, calls, 6, 0, true, 7, &controller);
  controller.scrollTo(6, 500, vireo::curves::easeInOutQuart, 0.43);
  EXPECT_DOUBLE_EQ(d->list()->offset(), 0.0);
  for (int i = 0; i < 7; ++i) {
    QWidget* line = d->genreLineAt(i);
    ASSERT_NE(line, nullptr) << "line " << i;
    EXPECT_GE(line->y(), 0) << "line " << i;
  }
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

// Where a tap on a line lands decides whether it selects: the radio mark of the genre,
// category and country lines selects nothing; a source row draws no mark, so its play or
// launch icon, where a mark's box would lie, selects the row.
TEST(PickerLines, TapTable) {
  enum class Kind { Source, Genre, Category, Country };
  enum class Spot { ActionIcon, Mark, Title, Middle };
  struct Case {
    const char* name;
    Kind kind;
    Spot spot;
    int row;
    bool selects;
  };
  // Source rows 0 and 2 open outside (the launch icon), 1 and 3 play here.
  const Case cases[] = {
      {"source: play icon", Kind::Source, Spot::ActionIcon, 1, true},
      {"source: launch icon", Kind::Source, Spot::ActionIcon, 2, true},
      {"source: middle", Kind::Source, Spot::Middle, 2, true},
      {"genre: mark", Kind::Genre, Spot::Mark, 2, false},
      {"genre: title", Kind::Genre, Spot::Title, 2, true},
      {"category: mark", Kind::Category, Spot::Mark, 2, false},
      {"category: title", Kind::Category, Spot::Title, 2, true},
      {"country: mark", Kind::Country, Spot::Mark, 2, false},
      {"country: title", Kind::Country, Spot::Title, 2, true},
  };
  auto noClose = [] {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    QList<int> selects;
    auto onSelect = [&selects](int i) { selects.append(i); };
    std::function<PickerLine*(int)> lineAt;
    switch (c.kind) {
      case Kind::Source: {
        QList<Source> list;
        for (int i = 0; i < 4; ++i) {
          Source s;
          s.type = QStringLiteral("m3u8");
          s.title = QStringLiteral("Link %1").arg(i);
          s.external = i % 2 == 0;
          list.append(s);
        }
        auto* d = new SourcesDialog(noClose, 0, onSelect, list, nullptr, true, &page);
        lineAt = [d](int i) -> PickerLine* { return d->rowAt(i); };
        break;
      }
      case Kind::Genre: {
        auto* d = new GenresDialog(noClose, 0, genres(4), nullptr, onSelect, 0, true, &page);
        lineAt = [d](int i) -> PickerLine* { return d->genreLineAt(i); };
        break;
      }
      case Kind::Category: {
        QList<Category> list;
        for (int i = 0; i < 4; ++i) list.append(Category{i, QStringLiteral("Category %1").arg(i)});
        auto* d = new CategoriesDialog(noClose, 0, list, nullptr, onSelect, 0, true, &page);
        lineAt = [d](int i) -> PickerLine* { return d->itemLineAt(i); };
        break;
      }
      case Kind::Country: {
        QList<Country> list;
        for (int i = 0; i < 4; ++i) list.append(Country{i, QStringLiteral("Country %1").arg(i), std::nullopt});
        auto* d = new CountriesDialog(noClose, 0, list, nullptr, onSelect, 0, true, &page);
        lineAt = [d](int i) -> PickerLine* { return d->itemLineAt(i); };
        break;
      }
    }
    page.show();
    PickerLine* line = nullptr;
    ASSERT_TRUE(testenv::waitUntil([&] { return (line = lineAt(c.row)) != nullptr && line->width() > 0; }));
    QPointF at;
    switch (c.spot) {
      case Spot::ActionIcon:
        at = static_cast<SourceWidget*>(line)->actionIconBox().center();
        break;
      case Spot::Mark:
        at = line->markRect().center();
        break;
      case Spot::Title:
        at = QPointF(48, line->height() / 2.0);
        break;
      case Spot::Middle:
        at = QRectF(line->rect()).center();
        break;
    }
    QTest::mouseClick(line, Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(selects, c.selects ? QList<int>{c.row} : QList<int>{});
  }
}

TEST(LoadingWidget, ShownItCoversThePageAndTakesEveryTap) {
  Page page;
  auto* w = new LoadingWidget(true, &page);
  w->setGeometry(0, 100, 1200, 500);
  page.show();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->spinner()->isVisible());
  EXPECT_EQ(LoadingWidget::text(), QStringLiteral("Loading..."));
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(600, 250));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(page.taps, 0);

  w->setLoading(false);
  EXPECT_FALSE(w->isVisible());
  QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(600, 350));
  EXPECT_EQ(page.taps, 1);
}

}  // namespace
