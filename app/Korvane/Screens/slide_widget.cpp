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

SlideItemWidget::SlideItemWidget(QWidget* parent) : skin::SlidePage(skinParams(), parent), watch_(new WatchButton(this)) {
  settle_.setSingleShot(true);
  settle_.setInterval(120);
  connect(&settle_, &QTimer::timeout, this, [this] {
    cache_ = QPixmap();
    update();
  });
}

SlideItemWidget::SlideItemWidget(const Slide& slide, QWidget* parent) : SlideItemWidget(parent) { setSlide(slide); }

void SlideItemWidget::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  if (slide.image.value_or(QString()) != image_.source() || image_.status() == vireo::ImagePainter::Status::None) {
    image_.setSource(slide.image.value_or(QString()));
    cache_ = QPixmap();
  }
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
  const QRectF f = frameRect();
  const QSize size = f.size().toSize();
  if (size.isEmpty()) return;
  // The picture under its shade is drawn once per size and copied while the page stands
  // still (every key press repaints the whole window).
  image_.ensure(this);
  const int status = static_cast<int>(image_.status());
  if (!cache_.isNull() && cachedStatus_ == status && cachedSize_ != size) {
    // The page is moving (a turn, the band growing or shrinking): the picture follows
    // stretched, and is drawn afresh once the size has held still for a moment.
    p.drawPixmap(f, cache_, QRectF(cache_.rect()));
    settle_.start();
    return;
  }
  if (cache_.isNull() || cachedSize_ != size || cachedStatus_ != status) {
    const qreal dpr = devicePixelRatioF();
    QImage img(QSizeF(size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter ip(&img);
    ip.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QPainterPath clip;
    clip.addRoundedRect(box, cornerRadius(), cornerRadius());
    ip.setClipPath(clip);
    ip.fillRect(box, kLoading);
    if (!image_.paint(ip, box, vireo::ImageFit::Fill, this) && image_.status() == vireo::ImagePainter::Status::Failed)
      vireo::paintIcon(ip, QRectF(box.center().x() - 24, box.center().y() - 24, 48, 48), vireo::icons::error,
                       skin::white(80));
    QLinearGradient shade(0, box.bottom(), 0, box.center().y());
    shade.setColorAt(0, skin::black(85));
    shade.setColorAt(1, skin::black(0));
    ip.fillRect(QRectF(box.left(), box.center().y(), box.width(), box.height() / 2), shade);
    ip.end();
    cache_ = QPixmap::fromImage(img);
    cachedSize_ = size;
    cachedStatus_ = status;
  }
  p.drawPixmap(f.topLeft(), cache_);
}

void SlideItemWidget::tapWatch() {
  const Slide slide = slide_;
  const skin::SkinParams* params = &params_;
  QPointer<SlideItemWidget> self(this);
  vireo::Timer::singleShot(this, kOpenStepMs, [self, slide, params] {
    if (!self) return;
    vireo::Timer::singleShot(self, kOpenStepMs, [self, slide, params] {
      if (!self) return;
      vireo::State* state = skin::stateOf(self);
      vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
      if (!nav) return;
      skin::ScreenPtr next;
      if (slide.poster) next = params->routes.posterTarget(Qt::black, *slide.poster);
      else if (slide.channel && params->routes.channelDetail) next = params->routes.channelDetail(*slide.channel);
      if (next) nav->push(std::move(next), vireo::Transition::ZeroLength);
    });
  });
}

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
