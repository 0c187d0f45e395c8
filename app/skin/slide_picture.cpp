#include "skin/slide_picture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "skin/style.h"

namespace skin {

SlidePicture::SlidePicture(QWidget* owner, Look look) : owner_(owner), look_(std::move(look)) {
  settle_.setSingleShot(true);
  settle_.setInterval(120);
  QObject::connect(&settle_, &QTimer::timeout, owner_, [this] {
    cache_ = QPixmap();
    owner_->update();
  });
}

void SlidePicture::setSource(const QString& url) {
  if (url == image_.source() && image_.status() != vireo::ImagePainter::Status::None) return;
  image_.setSource(url);
  cache_ = QPixmap();
}

void SlidePicture::paint(QPainter& p, const QRectF& frame) {
  const QSize size = frame.size().toSize();
  if (size.isEmpty()) return;
  image_.ensure(owner_);
  const int status = static_cast<int>(image_.status());
  if (!cache_.isNull() && cachedStatus_ == status && cachedSize_ != size) {
    p.drawPixmap(frame, cache_, QRectF(cache_.rect()));
    settle_.start();
    return;
  }
  if (cache_.isNull() || cachedSize_ != size || cachedStatus_ != status) {
    const qreal dpr = owner_->devicePixelRatioF();
    QImage img(QSizeF(size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter ip(&img);
    ip.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QPainterPath clip;
    clip.addRoundedRect(box, look_.radius, look_.radius);
    ip.setClipPath(clip);
    if (look_.loading) ip.fillRect(box, *look_.loading);
    if (!image_.paint(ip, box, vireo::ImageFit::Fill, owner_) && look_.errorIcon &&
        image_.status() == vireo::ImagePainter::Status::Failed)
      vireo::paintIcon(ip, QRectF(box.center().x() - 24, box.center().y() - 24, 48, 48), vireo::icons::error,
                       white(80));
    QLinearGradient shade(0, box.bottom(), 0, box.center().y());
    shade.setColorAt(0, look_.shadeBottom);
    shade.setColorAt(1, look_.shadeMiddle);
    ip.fillRect(QRectF(box.left(), box.center().y(), box.width(), box.height() / 2), shade);
    ip.end();
    cache_ = QPixmap::fromImage(img);
    cachedSize_ = size;
    cachedStatus_ = status;
  }
  p.drawPixmap(frame.topLeft(), cache_);
}

}  // namespace skin
