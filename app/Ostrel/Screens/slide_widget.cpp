#include "Ostrel/Screens/slide_widget.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "skin/style.h"

namespace Ostrel {

namespace {
const QColor kLoading(66, 66, 66);
constexpr qreal kSideInset = 48;
constexpr qreal kTopInset = 8;
constexpr qreal kPadX = 16;
constexpr qreal kPadY = 8;
constexpr qreal kIcon = 20;
constexpr qreal kGap = 5;
QString watchText() { return QStringLiteral("Watch"); }
QFont watchFont() { return skin::textFont(16, QFont::Bold); }
}  // namespace

SlideItemWidget::SlideItemWidget(QWidget* parent)
    : skin::SlidePage(skinParams(), parent),
      picture_(this, {kLoading, true, 8, skin::black(60), skin::black(0)}),
      watch_(new WatchButton(this)) {}

SlideItemWidget::SlideItemWidget(const Slide& slide, QWidget* parent) : SlideItemWidget(parent) { setSlide(slide); }

void SlideItemWidget::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  picture_.setSource(slide.image.value_or(QString()));
  placeButton();
}

QRectF SlideItemWidget::frameRect() const { return QRectF(rect()).adjusted(kSideInset, kTopInset, -kSideInset, -kTopInset); }

void SlideItemWidget::resizeEvent(QResizeEvent* e) {
  skin::SlidePage::resizeEvent(e);
  placeButton();
}

void SlideItemWidget::placeButton() {
  // 16 px from the picture's left, right and bottom edges; a long title is cut to fit.
  const QRectF f = frameRect();
  const QSize s = watch_->sizeHint();
  const int w = std::max(0, std::min(s.width(), static_cast<int>(f.width() - 32)));
  watch_->setGeometry(static_cast<int>(f.left() + 16), static_cast<int>(f.bottom() - 16 - s.height()), w, s.height());
  watch_->update();
}

void SlideItemWidget::paintEvent(QPaintEvent*) {
  if (opacity() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(opacity());
  picture_.paint(p, frameRect());
}

void SlideItemWidget::tapWatch() { openAfter({kOpenStepMs, kOpenStepMs}); }

WatchButton::WatchButton(SlideItemWidget* page) : QWidget(page), page_(page) {
  setObjectName(QStringLiteral("watchButton"));
  setCursor(Qt::PointingHandCursor);
}

QString WatchButton::title() const { return page_->slide().title.value_or(QString()); }

QFont WatchButton::titleFont() const {
  const QWidget* w = page_->window();
  return skin::textFont(std::max<qreal>(1, 0.028 * (w ? w->height() : 720)), QFont::Bold);
}

QSize WatchButton::sizeHint() const {
  const QFontMetricsF t(titleFont());
  const QFontMetricsF watch(watchFont());
  qreal w = 2 * kPadX + kIcon + kGap + watch.horizontalAdvance(watchText()) + 1;
  if (!title().isEmpty()) w += t.horizontalAdvance(title()) + kGap;
  const qreal h = 2 * kPadY + std::max({t.height(), watch.height(), kIcon});
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void WatchButton::paintEvent(QPaintEvent*) {
  if (page_->opacity() <= 0.0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(page_->opacity());
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
  // The icon and "Watch" keep their room at the right; the title takes what is left.
  const qreal tail = kIcon + kGap + QFontMetricsF(watchFont()).horizontalAdvance(watchText()) + 1;
  qreal x = kPadX;
  if (!title().isEmpty()) {
    const qreal room = std::max<qreal>(0, width() - 2 * kPadX - tail - kGap);
    const QFont f = titleFont();
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, 0, room, height()), Qt::AlignCenter, QFontMetricsF(f).elidedText(title(), Qt::ElideRight, room));
    x += room + kGap;
  }
  vireo::paintIcon(p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), vireo::icons::playArrow, Qt::white);
  p.setFont(watchFont());
  p.setPen(Qt::white);
  p.drawText(QRectF(x + kIcon + kGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, watchText());
}

void WatchButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void WatchButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) page_->tapWatch();
  e->accept();
}

}  // namespace Ostrel
