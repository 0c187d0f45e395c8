/*
 * Draws two centred message panels, one with a button for a failed load and one without controls
 * for an empty result. The texts are painted straight onto the panel, while the button is a child
 * widget, so painting and button placement both work from the same Lines measures. A change of
 * font unit alters those measures, which is why the panel passes it to the button, places the
 * button again and repaints.
 */
#include "skin/try_again_panel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <vireo/paint.h>

#include "skin/style.h"

namespace skin {

TryAgainButton::TryAgainButton(QWidget* parent, QString label) : QWidget(parent), label_(std::move(label)) {
  setObjectName(QStringLiteral("tryAgainButton"));
  setFixedSize(250, 40);
  setCursor(Qt::PointingHandCursor);
}

void TryAgainButton::setFocusedLook(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  update();
}

void TryAgainButton::setFontUnit(FontUnit unit) {
  unit_ = unit;
  update();
}

void TryAgainButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so the half-pixel inset puts the border on whole pixels and
  // inside the widget: 250 x 40 becomes 249 x 39. A radius of 20 is then just over half the
  // height, which rounds the ends fully.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(white(54), 1));
  p.setBrush(focused_ ? QColor(Qt::white) : QColor(Qt::transparent));
  p.drawRoundedRect(r, 20, 20);
  const QRectF iconBox(r.left(), r.top(), 40, r.height());
  p.setPen(Qt::NoPen);
  p.setBrush(focused_ ? QColor(Qt::black) : QColor(Qt::white));
  p.drawRoundedRect(iconBox, 20, 20);
  vireo::paintIcon(p, iconBox.adjusted(9, 9, -9, -9), vireo::icons::refresh, focused_ ? Qt::white : Qt::black);
  p.setFont(textFont(labelPx(), QFont::ExtraBold));
  p.setPen(focused_ ? Qt::black : Qt::white);
  p.drawText(r.adjusted(40, 0, 0, 0), Qt::AlignCenter, label_);
}

// Accepting the press keeps it from going on to the parent, as QWidget's own handler would let it.
void TryAgainButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TryAgainButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  e->accept();
}

// texts_ is declared before button_ and so is initialised first; the button's label is read from
// the member, not from the moved-from argument.
TryAgainPanel::TryAgainPanel(QWidget* parent, TryAgainTexts texts)
    : QWidget(parent), texts_(std::move(texts)), button_(new TryAgainButton(this, texts_.button)) {
  setObjectName(QStringLiteral("tryAgainPanel"));
}

namespace {
// Measures of the centred column, top to bottom: title, gap 10, hint, gaps 20 and 10, button 40.
// The fonts are declared before the heights because the heights' initialisers measure them.
struct Lines {
  Lines(qreal titlePx, qreal hintPx) : titleFont(textFont(titlePx, QFont::Bold)), hintFont(textFont(hintPx, QFont::Bold)) {}
  QFont titleFont;
  QFont hintFont;
  qreal titleH = QFontMetricsF(titleFont).height();
  qreal hintH = QFontMetricsF(hintFont).height();
  qreal total() const { return titleH + 10 + hintH + 20 + 10 + 40; }
};
}  // namespace

void TryAgainPanel::setFontUnit(FontUnit unit) {
  unit_ = unit;
  button_->setFontUnit(unit);
  placeButton();
  update();
}

void TryAgainPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeButton();
}

void TryAgainPanel::placeButton() {
  const Lines l(titlePx(), hintPx());
  const qreal top = (height() - l.total()) / 2;
  // With a title height of 30 and a hint height of 18 the total is 128. In a panel 400 high, top
  // is 136 and the button starts at 224 and ends at 264, leaving 136 below it.
  button_->move((width() - button_->width()) / 2, static_cast<int>(top + l.titleH + 10 + l.hintH + 20 + 10));
}

void TryAgainPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const Lines l(titlePx(), hintPx());
  const qreal top = (height() - l.total()) / 2;
  const QFontMetricsF fm(l.titleFont);
  const qreal iconSize = l.titleH * 0.9;
  // Icon, 5 px gap and title are centred as one row, so the width has to be known before either is
  // drawn.
  const qreal rowW = iconSize + 5 + fm.horizontalAdvance(title());
  const qreal x = (width() - rowW) / 2;
  vireo::paintIcon(p, QRectF(x, top + (l.titleH - iconSize) / 2, iconSize, iconSize), vireo::icons::error, Qt::white);
  p.setFont(l.titleFont);
  p.setPen(Qt::white);
  p.drawText(QRectF(x + iconSize + 5, top, rowW, l.titleH), Qt::AlignLeft | Qt::AlignVCenter, title());
  p.setFont(l.hintFont);
  p.drawText(QRectF(0, top + l.titleH + 10, width(), l.hintH), Qt::AlignCenter, hint());
}

EmptyPanel::EmptyPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("emptyPanel"));
  // Clicks pass through to whatever lies beneath, as the panel has nothing to press.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF EmptyPanel::iconRect() const {
  // This sum has to match what paintEvent draws: icon 150, title, gap 10, hint. paintEvent starts
  // its text at the bottom of this rect, so a height missing here would push the whole block off
  // centre.
  const qreal total = 150 + QFontMetricsF(textFont(titlePx(), QFont::Bold)).height() + 10 +
                      QFontMetricsF(textFont(hintPx(), QFont::Bold)).height();
  return QRectF((width() - 150) / 2.0, (height() - total) / 2, 150, 150);
}

void EmptyPanel::paintEvent(QPaintEvent*) {
  constexpr char32_t kCategory = 0xe574;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont big = textFont(titlePx(), QFont::Bold);
  const QFont small = textFont(hintPx(), QFont::Bold);
  const qreal bigH = QFontMetricsF(big).height();
  const qreal smallH = QFontMetricsF(small).height();
  const QRectF icon = iconRect();
  vireo::paintIcon(p, icon, kCategory, Qt::white, vireo::IconSet::MaterialOutlined);
  qreal y = icon.bottom();
  p.setPen(Qt::white);
  p.setFont(big);
  p.drawText(QRectF(0, y, width(), bigH), Qt::AlignCenter, title());
  y += bigH + 10;
  p.setFont(small);
  p.drawText(QRectF(0, y, width(), smallH), Qt::AlignCenter, hint());
}

}  // namespace skin
