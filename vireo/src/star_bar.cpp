/*
 * Paints a rating as a row of stars and lets a left click change it. Painting rounds the stored
 * value to the step, picks empty, half or full for each star, and draws it from pixmaps that all
 * bars share through static caches, so it belongs on the GUI thread. A click goes the other way:
 * its x becomes a star index, then a value held at or above the minimum. Only a click calls
 * onChanged_; setValue just stores and repaints.
 */
#include "vireo/star_bar.h"

#include <QCache>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "vireo/blur.h"
#include "vireo/print.h"

namespace vireo {
namespace {

constexpr qreal kUnratedOpacity = 0.4;

// A star whose points span 90 % of a box of side `s` at the origin, its box centred.
QPainterPath starPath(qreal s) {
  // The widest points of a five-pointed star lie 2 * R * sin(72°) apart, so this solves for the
  // radius R that makes them 0.9 * s: about 47.3 for a side of 100.
  const qreal outer = 0.9 * s / (2.0 * std::sin(2.0 * std::numbers::pi / 5.0));
  const qreal inner = outer * 0.45;
  // The top point reaches a full radius up, the lower ones only cos(36°) of it down. Half the
  // difference moves the centre down: with s = 100 it is 4.5, which leaves about 7.2 free above
  // and below.
  const qreal drop = outer * (1.0 - std::cos(std::numbers::pi / 5.0)) / 2.0;
  const QPointF c(s / 2.0, s / 2.0 + drop);
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const qreal r = (i % 2 == 0) ? outer : inner;
    const qreal a = -std::numbers::pi / 2.0 + i * std::numbers::pi / 5.0;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

// Painted once per look: a star is many path segments, a pixmap one blit.
const QPixmap& starPixmap(int px, int halves, const QColor& color, const QColor& rest) {
  // The cache owns the pixmaps, and a later insert may evict one, so the returned reference is to
  // be used before the next call.
  static QCache<QString, QPixmap> cache(128);
  const QString key = QStringLiteral("%1/%2/%3/%4").arg(px).arg(halves).arg(color.rgba()).arg(rest.rgba());
  if (QPixmap* hit = cache.object(key)) return *hit;
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPainterPath path = starPath(px);
    // Each colour is clipped to its own side, so a translucent `rest` never lies under `color`.
    // With px = 20 and halves = 1 the split is at 10; with halves = 2 it is at 20 and the rest is
    // skipped.
    const qreal split = px * halves / 2.0;
    if (split < px) {
      p.save();
      p.setClipRect(QRectF(split, 0, px - split, px));
      p.fillPath(path, rest);
      p.restore();
    }
    if (split > 0) {
      p.setClipRect(QRectF(0, 0, split, px));
      p.fillPath(path, color);
    }
  }
  auto* pm = new QPixmap(QPixmap::fromImage(img));
  cache.insert(key, pm);
  return *pm;
}

// A blurred star of `color` with room around it for the blur; `pad` is that room.
const QPixmap& glowPixmap(int px, const QColor& color, int* pad) {
  static QCache<QString, QPixmap> cache(32);
  // The pad is worked out before the cache is asked, because the caller needs it on a hit too. For
  // px = 40 sigma is 4.8 and the pad 15, so the image is 70 pixels wide.
  const qreal sigma = std::max(1.0, px * 0.12);
  *pad = static_cast<int>(std::ceil(3 * sigma));
  const QString key = QStringLiteral("%1/%2").arg(px).arg(color.rgba());
  if (QPixmap* hit = cache.object(key)) return *hit;
  QImage img(px + 2 * *pad, px + 2 * *pad, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(*pad, *pad);
    p.fillPath(starPath(px), color);
  }
  gaussianBlur(img, sigma);
  auto* pm = new QPixmap(QPixmap::fromImage(img));
  cache.insert(key, pm);
  return *pm;
}

QString decimalText(double v) {
  QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
  // A whole number gets a decimal part, so 4 prints as "4.0". Exponent forms, infinities and NaN
  // stay as they are.
  if (std::isfinite(v) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
  return s;
}

}  // namespace

void paintStar(QPainter& p, const QRectF& box, qreal fill, const QColor& color, const QColor& rest) {
  const qreal side = std::min(box.width(), box.height());
  if (side <= 0) return;
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // The pixmap is made in device pixels so that it stays sharp: a side of 24 at a ratio of 1.5
  // gives 36.
  const int px = std::max(1, static_cast<int>(std::lround(side * dpr)));
  // Rounds to the nearest half, ties upward: 0.2 gives an empty star, 0.25 a half and 0.75 a full
  // one.
  const int halves = std::clamp(static_cast<int>(std::lround(fill * 2)), 0, 2);
  const QPixmap& pm = starPixmap(px, halves, color, rest);
  const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  p.drawPixmap(target, pm, QRectF(pm.rect()));
}

QColor amberStarBuilder(int) { return QColor(0xFF, 0xC1, 0x07); }

void printValue(double value) { print(decimalText(value)); }

StarBar::StarBar(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StarBar::setValue(double v) {
  // NaN and infinities become 0. The minimum is not applied here; it limits clicks only.
  v = std::isfinite(v) ? std::clamp(v, 0.0, double(kStars)) : 0.0;
  if (v == value_) return;
  value_ = v;
  update();
}

void StarBar::setStep(Step step) {
  step_ = step;
  update();
}

void StarBar::setStarSize(qreal px) {
  starSize_ = std::max<qreal>(1, px);
  updateGeometry();
  update();
}

void StarBar::setStarPadding(qreal px) {
  padding_ = std::max<qreal>(0, px);
  updateGeometry();
  update();
}

void StarBar::setItemBuilder(ItemBuilder builder) {
  // An empty builder is replaced by the amber one, because ratedColor calls builder_ without a
  // check.
  builder_ = builder ? std::move(builder) : ItemBuilder(amberStarBuilder);
  update();
}

void StarBar::setUnratedColor(const QColor& c) {
  unrated_ = c;
  update();
}

void StarBar::setGlow(bool on) {
  glow_ = on;
  update();
}

void StarBar::setReadOnly(bool readOnly) { readOnly_ = readOnly; }

void StarBar::setMinValue(double v) { min_ = std::isfinite(v) ? std::clamp(v, 0.0, double(kStars)) : 0.0; }

StarFill StarBar::fillAt(int index) const {
  // In half steps 3.3 shows as 3.5, so the star at index 3 is half full. In whole steps the
  // rounded value is an integer and the Half case cannot arise.
  const double shown = step_ == Step::Half ? std::round(value_ * 2.0) / 2.0 : std::round(value_);
  if (shown >= index + 1) return StarFill::Full;
  if (shown >= index + 0.5) return StarFill::Half;
  return StarFill::Empty;
}

QRectF StarBar::starBox(int index) const {
  const qreal stride = starSize_ + 2 * padding_;
  return QRectF(index * stride + padding_, padding_, starSize_, starSize_);
}

double StarBar::valueAt(qreal x) const {
  const qreal stride = starSize_ + 2 * padding_;
  // With stars of 20 and padding of 2 the stride is 24: x = 30 falls on index 1, 4 into its star,
  // and gives 1.5 in half steps or 2 in whole ones. Positions beyond either end count as the
  // nearest star.
  const int i = std::clamp(static_cast<int>(std::floor(x / stride)), 0, kStars - 1);
  const qreal within = x - starBox(i).left();
  double v = i + 1.0;
  if (step_ == Step::Half && within < starSize_ / 2) v = i + 0.5;
  return std::clamp(v, min_, double(kStars));
}

QSize StarBar::sizeHint() const {
  const qreal stride = starSize_ + 2 * padding_;
  return QSize(static_cast<int>(std::ceil(kStars * stride)), static_cast<int>(std::ceil(stride)));
}

QColor StarBar::ratedColor(int index) const { return builder_(index); }

QColor StarBar::unratedColor(int index) const {
  if (unrated_.isValid()) return unrated_;
  QColor c = ratedColor(index);
  c.setAlphaF(c.alphaF() * kUnratedOpacity);
  return c;
}

void StarBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < kStars; ++i) {
    const StarFill f = fillAt(i);
    const QRectF box = starBox(i);
    if (glow_ && f != StarFill::Empty) {
      int pad = 0;
      // The glow goes under its star, and the box grows by the pad so that the blurred star lines
      // up with the sharp one.
      const QPixmap& g = glowPixmap(static_cast<int>(std::lround(starSize_)), ratedColor(i), &pad);
      p.drawPixmap(box.adjusted(-pad, -pad, pad, pad), g, QRectF(g.rect()));
    }
    const qreal fill = f == StarFill::Full ? 1.0 : f == StarFill::Half ? 0.5 : 0.0;
    paintStar(p, box, fill, ratedColor(i), unratedColor(i));
  }
}

void StarBar::mousePressEvent(QMouseEvent* e) {
  if (readOnly_ || e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  // Accepting the press makes Qt send the release here as well, where the value changes.
  e->accept();
}

void StarBar::mouseReleaseEvent(QMouseEvent* e) {
  if (readOnly_ || e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  e->accept();
  // Letting go outside the bar cancels the click.
  if (!rect().contains(e->position().toPoint())) return;
  const double v = valueAt(e->position().x());
  if (v == value_) return;
  value_ = v;
  update();
  // The callback comes last, so it finds the new value already stored.
  if (onChanged_) onChanged_(v);
}

}  // namespace vireo
