// Box shadows and glows: what a faded glow looks like, and what the shadows built for
// boxes that fade and change size keep in memory.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vireo/paint.h>

#include "test_env.h"

namespace {

// A white glow of `alpha` around a 200 x 120 box, on transparent, as the carousel
// paints it under its frame.
QImage glow(int alpha, QSize box = QSize(200, 120)) {
  QImage img(box.width() + 240, box.height() + 240, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  vireo::paintShadow(p, QRectF(QPointF(120, 120), QSizeF(box)), 8, QColor(255, 255, 255, alpha), 50);
  p.end();
  return img;
}

// A glow at a fraction of its colour's alpha is the whole glow at that fraction, pixel by
// pixel: fading it changes its strength, not its shape. And the painter's own opacity is
// left as it was.
TEST(Shadow, AFadedGlowIsTheFullGlowScaledByItsAlpha) {
  const QImage full = glow(255);
  for (int alpha : {200, 128, 40}) {
    const QImage faded = glow(alpha);
    int worst = 0, lit = 0;
    for (int y = 0; y < full.height(); y += 7) {
      for (int x = 0; x < full.width(); x += 7) {
        const int f = qAlpha(full.pixel(x, y));
        if (f > 20) ++lit;
        worst = std::max(worst, std::abs(qAlpha(faded.pixel(x, y)) - f * alpha / 255));
      }
    }
    EXPECT_GT(lit, 100) << "no glow drawn";
    EXPECT_LE(worst, 2) << "alpha " << alpha;
  }
  QImage img(50, 50, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setOpacity(0.5);
  vireo::paintShadow(p, QRectF(10, 10, 30, 30), 4, QColor(0, 0, 0, 100), 10);
  EXPECT_DOUBLE_EQ(p.opacity(), 0.5);
}

// A glow faded in over 250 steps, on boxes that grow a pixel a step as a lifted frame
// does: what the shadows hold stays under their bound (each glow is some 570 KB; one kept
// per step of the fade held 70 MB).
TEST(Shadow, FadingAndGrowingBoxesKeepTheirShadowsBounded) {
  for (int step = 1; step <= 250; ++step) glow(step, QSize(200, 120));
  for (int step = 0; step < 120; ++step) glow(255, QSize(20 + step, 20 + step));
  EXPECT_GT(vireo::shadowCacheBytes(), 0);
  EXPECT_LE(vireo::shadowCacheBytes(), 12LL * 1024 * 1024);
  // Still drawn as before after all that.
  const QImage again = glow(255);
  EXPECT_GT(qAlpha(again.pixel(110, 180)), 20);
}

}  // namespace
