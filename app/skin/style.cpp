#include "skin/style.h"

#include <QCache>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <cmath>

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

qreal paintText(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& c, int lines,
                int align, qreal lineHeight) {
  if (text.isEmpty() || box.width() <= 0) return 0;
  // Shaping text costs far more than copying it: each text, look and width is drawn
  // once into a pixmap and copied from then on.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QString key = text + QLatin1Char('\x1f') + f.key() + QLatin1Char('\x1f') +
                      QString::number(c.rgba()) + QLatin1Char('/') + QString::number(box.width(), 'f', 1) +
                      QLatin1Char('/') + QString::number(lines) + QLatin1Char('/') + QString::number(align) +
                      QLatin1Char('/') + QString::number(dpr) + QLatin1Char('/') + QString::number(lineHeight);
  // Bounded by the pixels held (a row title is as wide as the screen), counted in points so
  // that a screen of texts fits whatever the screen's density.
  static QCache<QString, TextPixmap> cache(6 * 1024 * 1024);
  TextPixmap* t = cache.object(key);
  if (!t) {
    const qreal step = lineHeight > 0 ? lineHeight * QFontInfo(f).pixelSize() : QFontMetricsF(f).height();
    const int w = static_cast<int>(std::ceil(box.width()));
    const int h = static_cast<int>(std::ceil(step * std::max(1, lines)));
    t = new TextPixmap;
    QImage img(QSize(w, h) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter ip(&img);
    ip.setRenderHint(QPainter::TextAntialiasing);
    ip.setRenderHint(QPainter::Antialiasing);
    t->height = drawTextLines(ip, QRectF(0, 0, box.width(), h), text, f, c, lines, align, step);
    ip.end();
    t->pixmap = QPixmap::fromImage(img);
    // Drawn from copies: a text larger than the whole budget is not kept, and the cache
    // deletes it as it refuses it.
    const QPixmap drawn = t->pixmap;
    const qreal height = t->height;
    cache.insert(key, t, std::max<qsizetype>(1, static_cast<qsizetype>(img.sizeInBytes() / (dpr * dpr))));
    p.drawPixmap(box.topLeft(), drawn);
    return height;
  }
  p.drawPixmap(box.topLeft(), t->pixmap);
  return t->height;
}

}  // namespace skin
