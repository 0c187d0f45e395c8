/*
 * Makes labels that show text literally, and a text widget that cuts long text and ends it with a
 * clickable More or Less. setContent and setTextFont go through relayout, which derives the shown
 * text and the span from the full text. Measuring, painting and hit testing each build a fresh
 * layout through prepare, so at the same width they agree on where lines break. A click on the
 * span only calls onToggle_; the new state has to come back through setContent.
 */
#include "vireo/label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace vireo {

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(parent);
  // Set before the text, so markup in it is shown as typed and not detected as rich text.
  l->setTextFormat(Qt::PlainText);
  l->setText(text);
  return l;
}

namespace {
// Lays the text out in `width`; returns the height it takes.
qreal layOut(QTextLayout& layout, qreal width) {
  layout.beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // A widget without a width yet still gets lines at least one pixel wide.
    line.setLineWidth(std::max<qreal>(width, 1));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}
}  // namespace

ExpandableText::ExpandableText(QWidget* parent) : QWidget(parent), font_(font()) {
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Layouts ask heightForWidth only when the size policy carries this flag.
  p.setHeightForWidth(true);
  setSizePolicy(p);
}

void ExpandableText::setContent(const QString& text, bool expanded) {
  full_ = text;
  expanded_ = expanded;
  relayout();
}

void ExpandableText::setTextFont(const QFont& f) {
  font_ = f;
  relayout();
}

void ExpandableText::setColors(const QColor& text, const QColor& span) {
  color_ = text;
  spanColor_ = span;
  update();
}

void ExpandableText::relayout() {
  // With a limit_ of 100, a text of 100 characters is shown whole and has no span. One of 120
  // shows its first 100, dots and More, or all 120 and Less once expanded.
  const bool cut = full_.size() > limit_;
  shown_ = !cut || expanded_ ? full_ : full_.left(limit_) + QStringLiteral("...");
  span_ = !cut ? QString() : expanded_ ? QStringLiteral(" Less") : QStringLiteral(" More");
  setCursor(span_.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  updateGeometry();
  update();
}

int ExpandableText::heightForWidth(int w) const {
  QTextLayout layout;
  return static_cast<int>(std::ceil(prepare(layout, w)));
}

QSize ExpandableText::sizeHint() const {
  const int natural = QFontMetrics(font_).horizontalAdvance(text()) + 1;
  // Text that may wrap asks for at most 600 pixels: a natural width of 900 gives a hint of 600 and
  // the height of the wrapped lines.
  const int w = singleLine_ ? natural : std::min(natural, 600);
  return QSize(w, heightForWidth(w));
}

QSize ExpandableText::minimumSizeHint() const { return QSize(0, QFontMetrics(font_).height()); }

void ExpandableText::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A width change can change the number of lines.
  if (heightForWidth(width()) != height()) updateGeometry();
}

qreal ExpandableText::prepare(QTextLayout& layout, int width) const {
  layout.setText(text());
  layout.setFont(font_);
  QFont bold = font_;
  bold.setBold(true);
  QTextCharFormat spanFormat;
  spanFormat.setFont(bold);
  spanFormat.setForeground(spanColor_);
  // The bold range starts right after shown_, so it fits only while text() is shown_ followed by
  // span_.
  layout.setFormats({{static_cast<int>(shown_.size()), static_cast<int>(span_.size()), spanFormat}});
  if (singleLine_) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
  }
  return layOut(layout, width);
}

// The span may wrap, so its part of each line is joined into one bounding box. With shown_ of 20
// characters and a span of 5, a line holding 10 to 22 gives 20 to 22, and the next line gives 22
// to 25.
QRect ExpandableText::spanRect() const {
  if (span_.isEmpty()) return {};
  QTextLayout layout;
  prepare(layout, width());
  const int from = static_cast<int>(shown_.size());
  const int to = from + static_cast<int>(span_.size());
  QRectF r;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const int a = std::max(from, line.textStart());
    const int b = std::min(to, line.textStart() + line.textLength());
    if (a >= b) continue;
    const qreal x0 = line.cursorToX(a);
    const qreal x1 = line.cursorToX(b);
    r = r.united(QRectF(std::min(x0, x1), line.y(), std::abs(x1 - x0), line.height()));
  }
  return r.toAlignedRect();
}

void ExpandableText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QTextLayout layout;
  prepare(layout, width());
  p.setPen(color_);
  layout.draw(&p, QPointF(0, 0));
}

void ExpandableText::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && !span_.isEmpty() && spanRect().contains(e->position().toPoint())) {
    e->accept();
    if (onToggle_) onToggle_();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

}  // namespace vireo
