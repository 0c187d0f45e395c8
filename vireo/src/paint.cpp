#include "vireo/paint.h"

#include <QApplication>
#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPaintEngine>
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

// A mask's tinted copy: the mask's look and an opaque colour.
struct TintKey {
  ShadowKey shape;
  QRgb rgb;
  bool operator==(const TintKey&) const = default;
};
size_t qHash(const TintKey& k, size_t seed = 0) { return qHashMulti(seed, qHash(k.shape), k.rgb); }

// What the shadow masks and their tinted copies may hold, each: a glow 50 px wide is some
// 570 KB a copy.
constexpr qsizetype kShadowBytes = 6 * 1024 * 1024;

QCache<ShadowKey, QImage>& shadowMasks() {
  static QCache<ShadowKey, QImage> cache(kShadowBytes);
  return cache;
}
QCache<TintKey, QPixmap>& shadowTints() {
  static QCache<TintKey, QPixmap> cache(kShadowBytes);
  return cache;
}

// A white-on-transparent alpha mask of the blurred box, with `pad` of room around it.
QImage shadowMask(const ShadowKey& k, int pad) {
  QCache<ShadowKey, QImage>& cache = shadowMasks();
  if (const QImage* hit = cache.object(k)) return *hit;
  QImage img(k.w + 2 * pad, k.h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(pad, pad, k.w, k.h), k.radius, k.radius);
  }
  gaussianBlur(img, k.blur * 0.57735 + 0.5);
  // Used from a copy: the cache deletes a mask larger than its whole bound as it refuses it.
  cache.insert(k, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes()));
  return img;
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

qsizetype shadowCacheBytes() { return shadowMasks().totalCost() + shadowTints().totalCost(); }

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
  // Tinted opaque and drawn at the colour's alpha: a glow that fades in and out is one
  // copy, not one per step of its fade.
  QCache<TintKey, QPixmap>& tints = shadowTints();
  const TintKey tintKey{key, qRgb(color.red(), color.green(), color.blue())};
  QPixmap pm;
  if (const QPixmap* hit = tints.object(tintKey)) {
    pm = *hit;
  } else {
    pm = tinted(shadowMask(key, pad), QColor::fromRgb(tintKey.rgb));
    tints.insert(tintKey, new QPixmap(pm), std::max<qsizetype>(1, qsizetype(pm.width()) * pm.height() * pm.depth() / 8));
  }
  const qreal opacity = p.opacity();
  p.setOpacity(opacity * color.alphaF());
  struct Restore {
    QPainter& p;
    qreal opacity;
    ~Restore() { p.setOpacity(opacity); }
  } restore{p, opacity};
  const QRectF outer = b.adjusted(-pad, -pad, pad, pad);
  if (!stretch) {
    p.drawPixmap(outer.topLeft(), pm);
    return;
  }
  const qreal e = edge;
  const qreal src = pm.width();
  const qreal mid = src - 2 * e;
  const qreal xs[4] = {outer.left(), outer.left() + e, outer.right() - e, outer.right()};
  const qreal ys[4] = {outer.top(), outer.top() + e, outer.bottom() - e, outer.bottom()};
  const qreal ss[4] = {0, e, e + mid, src};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const QRectF target(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
      if (target.width() <= 0 || target.height() <= 0) continue;
      const QRectF source(ss[i], ss[j], ss[i + 1] - ss[i], ss[j + 1] - ss[j]);
      p.drawPixmap(target, pm, source);
    }
  }
}

namespace {
struct IconFamilies {
  QString material, materialOutlined, awesome, regular;
};

// An asset's file: under the asset root, else where the build keeps the assets.
QStringList assetFiles(const QString& key) {
  QStringList files{Assets::path(key)};
#ifdef VIREO_BUILD_ASSETS
  files.append(QDir(QStringLiteral(VIREO_BUILD_ASSETS)).filePath(key));
#endif
  return files;
}

// The icon fonts' families, worked out once on the UI thread. A font the system's font
// configuration already lists is used as it is; only one it lacks is loaded from the
// font package's file (loading a listed one again would hold its glyphs twice).
const IconFamilies& iconFamilies() {
  static const IconFamilies families = [] {
    const QStringList known = QFontDatabase::families();
    // `style` given: the family counts as listed only with that style (the outline set
    // shares its family name with the solid one).
    auto find = [&known](const QString& family, const QStringList& files, const QString& style = QString()) {
      if (known.contains(family) && (style.isEmpty() || QFontDatabase::styles(family).contains(style))) return family;
      for (const QString& f : files) {
        if (f.isEmpty() || !QFileInfo::exists(f)) continue;
        const int id = QFontDatabase::addApplicationFont(f);
        const QStringList fams = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!fams.isEmpty()) return fams.first();
      }
      return family;
    };
    IconFamilies f;
    f.material = find(QStringLiteral("Material Icons"),
                      {Assets::path(QStringLiteral("fonts/MaterialIcons-Regular.ttf")),
                       QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")});
    f.materialOutlined = find(QStringLiteral("Material Icons Outlined"),
                              assetFiles(QStringLiteral("fonts/material-icons-outlined.woff")));
    f.awesome = find(QStringLiteral("FontAwesome"),
                     {Assets::path(QStringLiteral("fonts/fontawesome-webfont.ttf")),
                      QStringLiteral("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")});
    f.regular = find(QStringLiteral("Font Awesome 6 Free"), assetFiles(QStringLiteral("fonts/fa-regular-400.ttf")),
                     QStringLiteral("Regular"));
    return f;
  }();
  return families;
}
}  // namespace

void preloadFonts() {
  static bool started = false;
  if (started || !QCoreApplication::instance()) return;
  started = true;
  // Reading the system's font configuration takes several milliseconds; a worker does it
  // while the UI thread starts the application and waits for the network. The icon fonts
  // follow on the UI thread once that is done (a lookup then costs next to nothing).
  QPointer<QCoreApplication> app(QCoreApplication::instance());
  QThreadPool::globalInstance()->start([app] {
    QFontDatabase::families();
    if (app) QMetaObject::invokeMethod(app, [] { iconFamilies(); }, Qt::QueuedConnection);
  });
}

QFont iconFont(IconSet set, qreal pixelSize) {
  const IconFamilies& families = iconFamilies();
  QFont f(set == IconSet::Material           ? families.material
          : set == IconSet::MaterialOutlined ? families.materialOutlined
          : set == IconSet::FontAwesome      ? families.awesome
                                             : families.regular);
  // The outline set's weight: the solid faces of its family are heavier.
  if (set == IconSet::FontAwesomeRegular) f.setWeight(QFont::Normal);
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

QColor defaultIconColor() { return Qt::white; }

void paintErrorIcon(QPainter& p, const QRectF& box) {
  const QPointF c = box.center();
  constexpr qreal size = kDefaultIconSize;
  paintIcon(p, QRectF(c.x() - size / 2, c.y() - size / 2, size, size), icons::error, defaultIconColor());
}

namespace {
// Painters are copied and replaced; a late answer must find its own load.
quint64 nextGeneration() {
  static quint64 n = 0;
  return ++n;
}
qreal deviceRatio(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }
}  // namespace

void ImagePainter::reset(const QString& source) {
  source_ = source;
  asset_ = false;
  image_ = QImage();
  heldKey_.clear();
  wantedKey_.clear();
  scaled_ = QPixmap();
  scaledFor_ = QSize();
  composed_ = QImage();
  composedKey_.clear();
  generation_ = nextGeneration();
}

void ImagePainter::setAsset(const QString& asset) {
  if (asset == source_ && asset_ && status_ != Status::None) return;
  reset(asset);
  asset_ = true;
  image_ = assetImage(asset);
  status_ = image_.isNull() ? Status::Failed : Status::Loaded;
}

void ImagePainter::setSource(const QString& s) {
  if (s == source_ && !asset_ && status_ != Status::None) return;
  reset(s);
  if (!isNetworkAddress(s) || ImageCache::instance().failed(s)) status_ = Status::Failed;
  else status_ = Status::None;
}

void ImagePainter::request(QWidget* owner, const ImageShape& shape) {
  if (asset_ || status_ == Status::Failed) return;
  const QString key = shape.key();
  if ((key == heldKey_ && !image_.isNull()) || !wantedKey_.isEmpty()) return;
  if (const QImage* hit = ImageCache::instance().peek(source_, shape, owner)) {
    image_ = *hit;
    heldKey_ = key;
    scaled_ = QPixmap();
    status_ = Status::Loaded;
    return;
  }
  wantedKey_ = key;
  if (status_ == Status::None) status_ = Status::Loading;
  const quint64 gen = generation_;
  QPointer<QWidget> guard(owner);
  ImageCache::instance().load(source_, shape, owner, [this, gen, guard, key](const QImage& img) {
    // The painter lives in its widget: gone with it, or showing another picture.
    if (!guard || gen != generation_) return;
    wantedKey_.clear();
    if (img.isNull()) {
      if (image_.isNull()) status_ = Status::Failed;
    } else {
      image_ = img;
      heldKey_ = key;
      scaled_ = QPixmap();
      status_ = Status::Loaded;
    }
    if (onArrived_) onArrived_();
    else guard->update();
  });
}

void ImagePainter::ensure(QWidget* owner) {
  if (status_ != Status::None) return;
  request(owner, ImageShape{});
}

namespace {
// Whether a picture of `held` device pixels serves a target of `want` well enough: the
// same, or a little larger (boxes that move shrink and grow by a few pixels a frame).
bool serves(QSize held, QSize want) {
  return want.width() <= held.width() && want.height() <= held.height() && want.width() * 10 >= held.width() * 7 &&
         want.height() * 10 >= held.height() * 7;
}
}  // namespace

bool ImagePainter::paintRounded(QPainter& p, const QRectF& box, qreal radius, ImageFit fit, QWidget* owner,
                                const QColor& backdrop) {
  if (box.isEmpty()) return false;
  const qreal dpr = deviceRatio(p);
  const ImageShape shape = ImageShape::drawnAt(box.size(), dpr, fit, radius, backdrop);
  if (asset_) {
    if (image_.isNull()) return false;
    const QString key = shape.key();
    if (composedKey_ != key) {
      composed_ = QImage(shape.size, backdrop.isValid() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
      composed_.fill(backdrop.isValid() ? backdrop : QColor(Qt::transparent));
      QPainter ip(&composed_);
      ip.setRenderHint(QPainter::Antialiasing);
      ip.setRenderHint(QPainter::SmoothPixmapTransform);
      QPainterPath clip;
      clip.addRoundedRect(QRectF(composed_.rect()), shape.radius, shape.radius);
      ip.setClipPath(clip);
      const QRectF target = fitRect(image_.size(), QRectF(composed_.rect()), fit);
      ip.drawImage(target, image_.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      ip.end();
      composed_.setDevicePixelRatio(dpr);
      composedKey_ = key;
    }
    p.drawImage(box.topLeft(), composed_);
    return true;
  }
  request(owner, shape);
  if (image_.isNull()) return false;
  if (heldKey_ == shape.key()) {
    p.drawImage(box.topLeft(), image_);
  } else {
    // Held for another size or look: shown stretched until the new copy comes.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(box, image_);
    p.restore();
  }
  return true;
}

bool ImagePainter::prepare(const QSizeF& box, qreal dpr, ImageFit fit, QWidget* owner) {
  if (status_ == Status::Failed || box.isEmpty()) return false;
  if (!asset_) {
    const ImageShape shape = ImageShape::drawnAt(box, dpr, fit);
    // A picture held that is about the size wanted is kept (animated boxes would
    // otherwise decode again on every frame); one too small or far too large is not.
    if (image_.isNull() || (heldKey_ != shape.key() && !serves(image_.size(), shape.size))) request(owner, shape);
  }
  return status_ == Status::Loaded && !image_.isNull();
}

bool ImagePainter::paint(QPainter& p, const QRectF& box, ImageFit fit, QWidget* owner) {
  const qreal dpr = deviceRatio(p);
  if (!prepare(box.size(), dpr, fit, owner)) return false;
  const QRectF target = fitRect(image_.size(), box, fit);
  const QSize want = (target.size() * dpr).toSize();
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setClipRect(box, Qt::IntersectClip);
  if (image_.size() == want) {
    p.drawImage(target.topLeft(), image_);
  } else {
    // Scale with care once, then let the painter follow small changes of size.
    const bool fits = !scaled_.isNull() && scaledFit_ == fit && serves(scaledFor_, want);
    if (!fits && !want.isEmpty()) {
      QImage s = image_.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      s.setDevicePixelRatio(dpr);
      scaled_ = QPixmap::fromImage(s);
      scaledFor_ = want;
      scaledFit_ = fit;
    }
    if (!scaled_.isNull()) {
      if (scaledFor_ == want) p.drawPixmap(target.topLeft(), scaled_);
      else p.drawPixmap(target, scaled_, QRectF(scaled_.rect()));
    }
  }
  p.restore();
  return true;
}

QString ImagePainter::look() const {
  return QString::number(static_cast<int>(status_)) + QLatin1Char('/') + QString::number(image_.cacheKey());
}

void drawInPieces(QPainter& p, const std::function<void()>& draw) {
  const QPaintEngine* engine = p.paintEngine();
  const QRegion system = engine ? engine->systemClip() : QRegion();
  if (system.rectCount() <= 1 || p.hasClipping()) {
    draw();
    return;
  }
  // The system clip is in device pixels; the painter draws in its own coordinates.
  bool invertible = false;
  const QTransform toLocal = p.deviceTransform().inverted(&invertible);
  if (!invertible || !toLocal.isAffine() || toLocal.isRotating()) {
    draw();
    return;
  }
  for (const QRect& r : system) {
    p.save();
    p.setClipRect(toLocal.mapRect(QRectF(r)));
    draw();
    p.restore();
  }
}

QPixmap sharedLayer(const QString& key, QSize size, qreal dpr, const std::function<void(QPainter&)>& draw) {
  const QSize px = (QSizeF(size) * dpr).toSize();
  if (px.isEmpty()) return {};
  // Bounded by bytes: a few dozen tile-sized looks.
  static QCache<QString, QPixmap> cache(16 * 1024 * 1024);
  static bool routine = false;
  if (!routine && QCoreApplication::instance()) {
    routine = true;
    // Pixmaps go while the GUI does, not at exit after it.
    qAddPostRoutine([] { cache.clear(); });
  }
  const QString full = key + QStringLiteral("\n%1x%2@%3").arg(px.width()).arg(px.height()).arg(dpr);
  if (const QPixmap* hit = cache.object(full)) return *hit;
  QPixmap pm(px);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter lp(&pm);
  lp.setRenderHint(QPainter::Antialiasing);
  draw(lp);
  lp.end();
  cache.insert(full, new QPixmap(pm), std::max<qsizetype>(1, qsizetype(px.width()) * px.height() * 4));
  return pm;
}

void copyLayer(QPainter& p, const QPixmap& layer, qreal opacity) {
  if (layer.isNull() || opacity <= 0) return;
  const qreal before = p.opacity();
  p.setOpacity(before * opacity);
  drawInPieces(p, [&] { p.drawPixmap(QPointF(0, 0), layer); });
  p.setOpacity(before);
}

void PaintLayer::paint(QPainter& p, const QWidget* w, const QString& key, const std::function<void(QPainter&)>& draw) {
  const qreal dpr = w->devicePixelRatioF();
  const QSize px = (QSizeF(w->size()) * dpr).toSize();
  if (px.isEmpty()) return;
  if (pm_.size() != px || pm_.devicePixelRatio() != dpr || key != key_) {
    if (pm_.size() != px) pm_ = QPixmap(px);
    pm_.setDevicePixelRatio(dpr);
    pm_.fill(Qt::transparent);
    QPainter lp(&pm_);
    lp.setFont(w->font());
    draw(lp);
    lp.end();
    key_ = key;
    ++drawn_;
  }
  drawInPieces(p, [&] { p.drawPixmap(QPointF(0, 0), pm_); });
}

}  // namespace vireo
