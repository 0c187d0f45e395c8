#include "skin/slide_picture.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <vireo/curves.h>
#include <vireo/network_image.h>

#include "skin/slide_carousel.h"
#include "skin/style.h"

namespace skin {
namespace {
// Drawings of loaded pictures, by picture, look and size, shared by every page.
QCache<QString, QPixmap>& kept() {
  static QCache<QString, QPixmap> cache(SlidePicture::kKeptBytes);
  return cache;
}
qint64 gMade = 0;
// The key of the last drawing kept of each picture (without its size): a page bound to a
// picture in the middle of a turn follows with that one stretched rather than drawing one
// for a size it holds for a frame only.
QHash<QString, QString>& keptByPicture() {
  static QHash<QString, QString> keys;
  return keys;
}

QString colorKey(const QColor& c) { return c.isValid() ? QString::number(c.rgba(), 16) : QStringLiteral("-"); }
}  // namespace

qint64 SlidePicture::drawingsMade() { return gMade; }

void SlidePicture::fetchAhead(const QString& url, const QSizeF& frame, qreal dpr, QObject* context) {
  if (url.isEmpty() || frame.isEmpty()) return;
  vireo::ImageCache::instance().load(url, vireo::ImageShape::drawnAt(frame, dpr, vireo::ImageFit::Fill),
                                     context, [](const QImage&) {});
}

SlidePicture::SlidePicture(QWidget* owner, Look look) : owner_(owner), look_(std::move(look)) {
  lookKey_ = (look_.loading ? colorKey(*look_.loading) : QStringLiteral("none")) + QLatin1Char(',') +
             QString::number(look_.errorIcon) + QLatin1Char(',') + QString::number(look_.radius) + QLatin1Char(',') +
             colorKey(look_.shadeBottom) + QLatin1Char(',') + colorKey(look_.shadeMiddle);
}

void SlidePicture::setSource(const QString& url) {
  if (url == image_.source() && image_.status() != vireo::ImagePainter::Status::None) return;
  image_.setSource(url);
}

void SlidePicture::setOverlay(Overlay overlay, const QString& key) {
  overlay_ = std::move(overlay);
  overlayKey_ = key;
}

QString SlidePicture::keyFor(QSize size, qreal dpr) const {
  return image_.source() + QLatin1Char('\n') + lookKey_ + QLatin1Char('\n') + overlayKey_ + QLatin1Char('\n') +
         QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) + QLatin1Char('@') +
         QString::number(dpr);
}

QPixmap SlidePicture::draw(QSize size, qreal dpr) {
  ++gMade;
  QImage img(QSizeF(size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  QPainter ip(&img);
  ip.setRenderHint(QPainter::Antialiasing);
  ip.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box(QPointF(0, 0), QSizeF(size));
  QPainterPath clip;
  clip.addRoundedRect(box, look_.radius, look_.radius);
  ip.setClipPath(clip);
  if (look_.loading) ip.fillRect(box, *look_.loading);
  // Decoded once, for the largest frame the page stands at: the smaller ones, and those it
  // passes through while it moves, are drawn from that one rather than each decoded anew.
  if (const auto* page = qobject_cast<const SlidePage*>(owner_)) {
    const QSizeF largest = page->restingFrameSize();
    if (largest.width() > box.width() || largest.height() > box.height())
      image_.prepare(largest.expandedTo(box.size()), dpr, vireo::ImageFit::Fill, owner_);
  }
  // Asks for the picture decoded at this size when it is not held at about this size.
  if (!image_.paint(ip, box, vireo::ImageFit::Fill, owner_) && look_.errorIcon &&
      image_.status() == vireo::ImagePainter::Status::Failed)
    vireo::paintIcon(ip, QRectF(box.center().x() - 24, box.center().y() - 24, 48, 48), vireo::icons::error, white(80));
  QLinearGradient shade(0, box.bottom(), 0, box.center().y());
  shade.setColorAt(0, look_.shadeBottom);
  shade.setColorAt(1, look_.shadeMiddle);
  ip.fillRect(QRectF(box.left(), box.center().y(), box.width(), box.height() / 2), shade);
  if (overlay_) overlay_(ip, box);
  ip.end();
  return QPixmap::fromImage(img);
}

void SlidePicture::paint(QPainter& p, const QRectF& frame) {
  const QSize size = frame.size().toSize();
  if (size.isEmpty()) return;
  const qreal dpr = owner_->devicePixelRatioF();
  const QString key = keyFor(size, dpr);
  const QString loadedKey = key + QStringLiteral("\nloaded");
  const QString picture = image_.source() + QLatin1Char('\n') + lookKey_ + QLatin1Char('\n') + overlayKey_;
  if (const QPixmap* done = kept().object(loadedKey)) {
    // Held by any page: no decode and no drawing, whichever page shows the picture now.
    if (lastKey_ != loadedKey) {
      last_ = *done;
      lastKey_ = loadedKey;
      lastPicture_ = picture;
      lastFinal_ = true;
      lastLoaded_ = true;
    }
    p.drawPixmap(frame.topLeft(), last_);
    settled_ = true;
    showsPicture_ = true;
    return;
  }
  const bool moving = vireo::AnimatedValue::runningCount() > 0;
  const QString statusKey = key + QLatin1Char('\n') + QString::number(static_cast<int>(image_.status()));
  if (!last_.isNull() && lastKey_ == statusKey && lastFinal_) {
    p.drawPixmap(frame.topLeft(), last_);
    settled_ = true;
    showsPicture_ = lastLoaded_;
    return;
  }
  if (moving) {
    settled_ = false;
    QPointer<QWidget> owner(owner_);
    vireo::AnimatedValue::whenStill(owner_, [owner] {
      if (owner) owner->update();
    });
    if (lastPicture_ != picture) {
      const QString other = keptByPicture().value(picture);
      if (const QPixmap* done = other.isEmpty() ? nullptr : kept().object(other)) {
        last_ = *done;
        lastKey_ = other;
        lastPicture_ = picture;
        lastFinal_ = true;
        lastLoaded_ = true;
      }
    }
    if (!last_.isNull() && lastPicture_ == picture) {
      p.drawPixmap(frame, last_, QRectF(last_.rect()));
      showsPicture_ = lastLoaded_;
      return;
    }
  }
  last_ = draw(size, dpr);
  const bool loaded = image_.status() == vireo::ImagePainter::Status::Loaded;
  lastLoaded_ = loaded;
  showsPicture_ = loaded;
  // A drawing made from a picture held for another size is made again when the picture
  // for this size comes (the painter repaints its owner then).
  lastFinal_ = !(loaded && image_.decoding());
  lastKey_ = key + QLatin1Char('\n') + QString::number(static_cast<int>(image_.status()));
  lastPicture_ = picture;
  if (loaded && lastFinal_ && !moving) {
    kept().insert(loadedKey, new QPixmap(last_), qint64(last_.width()) * last_.height() * 4);
    keptByPicture().insert(picture, loadedKey);
    lastKey_ = loadedKey;
  }
  settled_ = !moving && lastFinal_;
  p.drawPixmap(frame.topLeft(), last_);
}

}  // namespace skin
