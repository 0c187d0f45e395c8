#include "vireo/network_image.h"
#include "vireo/memory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <cmath>

#include "vireo/http.h"
#include "vireo/paint.h"
#include "vireo/print.h"
#include "vireo/platform.h"
#include "vireo/startup.h"
#include "thread_rank.h"

namespace vireo {
bool isNetworkAddress(const QString& address) {
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

namespace {
QImage readAsset(const QString& path) {
  // A missing asset is told by its file alone: a reader given a name it cannot open goes
  // looking for the file under every format's suffix, loading each image plug-in to ask.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QImage();
  // Read as the format its name gives first: a reader left to guess asks every image
  // plug-in (loading each with its libraries, tens of milliseconds before the first
  // frame), where a PNG, as most assets are, needs none of them.
  const QByteArray named = QFileInfo(path).suffix().toLower().toLatin1();
  if (!named.isEmpty()) {
    QImageReader reader(&file, named);
    reader.setAutoDetectImageFormat(false);
    QImage img = reader.read();
    if (!img.isNull()) return img;
    file.seek(0);
  }
  // Misnamed or without a suffix: what the content says.
  QImageReader any(&file);
  return any.read();
}
}  // namespace

QImage assetImage(const QString& key) {
  static QHash<QString, QImage> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it.value();
  // Asset names are relative and stay inside the asset folder.
  const bool inside = !key.isEmpty() && QDir::isRelativePath(key) && !key.startsWith(QLatin1Char(':')) &&
                      !QDir::cleanPath(key).startsWith(QLatin1String("..")) && !key.contains(QLatin1String("://"));
  QImage img = inside ? readAsset(Assets::path(key)) : QImage();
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

// No server answered at all: nothing is known about the picture itself.
bool noServerReached(QNetworkReply::NetworkError e) {
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // the transfer time-out
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
      return true;
    default:
      return false;
  }
}
}  // namespace

ImageCache* ImageCache::existing() { return imageCache().data(); }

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

ImageCache::ImageCache() : decoded_(kDecodedBudget), encoded_(kEncodedBudget) {
  mapLargeBuffersApart();
  limitArenas();
  // Two threads at most: every thread that decodes keeps a heap arena of its own, and the
  // pictures freed in it stay there as holes; with a thread per core, scrolling a large
  // home kept some 20 MB more. Two decode a row of posters in a few milliseconds.
  decoders_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 2));
  fetchThread_ = new QThread();
  fetchThread_->setObjectName(QStringLiteral("pictures"));
  fetcher_ = new QObject();
  fetcher_->moveToThread(fetchThread_);
  fetchThread_->start();
}

ImageCache::~ImageCache() {
  // The client goes on its own thread, its replies aborted there; what they post after
  // that is dropped with this object.
  QMetaObject::invokeMethod(fetcher_, [f = fetcher_] { delete f; }, Qt::BlockingQueuedConnection);
  fetchThread_->quit();
  fetchThread_->wait();
  delete fetchThread_;
  decoders_.waitForDone();
}

namespace {
// The pictures' client, made on the fetch thread the first time it is needed.
QNetworkAccessManager* pictureClient(QObject* fetcher) {
  if (auto* nam = fetcher->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly)) return nam;
  auto* nam = new QNetworkAccessManager(fetcher);
  auto* disk = new QNetworkDiskCache(nam);
  // What the user looked at is theirs alone; the cache's own files are made 0600.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
  QDir().mkpath(dir);
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  disk->setCacheDirectory(dir);
  disk->setMaximumCacheSize(256LL * 1024 * 1024);
  nam->setCache(disk);
  return nam;
}
}  // namespace

namespace {
QString cacheKey(const QString& url, const ImageShape& shape) { return url + QLatin1Char('\n') + shape.key(); }
}  // namespace

ImageShape ImageShape::drawnAt(const QSizeF& box, qreal dpr, ImageFit fit, qreal radius, QColor backdrop) {
  ImageShape s;
  s.size = QSize(std::max(1, static_cast<int>(std::lround(box.width() * dpr))),
                 std::max(1, static_cast<int>(std::lround(box.height() * dpr))));
  s.fit = fit;
  s.radius = radius * dpr;
  s.backdrop = backdrop;
  s.devicePixelRatio = dpr;
  return s;
}

QString ImageShape::key() const {
  if (size.isEmpty()) return QString();
  return QStringLiteral("%1x%2/%3/%4/%5/%6")
      .arg(size.width())
      .arg(size.height())
      .arg(static_cast<int>(fit))
      .arg(radius)
      .arg(backdrop.isValid() ? QString::number(backdrop.rgba(), 16) : QString())
      .arg(devicePixelRatio);
}

QImage decodeImage(const QByteArray& bytes, const ImageShape& shape) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer);
  const QRectF box(QPointF(0, 0), QSizeF(shape.size));
  if (!shape.size.isEmpty() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
    // Shrinking inside the decoder costs a fraction of decoding the whole picture.
    const QSize natural = reader.size();
    if (natural.isValid()) {
      const QSize fitted = fitRect(natural, box, shape.fit).size().toSize();
      if (!fitted.isEmpty() && fitted.width() <= natural.width() && fitted.height() <= natural.height())
        reader.setScaledSize(fitted);
    }
  }
  QImage img = reader.read();
  if (img.isNull()) return img;
  if (!shape.size.isEmpty()) {
    const QRectF target = fitRect(img.size(), box, shape.fit);
    const QSize fitted(std::max(1, static_cast<int>(std::lround(target.width()))),
                       std::max(1, static_cast<int>(std::lround(target.height()))));
    if (img.size() != fitted) img = img.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (shape.fit != ImageFit::Contain && img.size() != shape.size) {
      // Only what the box shows is kept.
      const int x = std::clamp(static_cast<int>(std::lround(-target.left())), 0, std::max(0, img.width() - shape.size.width()));
      const int y = std::clamp(static_cast<int>(std::lround(-target.top())), 0, std::max(0, img.height() - shape.size.height()));
      img = img.copy(QRect(QPoint(x, y), shape.size));
    }
  }
  if (shape.radius > 0 || shape.backdrop.isValid()) {
    QImage out(img.size(), shape.backdrop.isValid() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    out.fill(shape.backdrop.isValid() ? shape.backdrop : QColor(Qt::transparent));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(img));
    p.drawRoundedRect(QRectF(out.rect()), shape.radius, shape.radius);
    p.end();
    img = out;
  } else {
    // The formats the raster painter copies fastest.
    img.convertTo(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  }
  img.setDevicePixelRatio(shape.size.isEmpty() ? 1.0 : shape.devicePixelRatio);
  return img;
}

const QImage* ImageCache::peek(const QString& url, const ImageShape& shape, QObject* claimant) {
  const QString key = cacheKey(url, shape);
  const Decoded* held = decoded_.object(key);
  if (!held) return nullptr;
  claim(key, claimant);
  return &held->image;
}

void ImageCache::claim(const QString& key, QObject* claimant) {
  if (!claimant) return;
  QList<QPointer<QObject>>& list = claims_[key];
  if (std::none_of(list.cbegin(), list.cend(), [&](const QPointer<QObject>& c) { return c == claimant; }))
    list.append(claimant);
}

void ImageCache::dropUnclaimed() {
  for (auto it = claims_.begin(); it != claims_.end();) {
    it->removeIf([](const QPointer<QObject>& c) { return c.isNull(); });
    if (!it->isEmpty() || pending_.contains(it.key())) {
      ++it;
      continue;
    }
    // One held elsewhere (a painter shows it) frees nothing by leaving the cache.
    if (const Decoded* held = decoded_.object(it.key()); held && held->image.isDetached()) {
      dropped_ += held->image.sizeInBytes();
      decoded_.remove(it.key());
    }
    it = claims_.erase(it);
  }
  handBackFreedMemory();
}

void ImageCache::load(const QString& url, QObject* context, std::function<void(const QImage&)> done) {
  load(url, ImageShape{}, context, std::move(done));
}

void ImageCache::load(const QString& url, const ImageShape& shape, QObject* context,
                      std::function<void(const QImage&)> done) {
  if (const QImage* img = peek(url, shape, context)) {
    if (done) done(*img);
    return;
  }
  // A picture that failed fails again without a new request: an oversized picture would
  // otherwise be downloaded again at every showing (an advert every turn of the rotation).
  if (!isNetworkAddress(url) || failed_.contains(url)) {
    failed_.insert(url);
    if (done) done(QImage());
    return;
  }
  const QString key = cacheKey(url, shape);
  claim(key, context);
  const bool inFlight = pending_.contains(key);
  pending_[key].append({context, std::move(done)});
  if (inFlight) return;
  if (const QByteArray* bytes = encoded_.object(url)) {
    decode(url, shape, *bytes);
    return;
  }
  const bool downloading = downloads_.contains(url);
  downloads_[url].append(shape);
  if (!downloading) download(url);
}

void ImageCache::download(const QString& url) {
  QMetaObject::invokeMethod(fetcher_, [this, fetcher = fetcher_, url] {
    QNetworkRequest req{QUrl(url)};
    req.setTransferTimeout(Http::kNoProgressTimeoutMs);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = pictureClient(fetcher)->get(req);
    // A picture is held to the same cap as any answer: stopped while it arrives.
    Http::capAnswer(reply);
    traceRequest(reply);
    QObject::connect(reply, &QNetworkReply::finished, fetcher, [this, reply, url] {
      reply->deleteLater();
      QByteArray bytes;
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      const bool tooLarge = Http::answerTooLarge(reply);
      if (!tooLarge && reply->error() == QNetworkReply::NoError && (status == 0 || status == 200)) {
        bytes = reply->readAll();
        // A reply read in chunks leaves up to twice its size allocated: the budget counts
        // bytes held, so the slack goes first.
        bytes.squeeze();
      }
      const bool unreachable = !tooLarge && noServerReached(reply->error());
      QMetaObject::invokeMethod(
          this, [this, url, bytes, tooLarge, unreachable] { downloaded(url, bytes, tooLarge, unreachable); },
          Qt::QueuedConnection);
    });
  }, Qt::QueuedConnection);
}

void ImageCache::downloaded(const QString& url, const QByteArray& bytes, bool tooLarge, bool unreachable) {
  if (tooLarge)
    print(QStringLiteral("Picture not loaded: ") + Http::tooLargeMessage() + QStringLiteral(" (") +
          QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() +
          QLatin1Char(')'));
  const QList<ImageShape> shapes = downloads_.take(url);
  if (bytes.isEmpty()) {
    // A server that was down for a moment must not leave its pictures blank for the run.
    if (!unreachable) failed_.insert(url);
    for (const ImageShape& shape : shapes) finish(cacheKey(url, shape), QImage());
    return;
  }
  // Kept while there is room, so the same picture at another size needs no new fetch.
  encoded_.insert(url, new QByteArray(bytes), bytes.capacity());
  for (const ImageShape& shape : shapes) decode(url, shape, bytes);
}

void ImageCache::decode(const QString& url, const ImageShape& shape, const QByteArray& bytes) {
  // Decoding takes milliseconds per picture: it runs beside the UI thread, so that a
  // row of new tiles does not hold up a frame. The cache lives as long as the process.
  const QString key = cacheKey(url, shape);
  ++decodes_;
  decoders_.start([this, url, key, shape, bytes] {
    lowerThisThread();
    const QImage decoded = decodeImage(bytes, shape);
    QMetaObject::invokeMethod(this, [this, url, key, img = decoded] {
      if (img.isNull()) failed_.insert(url);
      else failed_.remove(url);
      finish(key, img);
    }, Qt::QueuedConnection);
  });
}

void ImageCache::finish(const QString& key, const QImage& img) {
  if (tracing()) trace(QStringLiteral("image: decoded ") + redact(QUrl(key.section(QLatin1Char('\n'), 0, 0)).path()));
  if (!img.isNull()) {
    const qint64 before = decoded_.totalCost();
    const qsizetype cost = std::max<qsizetype>(1, img.sizeInBytes());
    decoded_.insert(key, new Decoded{img}, cost);
    dropped_ += std::max<qint64>(0, before + cost - decoded_.totalCost());
    handBackFreedMemory();
  }
  ++arrivals_;
  const QList<Waiter> waiters = pending_.take(key);
  for (const Waiter& w : waiters)
    if (w.context && w.done) w.done(img);
}

ImageCache::Decoded::~Decoded() { releaseApart(std::move(image)); }

void ImageCache::handBackFreedMemory() {
  // Pictures freed while others are decoded beside the UI thread leave the heap in holes
  // that the allocator keeps: scrolling a large home kept some 30 MB that way. After every
  // few megabytes dropped, the free pages go back to the system, off the UI thread.
  constexpr qint64 kTrimEvery = 4LL * 1024 * 1024;
  if (dropped_ < kTrimEvery) return;
  dropped_ = 0;
  returnFreedMemorySoon();
}

void ImageCache::precache(const QString& url) {
  if (!isNetworkAddress(url) || failed_.contains(url) || encoded_.contains(url) || downloads_.contains(url)) return;
  downloads_.insert(url, {});
  download(url);
}

void ImageCache::clearMemory() {
  decoded_.clear();
  encoded_.clear();
  claims_.clear();
}

NetworkImage::NetworkImage(QWidget* parent) : QWidget(parent), fade_(new AnimatedValue(1.0, this)) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  fade_->setOnChange([this](double) { update(); });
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
  heldKey_.clear();
  loadingKey_.clear();
}

ImageShape NetworkImage::wantedShape() const {
  if (size().isEmpty()) return ImageShape{};
  return ImageShape::drawnAt(size(), devicePixelRatioF(), fit_);
}

void NetworkImage::setAsset(const QString& asset) {
  if (asset == source_) return;
  reset(asset);
  const QImage img = assetImage(asset);
  if (img.isNull()) failed_ = true;
  else setImage(img);
  update();
}

void NetworkImage::setKeptSources(int n) {
  keptSources_ = std::max(0, n);
  while (kept_.size() > keptSources_) kept_.removeFirst();
}

void NetworkImage::keep() {
  if (keptSources_ <= 0 || image_.isNull()) return;
  kept_.removeIf([this](const Kept& k) { return k.source == source_; });
  kept_.append({source_, heldKey_, image_});
  while (kept_.size() > keptSources_) kept_.removeFirst();
}

void NetworkImage::setSource(const QString& s) {
  if (s == source_ && (failed_ || !image_.isNull() || requested_)) return;
  reset(s);
  const QString want = wantedShape().key();
  const auto held = std::find_if(kept_.cbegin(), kept_.cend(),
                                 [&](const Kept& k) { return k.source == source_ && k.key == want; });
  if (held != kept_.cend()) {
    heldKey_ = want;
    setImage(held->image);
  } else if (!isNetworkAddress(source_) || ImageCache::instance().failed(source_)) {
    failed_ = true;
  } else if (const QImage* img = ImageCache::instance().peek(source_, wantedShape(), this)) {
    heldKey_ = wantedShape().key();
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
  const ImageShape shape = wantedShape();
  const QString key = shape.key();
  if (requested_ && loadingKey_ == key) return;
  requested_ = true;
  loadingKey_ = key;
  const QString want = source_;
  QPointer<NetworkImage> self(this);
  ImageCache::instance().load(want, shape, this, [self, want, key](const QImage& img) {
    if (!self || self->source_ != want) return;
    if (self->loadingKey_ == key) self->loadingKey_.clear();
    if (img.isNull()) {
      if (self->image_.isNull()) self->failed_ = true;
      self->update();
    } else if (!self->image_.isNull()) {
      // The same picture decoded for a new size: no fade.
      self->image_ = img;
      self->scaled_ = QPixmap();
      self->heldKey_ = key;
      self->keep();
      self->update();
    } else {
      self->heldKey_ = key;
      self->setImage(img);
    }
  });
}

void NetworkImage::setImage(const QImage& img) {
  image_ = img;
  scaled_ = QPixmap();
  keep();
  emit loaded();
  if (fadeMs_ > 0) {
    fade_->jumpTo(0.0);
    fade_->animateTo(1.0, fadeMs_);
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
  // Resized since the picture was decoded: decoded again for the new size, shown
  // stretched until then.
  if (!image_.isNull() && loadingKey_.isEmpty() && isNetworkAddress(source_) && heldKey_ != wantedShape().key())
    startLoad();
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
      const qreal dpr = devicePixelRatioF();
      const QSize px = (target.size() * dpr).toSize();
      if (img.size() == px) {
        p.drawImage(target.topLeft(), img);
        return;
      }
      if (scaled_.isNull() || scaledFor_ != size()) {
        scaled_ = QPixmap::fromImage(img.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(dpr);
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
    else if (failed_ && errorIcon_) paintErrorIcon(p, box);
    else if (!placeholderImage_.isNull()) drawImage(placeholderImage_, 1.0);
    return;
  }
  const qreal t = std::clamp(fade_->value(), 0.0, 1.0);
  if (t < 1.0) {
    if (!previous_.isNull()) drawImage(previous_, 1.0 - t);
    else if (placeholder_.alpha() > 0) p.fillRect(box, placeholder_);
  }
  drawImage(image_, t);
}

}  // namespace vireo
