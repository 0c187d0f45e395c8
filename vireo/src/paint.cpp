#include "vireo/paint.h"

#include <QApplication>
#include <QCache>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "vireo/blur.h"
#include "vireo/platform.h"

namespace vireo {
namespace {

struct ShadowKey {
  int w, h, radius, blur, spread;
  bool operator==(const ShadowKey&) const = default;
};
size_t qHash(const ShadowKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.w, k.h, k.radius, k.blur, k.spread);
}

// A white-on-transparent alpha mask of the blurred box, with `pad` of room around it.
const QImage& shadowMask(const ShadowKey& k, int pad) {
  static QCache<ShadowKey, QImage> cache(64);
  if (QImage* hit = cache.object(k)) return *hit;
  auto* img = new QImage(k.w + 2 * pad, k.h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  img->fill(Qt::transparent);
  {
    QPainter p(img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(pad, pad, k.w, k.h), k.radius, k.radius);
  }
  gaussianBlur(*img, k.blur * 0.57735 + 0.5);
  cache.insert(k, img);
  return *cache.object(k);
}

QPixmap tinted(const QImage& mask, const QColor& color) {
  QImage out = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), color);
  p.end();
  return QPixmap::fromImage(out);
}

}  // namespace

void paintShadow(QPainter& p, const QRectF& box, qreal cornerRadius, const QColor& color, qreal blurRadius,
                 qreal spread, QPointF offset) {
  if (color.alpha() == 0 || box.isEmpty()) return;
  const QRectF b = box.adjusted(-spread, -spread, spread, spread).translated(offset);
  const double sigma = blurRadius * 0.57735 + 0.5;
  const int pad = static_cast<int>(std::ceil(3.0 * sigma)) + 1;
  const int r = static_cast<int>(std::lround(cornerRadius + spread));
  // Nine pieces: corners as drawn, edges stretched. A small template serves every size
  // that is at least as large; smaller boxes get their own.
  const int edge = r + 2 * pad;
  const int tw = 2 * edge + 1;
  const bool stretch = b.width() >= tw - 2 * pad && b.height() >= tw - 2 * pad;
  const ShadowKey key = stretch ? ShadowKey{tw - 2 * pad, tw - 2 * pad, r, static_cast<int>(std::lround(blurRadius)), 0}
                                : ShadowKey{static_cast<int>(std::ceil(b.width())), static_cast<int>(std::ceil(b.height())),
                                            r, static_cast<int>(std::lround(blurRadius)), 0};
  const QImage& mask = shadowMask(key, pad);
  static QCache<QString, QPixmap> tints(128);
  const QString tintKey = QStringLiteral("%1x%2/%3/%4/%5").arg(key.w).arg(key.h).arg(key.radius).arg(key.blur).arg(color.rgba());
  QPixmap* pm = tints.object(tintKey);
  if (!pm) {
    pm = new QPixmap(tinted(mask, color));
    tints.insert(tintKey, pm);
  }
  const QRectF outer = b.adjusted(-pad, -pad, pad, pad);
  if (!stretch) {
    p.drawPixmap(outer.topLeft(), *pm);
    return;
  }
  const qreal e = edge;
  const qreal src = pm->width();
  const qreal mid = src - 2 * e;
  const qreal xs[4] = {outer.left(), outer.left() + e, outer.right() - e, outer.right()};
  const qreal ys[4] = {outer.top(), outer.top() + e, outer.bottom() - e, outer.bottom()};
  const qreal ss[4] = {0, e, e + mid, src};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const QRectF target(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
      if (target.width() <= 0 || target.height() <= 0) continue;
      const QRectF source(ss[i], ss[j], ss[i + 1] - ss[i], ss[j + 1] - ss[j]);
      p.drawPixmap(target, *pm, source);
    }
  }
}

QFont iconFont(IconSet set, qreal pixelSize) {
  static QString material;
  static QString awesome;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    auto load = [](const QStringList& files, const QString& fallback) {
      for (const QString& f : files) {
        const int id = QFontDatabase::addApplicationFont(f);
        if (id >= 0) {
          const QStringList fams = QFontDatabase::applicationFontFamilies(id);
          if (!fams.isEmpty()) return fams.first();
        }
      }
      return fallback;
    };
    material = load({Assets::path(QStringLiteral("fonts/MaterialIcons-Regular.ttf")),
                     QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")},
                    QStringLiteral("Material Icons"));
    awesome = load({Assets::path(QStringLiteral("fonts/fontawesome-webfont.ttf")),
                    QStringLiteral("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")},
                   QStringLiteral("FontAwesome"));
  }
  QFont f(set == IconSet::Material ? material : awesome);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  f.setStyleStrategy(QFont::NoFontMerging);
  return f;
}

void paintIcon(QPainter& p, const QRectF& box, char32_t glyph, const QColor& color, IconSet set) {
  const qreal size = std::min(box.width(), box.height());
  if (size <= 0) return;
  // Shaping a glyph on every paint costs far more than drawing it: each look is drawn
  // once into a pixmap.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const int px = static_cast<int>(std::ceil(size * dpr));
  const QString key = QStringLiteral("icon/%1/%2/%3/%4").arg(int(glyph)).arg(px).arg(color.rgba()).arg(int(set));
  static QCache<QString, QPixmap> cache(256);
  QPixmap* pm = cache.object(key);
  if (!pm) {
    pm = new QPixmap(px, px);
    pm->fill(Qt::transparent);
    QPainter ip(pm);
    ip.setRenderHint(QPainter::TextAntialiasing);
    ip.setFont(iconFont(set, px));
    ip.setPen(color);
    ip.drawText(QRect(0, 0, px, px), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    ip.end();
    pm->setDevicePixelRatio(dpr);
    cache.insert(key, pm);
  }
  const QPointF at(box.center().x() - size / 2, box.center().y() - size / 2);
  p.drawPixmap(QRectF(at, QSizeF(size, size)), *pm, QRectF(pm->rect()));
}

void ImagePainter::reset(const QString& source) {
  source_ = source;
  image_ = QImage();
  scaled_ = QPixmap();
  scaledFor_ = QSize();
  rounded_ = QPixmap();
  preparing_ = false;
  ++generation_;
}

void ImagePainter::setAsset(const QString& asset) {
  if (asset == source_ && status_ != Status::None) return;
  reset(asset);
  image_ = assetImage(asset);
  status_ = image_.isNull() ? Status::Failed : Status::Loaded;
}

void ImagePainter::setSource(const QString& s) {
  if (s == source_ && status_ != Status::None) return;
  reset(s);
  if (!isNetworkAddress(s)) {
    status_ = Status::Failed;
  } else if (const QImage* img = ImageCache::instance().peek(s)) {
    image_ = *img;
    status_ = Status::Loaded;
  } else if (ImageCache::instance().failed(s)) {
    status_ = Status::Failed;
  } else {
    status_ = Status::None;
  }
}

void ImagePainter::ensure(QWidget* owner) {
  if (status_ != Status::None) return;
  status_ = Status::Loading;
  const int gen = generation_;
  QPointer<QWidget> guard(owner);
  ImageCache::instance().load(source_, owner, [this, gen, guard](const QImage& img) {
    if (!guard || gen != generation_) return;
    if (img.isNull()) {
      status_ = Status::Failed;
    } else {
      image_ = img;
      scaled_ = QPixmap();
      rounded_ = QPixmap();
      preparing_ = false;
      status_ = Status::Loaded;
    }
    guard->update();
  });
}

namespace {
// The picture fitted into `size`, cropped and cut to rounded corners.
QImage roundedCopy(const QImage& src, QSize size, qreal radius, ImageFit fit) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter ip(&out);
  ip.setRenderHint(QPainter::Antialiasing);
  ip.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
  ip.setClipPath(clip);
  const QRectF target = fitRect(src.size(), QRectF(QPointF(0, 0), QSizeF(size)), fit);
  ip.drawImage(target, src.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  ip.end();
  return out;
}
}  // namespace

bool ImagePainter::paintRounded(QPainter& p, const QRectF& box, qreal radius, ImageFit fit, QWidget* owner) {
  ensure(owner);
  if (status_ != Status::Loaded || image_.isNull()) return false;
  const QSize want = box.size().toSize();
  if (want.isEmpty()) return false;
  const bool ready = !rounded_.isNull() && roundedFor_ == want && roundedRadius_ == radius && roundedFit_ == fit;
  if (ready) {
    p.drawPixmap(box.topLeft(), rounded_);
    return true;
  }
  // Scaling and cutting take a while: done beside the UI thread, shown when ready.
  if (!(preparing_ && preparingFor_ == want)) {
    preparing_ = true;
    preparingFor_ = want;
    const int gen = generation_;
    const QImage src = image_;
    QPointer<QWidget> guard(owner);
    QThreadPool::globalInstance()->start([this, guard, gen, src, want, radius, fit] {
      const QImage out = roundedCopy(src, want, radius, fit);
      QMetaObject::invokeMethod(qApp, [this, guard, gen, out, want, radius, fit] {
        // The painter lives in its widget: gone with it, or showing another picture.
        if (!guard || gen != generation_) return;
        preparing_ = false;
        rounded_ = QPixmap::fromImage(out);
        roundedFor_ = want;
        roundedRadius_ = radius;
        roundedFit_ = fit;
        guard->update();
      }, Qt::QueuedConnection);
    });
  }
  return false;
}

bool ImagePainter::paint(QPainter& p, const QRectF& box, ImageFit fit, QWidget* owner) {
  ensure(owner);
  if (status_ != Status::Loaded || image_.isNull()) return false;
  const QRectF target = fitRect(image_.size(), box, fit);
  const QSize want = target.size().toSize();
  // Scale with care once, then let the painter follow small changes of size (animated
  // boxes would otherwise rescale the source on every frame).
  const bool fits = !scaled_.isNull() && scaledFit_ == fit && want.width() <= scaledFor_.width() &&
                    want.height() <= scaledFor_.height() && want.width() * 10 >= scaledFor_.width() * 7;
  if (!fits && want.width() > 0 && want.height() > 0) {
    scaled_ = QPixmap::fromImage(image_.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaledFor_ = want;
    scaledFit_ = fit;
  }
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setClipRect(box, Qt::IntersectClip);
  if (scaled_.size() == want) p.drawPixmap(target.topLeft(), scaled_);
  else p.drawPixmap(target, scaled_, QRectF(scaled_.rect()));
  p.restore();
  return true;
}

}  // namespace vireo
