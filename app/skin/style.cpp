#include "skin/style.h"

#include <QCache>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <cmath>

#include <vireo/memory.h>
#include <vireo/navigator.h>
#include <vireo/screen.h>

namespace skin {

QFont textFont(qreal pixelSize, int weight) {
  QFont f;
  f.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"),
                 QStringLiteral("Noto Color Emoji")});
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

vireo::State* stateOf(QWidget* view) {
  for (QWidget* w = view; w; w = w->parentWidget())
    if (auto* s = qobject_cast<vireo::State*>(w)) return s;
  return nullptr;
}

bool stillOnTop(const vireo::State* state) {
  const vireo::Navigator* nav = state ? state->navigator() : nullptr;
  return !nav || nav->topState() == state;
}

namespace {

QTextOption wrapping() {
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return opt;
}

// The text laid out and drawn into `p` from (box.left, box.top); returns the height used.
qreal drawTextLines(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& c, int lines,
                    int align, qreal step) {
  const QFontMetricsF fm(f);
  p.setFont(f);
  p.setPen(c);
  qreal y = box.top();
  if (lines <= 1) {
    const QString shown = fm.elidedText(text, Qt::ElideRight, box.width());
    p.drawText(QRectF(box.left(), y, box.width(), step), align | Qt::AlignVCenter, shown);
    return step;
  }
  QTextLayout layout(text, f);
  layout.setTextOption(wrapping());
  layout.beginLayout();
  int n = 0;
  qreal used = 0;
  while (n < lines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    ++n;
    const bool last = n == lines;
    const int start = line.textStart();
    QString part = text.mid(start, last ? -1 : line.textLength());
    if (last && start + line.textLength() < text.size()) part = fm.elidedText(part, Qt::ElideRight, box.width());
    part = part.trimmed();
    p.drawText(QRectF(box.left(), y, box.width(), step), align | Qt::AlignVCenter, part);
    y += step;
    used += step;
  }
  layout.endLayout();
  return used;
}

struct TextPixmap {
  QPixmap pixmap;
  qreal height = 0;
};

}  // namespace

qreal lineStep(const QFont& f, qreal factor) {
  return factor > 0 ? factor * QFontInfo(f).pixelSize() : QFontMetricsF(f).height();
}

int textLines(const QString& text, const QFont& f, qreal width, int most) {
  if (text.isEmpty() || width <= 0) return 0;
  QTextLayout layout(text, f);
  layout.setTextOption(wrapping());
  layout.beginLayout();
  int n = 0;
  for (QTextLine line = layout.createLine(); line.isValid() && n < most; line = layout.createLine()) {
    line.setLineWidth(width);
    ++n;
  }
  layout.endLayout();
  return n;
}

QString textKey(const TextLook& t) {
  return t.text + QLatin1Char('\x1f') + t.font.key() + QLatin1Char('\x1f') + QString::number(t.color.rgba()) +
         QLatin1Char('/') + QString::number(t.width, 'f', 1) + QLatin1Char('/') + QString::number(t.lines) +
         QLatin1Char('/') + QString::number(t.align) + QLatin1Char('/') + QString::number(t.dpr) + QLatin1Char('/') +
         QString::number(t.lineHeight);
}

namespace {

// Shaping text costs far more than copying it: each text, look and width is drawn once into
// a pixmap and copied from then on. Bounded by the pixels held (a row title is as wide as
// the screen), counted in points so that a screen of texts fits whatever the screen's density.
QCache<QString, TextPixmap>& heldTexts() {
  static QCache<QString, TextPixmap> cache(6 * 1024 * 1024);
  return cache;
}

qint64 drawnInPaint = 0;

// Keeps `drawn` under `key`; returns a copy of what paints it (the cache deletes a text
// larger than its whole budget as it refuses it).
TextPixmap keep(const QString& key, DrawnText drawn, qreal dpr) {
  auto* t = new TextPixmap;
  t->height = drawn.height;
  const qsizetype cost = std::max<qsizetype>(1, static_cast<qsizetype>(drawn.image.sizeInBytes() / (dpr * dpr)));
  t->pixmap = QPixmap::fromImage(std::move(drawn.image));
  const TextPixmap copy = *t;
  heldTexts().insert(key, t, cost);
  return copy;
}

}  // namespace

QFont detachedFont(const QFont& f) {
  // A changed size detaches the copy (a new private part starts without an engine); the
  // size is then put back.
  QFont font = f;
  if (font.pixelSize() > 0) {
    const int px = font.pixelSize();
    font.setPixelSize(px + 1);
    font.setPixelSize(px);
  } else {
    const qreal pt = font.pointSizeF();
    font.setPointSizeF(pt + 1);
    font.setPointSizeF(pt);
  }
  return font;
}

DrawnText drawText(const TextLook& look) {
  DrawnText out;
  if (look.text.isEmpty() || look.width <= 0) return out;
  const QFont font = detachedFont(look.font);
  const qreal step = lineStep(font, look.lineHeight);
  const int w = static_cast<int>(std::ceil(look.width));
  const int h = static_cast<int>(std::ceil(step * std::max(1, look.lines)));
  out.image = QImage(QSize(w, h) * look.dpr, QImage::Format_ARGB32_Premultiplied);
  out.image.setDevicePixelRatio(look.dpr);
  out.image.fill(Qt::transparent);
  QPainter ip(&out.image);
  ip.setRenderHint(QPainter::TextAntialiasing);
  ip.setRenderHint(QPainter::Antialiasing);
  out.height = drawTextLines(ip, QRectF(0, 0, look.width, h), look.text, font, look.color, look.lines, look.align, step);
  return out;
}

bool textHeld(const TextLook& look) { return heldTexts().contains(textKey(look)); }

void holdText(const QString& key, DrawnText drawn) {
  if (drawn.image.isNull()) return;
  // Drawn ahead because it shows next: one already held moves to the front, or the next
  // text kept could push it out before it shows.
  if (heldTexts().object(key)) {
    vireo::releaseApart(std::move(drawn.image));
    return;
  }
  const qreal dpr = drawn.image.devicePixelRatio();
  keep(key, std::move(drawn), dpr);
}

qint64 textsDrawnInPaint() { return drawnInPaint; }

qreal paintText(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& c, int lines,
                int align, qreal lineHeight) {
  if (text.isEmpty() || box.width() <= 0) return 0;
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const TextLook look{text, f, c, box.width(), lines, align, lineHeight, dpr};
  const QString key = textKey(look);
  if (const TextPixmap* t = heldTexts().object(key)) {
    p.drawPixmap(box.topLeft(), t->pixmap);
    return t->height;
  }
  ++drawnInPaint;
  const TextPixmap drawn = keep(key, drawText(look), dpr);
  p.drawPixmap(box.topLeft(), drawn.pixmap);
  return drawn.height;
}

}  // namespace skin
