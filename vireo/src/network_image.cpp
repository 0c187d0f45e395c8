#include "vireo/network_image.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include "vireo/http.h"
#include "vireo/platform.h"

namespace vireo {
namespace {
constexpr qint64 kMemoryBudget = 160LL * 1024 * 1024;

}  // namespace

bool isNetworkAddress(const QString& address) {
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

QImage assetImage(const QString& key) {
  static QHash<QString, QImage> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it.value();
  // Asset names are relative and stay inside the asset folder.
  const bool inside = !key.isEmpty() && QDir::isRelativePath(key) && !key.startsWith(QLatin1Char(':')) &&
                      !QDir::cleanPath(key).startsWith(QLatin1String("..")) && !key.contains(QLatin1String("://"));
  QImage img = inside ? QImage(Assets::path(key)) : QImage();
  cache.insert(key, img);
  return img;
}

namespace {
QPointer<ImageCache>& imageCache() {
  static QPointer<ImageCache> c;
  return c;
}
// Like the shared HTTP client: gone first thing when the application object goes.
void dropImageCache() { delete imageCache().data(); }
}  // namespace

ImageCache& ImageCache::instance() {
  QPointer<ImageCache>& c = imageCache();
  if (!c) {
    c = new ImageCache();
    c->setParent(QCoreApplication::instance());
    static bool routineAdded = false;
    if (!routineAdded && QCoreApplication::instance()) {
      qAddPostRoutine(dropImageCache);
      routineAdded = true;
    }
  }
  return *c;
}

ImageCache::ImageCache() {
  nam_ = new QNetworkAccessManager(this);
  auto* disk = new QNetworkDiskCache(this);
  // What the user looked at is theirs alone; the cache's own files are made 0600.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
  QDir().mkpath(dir);
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  disk->setCacheDirectory(dir);
  disk->setMaximumCacheSize(256LL * 1024 * 1024);
  nam_->setCache(disk);
}

const QImage* ImageCache::peek(const QString& url) const {
  auto it = memory_.constFind(url);
  return it == memory_.constEnd() ? nullptr : &it.value();
}

void ImageCache::store(const QString& url, const QImage& img) {
  memory_.insert(url, img);
  order_.append(url);
  bytes_ += img.sizeInBytes();
  while (bytes_ > kMemoryBudget && order_.size() > 1) {
    const QString old = order_.takeFirst();
    bytes_ -= memory_.value(old).sizeInBytes();
    memory_.remove(old);
  }
}

void ImageCache::load(const QString& url, QObject* context, std::function<void(const QImage&)> done) {
  if (const QImage* img = peek(url)) {
    if (done) done(*img);
    return;
  }
  if (!isNetworkAddress(url)) {
    failed_.insert(url);
    if (done) done(QImage());
    return;
  }
  const bool inFlight = pending_.contains(url);
  pending_[url].append({context, std::move(done)});
  if (inFlight) return;
  QNetworkRequest req{QUrl(url)};
  req.setTransferTimeout(Http::kNoProgressTimeoutMs);
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  QNetworkReply* reply = nam_->get(req);
  connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
    reply->deleteLater();
    QByteArray bytes;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && (status == 0 || status == 200)) bytes = reply->readAll();
    // Decoding takes milliseconds per picture: it runs beside the UI thread, so that a
    // row of new tiles does not hold up a frame. The cache lives as long as the process.
    QThreadPool::globalInstance()->start([this, url, bytes] {
      QImage decoded;
      if (!bytes.isEmpty()) decoded.loadFromData(bytes);
      QMetaObject::invokeMethod(this, [this, url, img = decoded] {
        if (img.isNull()) {
          failed_.insert(url);
        } else {
          failed_.remove(url);
          store(url, img);
        }
        const QList<Waiter> waiters = pending_.take(url);
        for (const Waiter& w : waiters)
          if (w.context && w.done) w.done(img);
      }, Qt::QueuedConnection);
    });
  });
}

void ImageCache::precache(const QString& url) {
  if (url.isEmpty() || peek(url)) return;
  load(url, this, nullptr);
}

void ImageCache::clearMemory() {
  memory_.clear();
  order_.clear();
  bytes_ = 0;
}

NetworkImage::NetworkImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void NetworkImage::setPlaceholderAsset(const QString& asset) {
  placeholderImage_ = assetImage(asset);
  update();
}

void NetworkImage::setErrorAsset(const QString& asset) {
  errorImage_ = assetImage(asset);
  update();
}

void NetworkImage::reset(const QString& source) {
  source_ = source;
  previous_ = image_;
  image_ = QImage();
  scaled_ = QPixmap();
  failed_ = false;
  requested_ = false;
}

void NetworkImage::setAsset(const QString& asset) {
  if (asset == source_) return;
  reset(asset);
  const QImage img = assetImage(asset);
  if (img.isNull()) failed_ = true;
  else setImage(img);
  update();
}

void NetworkImage::setSource(const QString& s) {
  if (s == source_ && (failed_ || !image_.isNull() || requested_)) return;
  reset(s);
  if (!isNetworkAddress(source_)) {
    failed_ = true;
  } else if (const QImage* img = ImageCache::instance().peek(source_)) {
    setImage(*img);
  } else if (isVisible()) {
    startLoad();
  }
  update();
}

void NetworkImage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Lazy: only images that come on screen are fetched.
  if (image_.isNull() && !failed_ && isNetworkAddress(source_) && !requested_) startLoad();
}

void NetworkImage::startLoad() {
  requested_ = true;
  const QString want = source_;
  QPointer<NetworkImage> self(this);
  ImageCache::instance().load(want, this, [self, want](const QImage& img) {
    if (!self || self->source_ != want) return;
    if (img.isNull()) {
      self->failed_ = true;
      self->update();
    } else {
      self->setImage(img);
    }
  });
}

void NetworkImage::setImage(const QImage& img) {
  image_ = img;
  scaled_ = QPixmap();
  if (fadeMs_ > 0) {
    fadeStart_ = QDateTime::currentMSecsSinceEpoch();
    auto* t = new QTimer(this);
    t->setInterval(16);
    connect(t, &QTimer::timeout, this, [this, t] {
      update();
      if (QDateTime::currentMSecsSinceEpoch() - fadeStart_ > fadeMs_) t->deleteLater();
    });
    t->start();
  }
  update();
}

QRectF fitRect(const QSize& img, const QRectF& box, ImageFit fit) {
  if (fit == ImageFit::Fill || img.isEmpty()) return box;
  const qreal sx = box.width() / img.width();
  const qreal sy = box.height() / img.height();
  const qreal s = fit == ImageFit::Cover ? std::max(sx, sy) : std::min(sx, sy);
  const QSizeF sz(img.width() * s, img.height() * s);
  return QRectF(box.center().x() - sz.width() / 2, box.center().y() - sz.height() / 2, sz.width(), sz.height());
}

void NetworkImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(box, radius_, radius_);
    p.setClipPath(clip);
  }
  auto drawImage = [&](const QImage& img, qreal opacity) {
    if (img.isNull()) return;
    const QRectF target = fitRect(img.size(), box, fit_);
    p.setOpacity(opacity);
    // Scale once per size: painting a scaled pixmap is cheap, scaling is not.
    if (&img == &image_) {
      if (scaled_.isNull() || scaledFor_ != size()) {
        scaled_ = QPixmap::fromImage(img.scaled(target.size().toSize(), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation));
        scaledFor_ = size();
      }
      p.drawPixmap(target.topLeft(), scaled_);
    } else {
      p.drawImage(target, img);
    }
  };
  if (image_.isNull()) {
    if (placeholder_.alpha() > 0) p.fillRect(box, placeholder_);
    if (failed_ && !errorImage_.isNull()) drawImage(errorImage_, 1.0);
    else if (!placeholderImage_.isNull()) drawImage(placeholderImage_, 1.0);
    return;
  }
  qreal t = 1.0;
  if (fadeMs_ > 0 && fadeStart_ > 0)
    t = std::clamp((QDateTime::currentMSecsSinceEpoch() - fadeStart_) / qreal(fadeMs_), 0.0, 1.0);
  if (t < 1.0) {
    if (!previous_.isNull()) drawImage(previous_, 1.0 - t);
    else if (placeholder_.alpha() > 0) p.fillRect(box, placeholder_);
  }
  drawImage(image_, t);
}

}  // namespace vireo
