// A layer draws its widget once per look and size; a repaint with the same look is a copy
// of what was drawn, and what the copy shows is what the drawing drew. A copy under a clip
// in pieces is made one rectangle at a time, each in the widget's own coordinates.
#include <gtest/gtest.h>

#include <functional>

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <vireo/paint.h>

namespace {

class Card : public QWidget {
 public:
  QString look = QStringLiteral("rest");
  QColor fill = Qt::red;
  vireo::PaintLayer layer;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    layer.paint(p, this, look, [this](QPainter& lp) { lp.fillRect(QRect(2, 2, width() - 4, height() - 4), fill); });
  }
};

TEST(PaintLayer, DrawsOncePerLookAndSize) {
  QWidget page;
  page.resize(200, 100);
  auto* card = new Card;
  card->setParent(&page);
  card->setGeometry(10, 10, 60, 40);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  card->repaint();
  ASSERT_EQ(card->layer.drawn(), 1);

  struct Step {
    const char* what;
    std::function<void()> apply;
    int drawn;
  };
  const Step steps[] = {
      {"repaints", [&] { card->repaint(); card->repaint(); }, 1},
      {"a move", [&] { card->move(30, 20); card->repaint(); }, 1},
      {"another look", [&] { card->look = QStringLiteral("focused"); card->fill = Qt::blue; card->repaint(); }, 2},
      {"another size", [&] { card->resize(80, 40); card->repaint(); }, 3},
  };
  for (const Step& s : steps) {
    s.apply();
    EXPECT_EQ(card->layer.drawn(), s.drawn) << s.what;
  }
  const QImage shot = page.grab().toImage();
  EXPECT_EQ(shot.pixelColor(30 + 40, 20 + 20), QColor(Qt::blue));
  EXPECT_EQ(shot.pixelColor(30 + 1, 20 + 1), page.palette().color(QPalette::Window)) << "what the drawing left alone";
}

// Records each rectangle a copy was made under.
class PiecesCard : public QWidget {
 public:
  QRegion region;
  QList<QRegion> clips;

 protected:
  void paintEvent(QPaintEvent* e) override {
    region = e->region();
    clips.clear();
    QPainter p(this);
    vireo::drawInPieces(p, [&] {
      clips.append(p.hasClipping() ? p.clipRegion() : QRegion());
      p.fillRect(rect(), Qt::green);
    });
  }
};

TEST(PaintLayer, ACopyUnderAClipInPiecesIsMadeOneRectangleAtATime) {
  QWidget page;
  page.resize(400, 300);
  auto* card = new PiecesCard;
  card->setParent(&page);
  // Away from the window's corner: the clip Qt gives is in the window's pixels.
  card->setGeometry(37, 51, 300, 200);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QCoreApplication::processEvents();

  struct Case {
    const char* what;
    QRegion dirty;
  };
  const Case cases[] = {
      {"one area", QRegion(10, 10, 50, 40)},
      {"two areas apart", QRegion(10, 10, 50, 40) + QRegion(200, 120, 60, 50)},
      {"three areas", QRegion(0, 0, 20, 200) + QRegion(100, 30, 20, 20) + QRegion(250, 150, 50, 50)},
  };
  for (const Case& c : cases) {
    card->clips.clear();
    card->region = QRegion();
    for (const QRect& r : c.dirty) card->update(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->region.isEmpty(); })) << c.what;
    ASSERT_EQ(card->region, c.dirty) << c.what;
    if (c.dirty.rectCount() == 1) {
      EXPECT_EQ(card->clips.size(), 1) << c.what;
      continue;
    }
    ASSERT_EQ(card->clips.size(), c.dirty.rectCount()) << c.what;
    QRegion covered;
    for (const QRegion& clip : card->clips) {
      EXPECT_EQ(clip.rectCount(), 1) << c.what;
      covered += clip;
    }
    EXPECT_EQ(covered, c.dirty) << c.what;
  }
}

}  // namespace
