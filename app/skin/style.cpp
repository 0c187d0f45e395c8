#include "skin/style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <cmath>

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

qreal paintText(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& c, int lines,
                int align) {
  if (text.isEmpty() || box.width() <= 0) return 0;
  const QFontMetricsF fm(f);
  p.save();
  p.setFont(f);
  p.setPen(c);
  qreal y = box.top();
  if (lines <= 1) {
    const QString shown = fm.elidedText(text, Qt::ElideRight, box.width());
    p.drawText(QRectF(box.left(), y, box.width(), fm.height()), static_cast<int>(align) | Qt::AlignVCenter, shown);
    p.restore();
    return fm.height();
  }
  QTextLayout layout(text, f);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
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
    else if (last) part = part.trimmed();
    else part = part.trimmed();
    p.drawText(QRectF(box.left(), y, box.width(), fm.height()), static_cast<int>(align) | Qt::AlignVCenter, part);
    y += fm.height();
    used += fm.height();
  }
  layout.endLayout();
  p.restore();
  return used;
}

}  // namespace skin
