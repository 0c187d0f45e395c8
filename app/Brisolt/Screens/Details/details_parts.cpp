/*
 * Draws the Watch box and the round add button, and builds the stack that lays a text column over
 * the cover. The stack's constructor puts in empty spacers, which setWindowSize later finds by
 * index and sizes from the window. That ends in fitHeight, which sets the stack's own height, and
 * resizeEvent then places the cover and the column inside it. Until setWindowSize has run, the
 * window height counts as 0 and the height comes from the column alone.
 */
#include "Brisolt/Screens/Details/details_parts.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>

#include <vireo/label.h>
#include <vireo/paint.h>

#include "skin/details_parts.h"
#include "skin/style.h"

namespace Brisolt {

namespace {
const QColor kFrom(0x3D, 0x8B, 0xFF);
const QColor kTo(0xEA, 0x4C, 0x89);
const QColor kMeta(0xEE, 0xEE, 0xEE);
const QColor kYellow(0xff, 0xeb, 0x3b);
constexpr int kIcon = 24;
constexpr int kIconGap = 6;

// Measuring and painting both take the font from here, so the box size and the drawn label stay in
// step.
QFont watchFont() { return skin::textFont(16, QFont::Bold); }

void setLook(QLabel* l, const QFont& f, const QColor& c) {
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}
}  // namespace

QScrollArea* pageScroll(QWidget* parent, QWidget* body) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  // The viewport and the body are both filled, so the page is black even where the body does not
  // cover the viewport.
  for (QWidget* w : {static_cast<QWidget*>(area->viewport()), body}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
  }
  // The area takes ownership of the body and reparents it.
  area->setWidget(body);
  return area;
}

// A label 100 px wide and 20 px high gives 24 + 6 + 100 + 160 = 290 across and 24 + 24 = 48 down,
// the icon being taller than the text.
QSize gradientWatchSize(const QString& label) {
  const QFontMetricsF m(watchFont());
  const qreal content = kIcon + kIconGap + m.horizontalAdvance(label);
  return QSize(qRound(content + 2 * 80), qRound(std::max<qreal>(kIcon, m.height()) + 2 * 12));
}

void paintGradientWatch(QPainter& p, const QRectF& r, const QString& label, bool rim) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Half of the 5 px pen: a stroke is centred on its path, so its outer edge falls on the edge of
  // r and is not clipped.
  const qreal inset = rim ? 2.5 : 0;
  const QRectF box = r.adjusted(inset, inset, -inset, -inset);
  QPainterPath path;
  path.addRoundedRect(box, 10, 10);
  QLinearGradient g(box.topLeft(), box.topRight());
  g.setColorAt(0, kFrom);
  g.setColorAt(1, kTo);
  p.fillPath(path, g);
  if (rim) {
    // Red whatever the focus.
    p.setPen(QPen(QColor(0xf4, 0x43, 0x36), 5));
    p.drawPath(path);
  }
  const QFont f = watchFont();
  const qreal textW = QFontMetricsF(f).horizontalAdvance(label);
  // Icon, gap and text are centred as one block: in a 290 px box with a 100 px label, x is 145 -
  // 130 / 2 = 80, just the side padding.
  const qreal x = box.center().x() - (kIcon + kIconGap + textW) / 2;
  vireo::paintIcon(p, QRectF(x, box.center().y() - kIcon / 2.0, kIcon, kIcon), vireo::icons::playArrow, Qt::black);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRectF(x + kIcon + kIconGap, box.top(), textW + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
  p.restore();
}

GradientWatchBox::GradientWatchBox(const QString& label, bool rim, QWidget* parent)
    : QWidget(parent), label_(label), rim_(rim) {
  setObjectName(QStringLiteral("watchBox"));
  setFixedSize(gradientWatchSize(label_));
  setCursor(Qt::PointingHandCursor);
}

void GradientWatchBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintGradientWatch(p, QRectF(rect()), label_, rim_);
}

RoundAddButton::RoundAddButton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("addButton"));
  setFixedSize(50, 50);
  setCursor(Qt::PointingHandCursor);
}

void RoundAddButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xBD, 0xBD, 0xBD));
  p.drawEllipse(QRectF(rect()));
  vireo::paintIcon(p, QRectF(10, 10, 30, 30), vireo::icons::add, Qt::white);
}

// Accepting the release keeps it from going on to the parent widgets.
void RoundAddButton::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

// The backdrop is created before the column, so the column, a later sibling, lies on top of it.
DetailsStack::DetailsStack(QWidget* parent)
    : QWidget(parent), backdrop_(new skin::CoverBackdrop(this)), column_(new QWidget(this)) {
  setObjectName(QStringLiteral("detailsStack"));
  auto* v = new QVBoxLayout(column_);
  columnLayout_ = v;
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // This must stay item 0 of the column, because setWindowSize resizes it by that index.
  v->addSpacing(0);  // 0.03 of the height, set with the size

  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(6);
  title_ = vireo::plainLabel(column_);
  title_->setObjectName(QStringLiteral("title"));
  // An explicit minimum overrides the label's own hint, so a long title cannot force the column
  // wider than the window.
  title_->setMinimumWidth(1);
  auto* check = vireo::plainLabel(column_);
  check->setText(QString::fromUcs4(&vireo::icons::checkCircle, 1));
  check->setFont(vireo::iconFont(vireo::IconSet::Material, 20));
  check->setStyleSheet(QStringLiteral("color: #2196f3;"));
  titleRow->addWidget(title_);
  titleRow->addWidget(check);
  titleRow->addStretch();
  v->addLayout(titleRow);

  meta_ = vireo::plainLabel(column_);
  meta_->setObjectName(QStringLiteral("meta"));
  meta_->setMinimumWidth(1);
  setLook(meta_, skin::textFont(14), kMeta);
  v->addWidget(meta_);
  v->addSpacing(8);

  description_ = new vireo::ExpandableText(column_);
  description_->setObjectName(QStringLiteral("description"));
  description_->setLimit(kDescriptionCut);
  description_->setColors(Qt::white, kYellow);
  v->addWidget(description_);
  // Must come straight after the description: setWindowSize looks for it at the description's
  // index plus one.
  v->addSpacing(0);  // two gaps of 0.01 of the height

  last_ = vireo::plainLabel(column_);
  last_->setObjectName(QStringLiteral("genres"));
  last_->setMinimumWidth(1);
  setLook(last_, skin::textFont(14), Qt::white);
  v->addWidget(last_);
  v->addSpacing(16);

  auto* row = new QHBoxLayout();
  watchRow_ = row;
  row->setSpacing(0);
  // An empty holder keeps the row's item order fixed, with the gap at index 1, whenever the watch
  // control arrives.
  watchSlot_ = new QWidget(column_);
  auto* slot = new QHBoxLayout(watchSlot_);
  slot->setContentsMargins(0, 0, 0, 0);
  row->addWidget(watchSlot_, 0, Qt::AlignVCenter);
  row->addSpacing(0);  // 0.02 of the width
  add_ = new RoundAddButton(column_);
  row->addWidget(add_, 0, Qt::AlignVCenter);
  row->addStretch();
  v->addLayout(row);
  v->addStretch();
}

void DetailsStack::setImage(const QString& url) { backdrop_->setImage(url); }

void DetailsStack::setTexts(const QString& title, const QString& meta, const QString& lastLine) {
  title_->setText(title);
  meta_->setText(meta);
  last_->setText(lastLine);
}

void DetailsStack::setWatch(QWidget* watch) {
  // The slot becomes the parent, so a control made without one is now owned by the stack.
  watch->setParent(watchSlot_);
  watchSlot_->layout()->addWidget(watch);
}

// For 1920 x 1080 the title font is 64.8, the description font 34.56, the top spacer 32, the one
// after the description 22 and the gap before the add button 38. An unchanged size returns at
// once, without fitting the height again.
void DetailsStack::setWindowSize(int w, int h) {
  if (w == w_ && h == h_) return;
  w_ = w;
  h_ = h;
  setLook(title_, skin::textFont(0.06 * h, QFont::Bold), Qt::white);
  description_->setTextFont(skin::textFont(0.032 * h));
  columnLayout_->itemAt(0)->spacerItem()->changeSize(0, qRound(0.03 * h));
  // The spacer after the description: the index of the description plus one.
  const int after = columnLayout_->indexOf(description_) + 1;
  columnLayout_->itemAt(after)->spacerItem()->changeSize(0, qRound(0.02 * h));
  watchRow_->itemAt(1)->spacerItem()->changeSize(qRound(0.02 * w), 0);
  // Changing a spacer's size does not tell its layout, so both layouts are invalidated before the
  // height is measured.
  columnLayout_->invalidate();
  watchRow_->invalidate();
  fitHeight();
}

// Measures the column at the width resizeEvent gives it, 20 px in from each side. With a window
// height of 1080, a 700 px column needs 940 and the stack stays at 1080, while a 900 px column
// makes it 1140.
void DetailsStack::fitHeight() {
  columnLayout_->activate();
  const int columnWidth = std::max(0, width() - 40);
  int column = columnLayout_->hasHeightForWidth() ? columnLayout_->totalHeightForWidth(columnWidth) : -1;
  if (column < 0) column = columnLayout_->totalSizeHint().height();
  // A column that runs on past the window keeps the side margin below it too.
  setFixedHeight(std::max(h_, kColumnTop + column + 20));
}

void DetailsStack::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The cover is as tall as the window; below it, if the column runs on, the page's black.
  backdrop_->setGeometry(0, 0, width(), h_ > 0 ? std::min(h_, height()) : height());
  column_->setGeometry(20, kColumnTop, std::max(0, width() - 40), std::max(0, height() - kColumnTop));
  // Only a new width can rewrap the text. Skipping height changes also stops fitHeight, which sets
  // the height itself, from calling back into here without end.
  if (e->oldSize().width() != width()) fitHeight();
}

}  // namespace Brisolt
