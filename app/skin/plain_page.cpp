/*
 * Fills a focusable widget with black, draws a cover-fitted picture under a dark gradient when one
 * is set, and stacks a title and lines on top; setContent replaces all three and repaints.
 */
#include "skin/plain_page.h"

#include <QLinearGradient>
#include <QPainter>

#include "skin/style.h"

namespace skin {

PlainPage::PlainPage(QWidget* parent) : vireo::Focus(parent, nullptr, true) {
  setObjectName(QStringLiteral("plainPage"));
}

void PlainPage::setContent(const QString& image, const QString& title, const QStringList& lines) {
  image_.setSource(image);
  title_ = title;
  lines_ = lines;
  update();
}

void PlainPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::black);
  if (!image_.source().isEmpty()) {
    image_.paint(p, rect(), vireo::ImageFit::Cover, this);
    QLinearGradient g(0, height(), width() * 0.6, height() * 0.3);
    g.setColorAt(0, black(92));
    g.setColorAt(1, black(45));
    p.fillRect(rect(), g);
  }
  qreal y = height() * 0.32;
  // y grows by what paintText returns, so the lines start below the title however much room it
  // took.
  y += paintText(p, QRectF(60, y, width() - 120, 60), title_, textFont(40, QFont::Bold), Qt::white, 2);
  y += 14;
  for (const QString& line : lines_) {
    y += paintText(p, QRectF(60, y, width() - 120, 30), line, textFont(18), white(75), 3) + 6;
  }
}

}  // namespace skin
