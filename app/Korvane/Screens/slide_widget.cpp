#include "Korvane/Screens/slide_widget.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/timers.h>

#include "skin/style.h"

namespace Korvane {

namespace {
const QColor kLoading(66, 66, 66);
constexpr qreal kSideInset = 16;
constexpr qreal kTopInset = 18;
}  // namespace

SlideItemWidget::SlideItemWidget(QWidget* parent)
    : skin::SlidePage(skinParams(), parent),
      picture_(this, {kLoading, true, 8, skin::black(85), skin::black(0)}),
      watch_(new WatchButton(this)) {}

SlideItemWidget::SlideItemWidget(const Slide& slide, QWidget* parent) : SlideItemWidget(parent) { setSlide(slide); }

void SlideItemWidget::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  picture_.setSource(slide.image.value_or(QString()));
}

QRectF SlideItemWidget::frameRect() const { return QRectF(rect()).adjusted(kSideInset, kTopInset, -kSideInset, -kTopInset); }

void SlideItemWidget::resizeEvent(QResizeEvent* e) {
  skin::SlidePage::resizeEvent(e);
  const QRectF f = frameRect();
  const QSize s = watch_->sizeHint();
  watch_->setGeometry(static_cast<int>(f.left() + 16), static_cast<int>(f.bottom() - 16 - s.height()), s.width(),
                      s.height());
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

QSize WatchButton::sizeHint() const {
  const QFontMetricsF fm(skin::textFont(16, QFont::Bold));
  return QSize(static_cast<int>(16 + 20 + 5 + fm.horizontalAdvance(QStringLiteral("Watch")) + 16 + 1), 40);
}

void WatchButton::paintEvent(QPaintEvent*) {
  if (page_->opacity() <= 0.0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(page_->opacity());
  const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::black);
  p.drawRoundedRect(r, 6, 6);
  vireo::paintIcon(p, QRectF(16, (height() - 20) / 2.0, 20, 20), vireo::icons::playArrow, Qt::white);
  p.setFont(skin::textFont(16, QFont::Bold));
  p.setPen(Qt::white);
  p.drawText(QRectF(16 + 20 + 5, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Watch"));
}

void WatchButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void WatchButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) page_->tapWatch();
  e->accept();
}

}  // namespace Korvane
