// How every skin's search looks: the field's hint, icon, padding and outline, where the
// field and the results stand in the page, the empty panel's outlined icon, and the result
// row when a new answer replaces the one the user scrolled along.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

#include <vireo/paint.h>
#include <vireo/text_field.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/genre_row.h"
#include "skin/search_screen.h"
#include "skin/try_again_panel.h"
#include "skins_env.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

std::string answer(int n, int firstId = 10) {
  QJsonArray a;
  for (int i = 0; i < n; ++i)
    a.append(QJsonObject{{"id", firstId + i},
                         {"title", QStringLiteral("Found %1").arg(i)},
                         {"type", "movie"},
                         {"sources", QJsonArray{}}});
  return QJsonDocument(QJsonObject{{"posters", a}}).toJson(QJsonDocument::Compact).toStdString();
}

// The widget drawn alone over black.
QImage shot(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

int brightest(const QImage& img, const QRect& area) {
  int best = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) best = std::max(best, qGray(img.pixel(x, y)));
  return best;
}

// Where the results stand in a 1280 x 720 page (under the 56-px app bar the column starts
// 40 px down, 50 px in): the list's box, and the height of the field's place once results
// came (and before, when it takes the height left).
struct Case {
  const skin::SkinParams* params;
  QRect results;
  int placeWithResults;
  int placeWithout;
};

// A skin's search page, its field holding the caret.
class SearchPage : public ScreenTest {
 protected:
  skin::SearchState* openOn(const skin::SkinParams& params) {
    nav->setHome(params.routes.search(Qt::black));
    auto* s = top<skin::SearchState>();
    if (s) {
      EXPECT_TRUE(testenv::waitUntil([&] { return s->fieldFocusNode->hasFocus(); }));
      s->flushBuild();
    }
    return s;
  }
  void type(skin::SearchState* s, const QString& text) {
    QTest::keyClicks(s->queryController()->editor(), text);
    s->flushBuild();
  }
};

class SearchLook : public SearchPage, public ::testing::WithParamInterface<Case> {
 protected:
  skin::SearchState* open() { return openOn(*GetParam().params); }
};

// The hint at 50 % white, a 20-px leading icon at 70 % white, 15 px inside the outline on
// both sides, an outline that is white with the focus and 54 % white without it.
TEST_P(SearchLook, Field) {
  skin::SearchState* s = open();
  ASSERT_TRUE(s);
  vireo::TextField* field = s->queryController();
  // The caret shows only in the active window.
  nav->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
  ASSERT_TRUE(testenv::waitUntil([&] { return field->isEditing(); }));
  EXPECT_EQ(field->outlineColor(), QColor(Qt::white));
  EXPECT_EQ(field->geometry(), QRect(50, 96, 1180, 56));
  EXPECT_EQ(field->editor()->palette().color(QPalette::PlaceholderText), QColor(255, 255, 255, 127));
  EXPECT_EQ(field->editor()->palette().color(QPalette::Text), QColor(Qt::white));
  const QRectF icon = field->iconRect();
  EXPECT_EQ(icon.size(), QSizeF(20, 20));
  EXPECT_EQ(icon.left(), 15);
  EXPECT_GE(field->editor()->x(), icon.right());
  EXPECT_EQ(field->width() - field->editor()->geometry().right() - 1, 15);

  // The icon as drawn, against the same glyph drawn in full white: 70 % as bright.
  QImage img = shot(field);
  const QRect iconPixels = icon.toAlignedRect();
  QImage full(field->size(), QImage::Format_ARGB32_Premultiplied);
  full.fill(Qt::black);
  {
    QPainter p(&full);
    vireo::paintIcon(p, icon, vireo::icons::search, Qt::white);
  }
  const int white = brightest(full, iconPixels);
  ASSERT_GT(white, 150);
  EXPECT_NEAR(brightest(img, iconPixels), white * 0.7, 4);
  // The outline along the top edge, half-way across.
  EXPECT_GE(brightest(img, QRect(field->width() / 2, 0, 1, 4)), 250);
  field->editor()->clearFocus();
  ASSERT_FALSE(field->isEditing());
  img = shot(field);
  EXPECT_NEAR(brightest(img, QRect(field->width() / 2, 0, 1, 4)), 137, 4);  // white at 54 %
  EXPECT_NEAR(brightest(img, iconPixels), white * 0.7, 4);
}

// The field's place, the 80-px gap and the results, half the page and 20 px high.
TEST_P(SearchLook, Column) {
  const Case& c = GetParam();
  server().setContent("/search/the/", 200, answer(4));
  skin::SearchState* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->fieldSlot(), QRect(50, 96, 1180, c.placeWithout));
  type(s, QStringLiteral("the"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->loaded; }));
  s->flushBuild();
  EXPECT_TRUE(s->resultList()->isVisible());
  EXPECT_EQ(s->resultList()->geometry(), c.results);
  EXPECT_EQ(s->resultsHeight(), 380);
  EXPECT_EQ(s->fieldSlot(), QRect(50, 96, 1180, c.placeWithResults));
  EXPECT_EQ(s->fieldSlot().bottom() + 1 + 80, c.results.top());
  // The field's own box stays at the top of its place.
  EXPECT_EQ(s->queryController()->geometry(), QRect(50, 96, 1180, 56));
}

// An answer without posters: the empty panel's category icon is the outlined one, hollow
// where the filled one is solid (inside its square, circle and triangle).
TEST_P(SearchLook, EmptyPanelIconIsOutlined) {
  server().setContent("/search/zzz/", 200, answer(0));
  skin::SearchState* s = open();
  ASSERT_TRUE(s);
  type(s, QStringLiteral("zzz"));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->loaded; }));
  s->flushBuild();
  auto* panel = qobject_cast<skin::EmptyPanel*>(s->_emptyWidget());
  ASSERT_TRUE(panel && panel->isVisible());
  const QImage img = shot(panel);
  const QRectF icon = panel->iconRect();
  EXPECT_EQ(icon.size(), QSizeF(150, 150));
  auto at = [&](qreal fx, qreal fy) {
    return qGray(img.pixel(QPointF(icon.left() + fx * icon.width(), icon.top() + fy * icon.height()).toPoint()));
  };
  EXPECT_GT(at(0.5, 0.167), 200);  // the triangle's apex
  for (const QPointF& inside : {QPointF(0.267, 0.7), QPointF(0.747, 0.7), QPointF(0.5, 0.3)}) {
    SCOPED_TRACE(testing::Message() << inside.x() << "," << inside.y());
    EXPECT_LT(at(inside.x(), inside.y()), 40);
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, SearchLook,
                         ::testing::Values(
                             // The results under the gap across the full width.
                             Case{&Korvane::skinParams(), QRect(0, 232, 1280, 380), 56, 56},
                             // The field's place takes what the gap and the results leave; the results keep to the
                             // column and end 40 px above the bottom.
                             Case{&Brisolt::skinParams(), QRect(50, 300, 1180, 380), 124, 504},
                             Case{&Halvex::skinParams(), QRect(50, 300, 1180, 380), 124, 504},
                             Case{&Quorrin::skinParams(), QRect(50, 300, 1180, 380), 124, 504},
                             // The results under the gap, inside the column.
                             Case{&Ostrel::skinParams(), QRect(50, 232, 1180, 380), 56, 56}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.params->name.toStdString();
                         });

class SearchResults : public SearchPage, public ::testing::WithParamInterface<const skin::SkinParams*> {};

// The row moved far along a first answer of 20, Up to the field, one more letter: the next
// answer's row, shorter (it fits) or longer, starts at its first tile, whole, and shows no
// blank space after its last.
TEST_P(SearchResults, ANewAnswerShowsItsRowFromTheStart) {
  for (const int next : {3, 30}) {
    SCOPED_TRACE(next);
    server().setContent("/search/the/", 200, answer(20));
    server().setContent("/search/ther/", 200, answer(next, 100));
    skin::SearchState* s = openOn(*GetParam());
    ASSERT_TRUE(s);
    type(s, QStringLiteral("the"));
    auto answered = [&] { return testenv::waitUntil([&] { return s->loaded && s->answers() == s->queries(); }); };
    ASSERT_TRUE(answered());
    s->flushBuild();
    press(Qt::Key_Down);
    for (int i = 0; i < 15; ++i) press(Qt::Key_Right);
    s->flushBuild();
    skin::GenreRow* row = s->resultRowAt(0);
    ASSERT_TRUE(row);
    ASSERT_EQ(s->focusedColumn, 15);
    ASSERT_GT(row->list()->offset(), 0.0) << "the row did not scroll";

    press(Qt::Key_Up);
    ASSERT_TRUE(testenv::waitUntil([&] { return s->fieldFocusNode->hasFocus(); }));
    type(s, QStringLiteral("r"));
    ASSERT_TRUE(answered());
    s->flushBuild();
    row = s->resultRowAt(0);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->posters().size(), next);
    const vireo::ItemList* list = row->list();
    EXPECT_EQ(list->offset(), 0.0);
    const QWidget* first = list->itemWidget(0);
    ASSERT_TRUE(first && first->isVisible());
    EXPECT_GE(first->geometry().left(), 0);
    // The last tile in view reaches the view's right edge, or the row ends inside it.
    const std::vector<int> live = list->liveIndexes();
    ASSERT_FALSE(live.empty());
    const QRect last = list->itemWidget(live.back())->geometry();
    if (live.back() == next - 1) {
      EXPECT_LE(last.x() + last.width(), list->width());
    } else {
      EXPECT_GE(last.x() + last.width(), list->width());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, SearchResults,
                         ::testing::Values(&Korvane::skinParams(), &Brisolt::skinParams(), &Halvex::skinParams(),
                                           &Quorrin::skinParams(), &Ostrel::skinParams()),
                         [](const ::testing::TestParamInfo<const skin::SkinParams*>& info) {
                           return info.param->name.toStdString();
                         });

}  // namespace
