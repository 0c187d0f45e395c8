// A layer draws its widget once per look and size; a repaint with the same look is a copy
// of what was drawn, and what the copy shows is what the drawing drew.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
