// Texts drawn through the shared text painter, which keeps what it drew.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "skin/style.h"

namespace {

// Whether any pixel of `img` inside `box` is not the fill.
bool inked(const QImage& img, const QRect& box, QColor fill) {
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (img.pixelColor(x, y) != fill) return true;
  return false;
}

// A text too large for everything the painter keeps is drawn all the same, first and
// again (it is not kept, and what it drew must not go with it), and the texts kept
// before it still draw.
TEST(TextPaint, ATextLargerThanWhatIsKeptIsDrawnEveryTime) {
  QImage canvas(QSize(400, 120), QImage::Format_ARGB32_Premultiplied);
  const QFont font(QStringLiteral("DejaVu Sans"), 14);
  QString many;
  for (int i = 0; i < 60; ++i) many += QStringLiteral("line %1\n").arg(i);
  struct Case {
    const char* name;
    QString text;
    QRectF box;
    int lines;
  };
  const Case cases[] = {
      {"small, kept", QStringLiteral("Drama"), QRectF(0, 0, 200, 30), 1},
      // 3000 points wide and 40 lines high: over what is kept.
      {"huge, not kept", many, QRectF(0, 0, 3000, 100), 40},
      {"huge again", many, QRectF(0, 0, 3000, 100), 40},
      {"small again", QStringLiteral("Drama"), QRectF(0, 0, 200, 30), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    const qreal height = skin::paintText(p, c.box, c.text, font, Qt::white, c.lines);
    p.end();
    EXPECT_GT(height, 0);
    EXPECT_TRUE(inked(canvas, QRect(0, 0, 120, 25), Qt::black));
  }
}

}  // namespace
