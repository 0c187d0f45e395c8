// Texts drawn through the shared text painter, which keeps what it drew.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThread>
#include <QUuid>
#include <memory>

#include "skin/style.h"
#include "test_env.h"

#include <vireo/memory.h>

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

// A text drawn ahead on another thread and handed over is what paintText would have drawn
// itself, and painting it then lays out nothing.
TEST(TextPaint, ATextDrawnAheadOnAnotherThreadIsWhatPaintDraws) {
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  struct Case {
    const char* name;
    QString text;
    QFont font;
    qreal width;
    int lines;
  };
  const Case cases[] = {
      {"one line, cut", QStringLiteral("A title far too long for its box ") + token, skin::textFont(45, QFont::Black), 300, 1},
      {"wrapped, cut after three lines",
       QStringLiteral("A description that wraps over more lines than it may take, and is cut with an ellipsis "
                      "after the third of them, whatever follows. ") + token,
       skin::textFont(11), 260, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const skin::TextLook look{c.text, c.font, Qt::white, c.width, c.lines, Qt::AlignLeft, 0, 1.0};
    EXPECT_FALSE(skin::textHeld(look));
    skin::DrawnText ahead;
    std::unique_ptr<QThread> worker(QThread::create([&ahead, look] { ahead = skin::drawText(look); }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    skin::holdText(skin::textKey(look), ahead);
    EXPECT_TRUE(skin::textHeld(look));

    const QSize size(static_cast<int>(c.width), 200);
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::black);
    const qint64 drawnBefore = skin::textsDrawnInPaint();
    QPainter p(&painted);
    const qreal height = skin::paintText(p, QRectF(QPointF(), QSizeF(c.width, 200)), c.text, c.font, Qt::white, c.lines);
    p.end();
    EXPECT_EQ(skin::textsDrawnInPaint(), drawnBefore);

    // The same text drawn here, on the UI thread.
    const skin::DrawnText here = skin::drawText(look);
    EXPECT_DOUBLE_EQ(height, here.height);
    QImage fresh(size, QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::black);
    QPainter f(&fresh);
    f.drawImage(0, 0, here.image);
    f.end();
    EXPECT_TRUE(inked(painted, QRect(0, 0, 100, 30), Qt::black));
    EXPECT_TRUE(painted == fresh);
  }
}

// A text drawn ahead is handed over because it shows next. When it is still held from
// before, handing it over again keeps it in front of the texts held since: walking back
// along a row, the summaries drawn ahead were pushed out by the next row's before they showed.
TEST(TextPaint, ATextHeldAgainOutlastsTheTextsHeldBeforeIt) {
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QFont font = skin::textFont(30);
  auto lookOf = [&](const QString& text) {
    return skin::TextLook{text + QLatin1Char(' ') + token, font, Qt::white, 1000, 1, Qt::AlignLeft, 0, 1.0};
  };
  auto hold = [](const skin::TextLook& look) { skin::holdText(skin::textKey(look), skin::drawText(look)); };
  const skin::TextLook ahead = lookOf(QStringLiteral("The summary shown next"));
  const skin::TextLook older = lookOf(QStringLiteral("Held after it"));
  hold(ahead);
  hold(older);
  // Drawn ahead again: it now shows after `older`.
  hold(ahead);
  ASSERT_TRUE(skin::textHeld(ahead));
  ASSERT_TRUE(skin::textHeld(older));
  // Until `older` goes, nothing held after it may.
  int held = 0;
  while (skin::textHeld(older) && held < 2000) hold(lookOf(QStringLiteral("Filler %1").arg(held++)));
  ASSERT_FALSE(skin::textHeld(older)) << "nothing was pushed out after " << held << " texts";
  EXPECT_TRUE(skin::textHeld(ahead)) << "pushed out " << held << " texts before it should have been";
}

// A large text drawn ahead a second time, while the first is still held, is let go off
// the UI thread: it is as large as a summary box, whose unmapping took a key's frame a millisecond.
TEST(TextPaint, ATextDrawnAgainWhileHeldGoesOffTheUiThread) {
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const skin::TextLook look{QStringLiteral("A summary of many lines ") + token,
                            skin::textFont(30),
                            Qt::white,
                            1200,
                            12,
                            Qt::AlignLeft,
                            0,
                            1.0};
  skin::holdText(skin::textKey(look), skin::drawText(look));
  ASSERT_TRUE(skin::textHeld(look));
  skin::DrawnText again = skin::drawText(look);
  ASSERT_GE(again.image.sizeInBytes(), 1024 * 1024) << "the case needs a text mapped apart";
  const int released = vireo::picturesReleasedApart();
  skin::holdText(skin::textKey(look), std::move(again));
  ASSERT_TRUE(testenv::waitUntil([&] { return vireo::picturesReleasedApart() > released; }));
  EXPECT_TRUE(skin::textHeld(look));
}

}  // namespace
