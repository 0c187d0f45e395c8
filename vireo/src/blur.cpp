#include "vireo/blur.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vireo {
namespace {

// One box blur along the rows: each pixel becomes the mean of the 2r + 1 around it.
void boxRows(const QImage& src, QImage& dst, int r) {
  const int w = src.width();
  const int n = 2 * r + 1;
  const uint64_t mul = (uint64_t{1} << 32) / n;
  for (int y = 0; y < src.height(); ++y) {
    const uint8_t* s = src.constScanLine(y);
    uint8_t* d = dst.scanLine(y);
    auto at = [&](int x) { return s + 4 * std::clamp(x, 0, w - 1); };
    uint32_t acc[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i)
      for (int c = 0; c < 4; ++c) acc[c] += at(i)[c];
    for (int x = 0; x < w; ++x) {
      const uint8_t* in = at(x + r + 1);
      const uint8_t* out = at(x - r);
      for (int c = 0; c < 4; ++c) {
        d[4 * x + c] = static_cast<uint8_t>((acc[c] * mul + (uint64_t{1} << 31)) >> 32);
        acc[c] += in[c];
        acc[c] -= out[c];
      }
    }
  }
}

// The same down the columns, walking rows so that memory is read in order.
void boxColumns(const QImage& src, QImage& dst, int r) {
  const int w = src.width();
  const int h = src.height();
  const int n = 2 * r + 1;
  const uint64_t mul = (uint64_t{1} << 32) / n;
  const size_t len = static_cast<size_t>(w) * 4;
  std::vector<uint32_t> acc(len, 0);
  auto row = [&](int y) { return src.constScanLine(std::clamp(y, 0, h - 1)); };
  for (int i = -r; i <= r; ++i) {
    const uint8_t* s = row(i);
    for (size_t k = 0; k < len; ++k) acc[k] += s[k];
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst.scanLine(y);
    const uint8_t* in = row(y + r + 1);
    const uint8_t* out = row(y - r);
    for (size_t k = 0; k < len; ++k) {
      d[k] = static_cast<uint8_t>((acc[k] * mul + (uint64_t{1} << 31)) >> 32);
      acc[k] += in[k];
      acc[k] -= out[k];
    }
  }
}

std::atomic<int> gMade{0};

struct BlurStore {
  // The copies of the two latest backdrops, whatever their size: a page keeps its own
  // while it lives, so the store only serves a page made again or a twin. Kept by bytes,
  // it held a screen-sized copy for every page of an evening, some 4-8 MB each.
  QCache<QString, QPixmap> done{2};
  QHash<QString, QList<QPointer<BlurredImage>>> waiting;
};

BlurStore& store() {
  static BlurStore s;
  static bool routine = false;
  if (!routine && QCoreApplication::instance()) {
    routine = true;
    // Pixmaps go while the GUI does, not at exit after it.
    qAddPostRoutine([] { store().done.clear(); });
  }
  return s;
}

}  // namespace

void gaussianBlur(QImage& img, double sigma) {
  if (img.isNull() || !(sigma > 0.1)) return;
  if (img.format() != QImage::Format_ARGB32_Premultiplied) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Box widths of three passes whose sum approaches the Gaussian (W3C's approximation).
  const double wIdeal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  int wl = static_cast<int>(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0);
  const int m = static_cast<int>(std::lround(mIdeal));
  QImage tmp(img.size(), img.format());
  for (int i = 0; i < 3; ++i) {
    const int r = ((i < m) ? wl : wu) / 2;
    if (r <= 0) continue;
    boxRows(img, tmp, r);
    boxColumns(tmp, img, r);
  }
}

QImage blurredCopy(const QImage& src, QSize size, double sigma, ImageFit fit) {
  if (src.isNull() || size.isEmpty()) return {};
  // The blur hides detail finer than sigma: a copy 1/f the size blurred by sigma / f
  // looks the same once scaled up.
  const int f = std::clamp(static_cast<int>(sigma / 2.5), 1, 4);
  const QSize small((size.width() + f - 1) / f, (size.height() + f - 1) / f);
  QImage canvas(small, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    const QRectF target = fitRect(src.size(), QRectF(QPointF(0, 0), QSizeF(small)), fit);
    const QSize want(std::max(1, static_cast<int>(std::lround(target.width()))),
                     std::max(1, static_cast<int>(std::lround(target.height()))));
    QPainter p(&canvas);
    p.drawImage(target.topLeft(), src.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  gaussianBlur(canvas, sigma / f);
  if (f > 1) canvas = canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return canvas;
}

int blurredCopiesMade() { return gMade.load(); }

BlurredImage::BlurredImage(QWidget* parent) : QWidget(parent), fade_(1.0, this) {
  fade_.setOnChange([this](double) { update(); });
  fade_.setOnFinished([this] { previous_ = QPixmap(); });
}

BlurredImage::~BlurredImage() = default;

void BlurredImage::setSource(const QString& s) {
  if (s == painter_.source() && painter_.status() != ImagePainter::Status::None) return;
  painter_.setSource(s);
  reset();
}

void BlurredImage::setAsset(const QString& a) {
  if (a == painter_.source() && painter_.status() != ImagePainter::Status::None) return;
  painter_.setAsset(a);
  reset();
}

void BlurredImage::setSigma(double sigma) {
  if (sigma == sigma_) return;
  sigma_ = sigma;
  reset();
}

void BlurredImage::setVeil(qreal opacity) {
  veil_ = std::clamp(opacity, 0.0, 1.0);
  unsettle();
  update();
}

void BlurredImage::unsettle() {
  settled_ = QPixmap();
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BlurredImage::setFit(ImageFit fit) {
  if (fit == fit_) return;
  fit_ = fit;
  reset();
}

void BlurredImage::reset() {
  // What was shown fades out under the new picture.
  if (!shown_.isNull()) previous_ = shown_;
  unsettle();
  shown_ = QPixmap();
  shownFor_ = QSize();
  waitingFor_.clear();
  update();
}

QSize BlurredImage::pixelSize() const {
  const qreal dpr = devicePixelRatioF();
  return QSize(static_cast<int>(std::lround(width() * dpr)), static_cast<int>(std::lround(height() * dpr)));
}

QString BlurredImage::cacheKey(QSize px) const {
  return QStringLiteral("%1\n%2\n%3x%4\n%5")
      .arg(painter_.source())
      .arg(sigma_)
      .arg(px.width())
      .arg(px.height())
      .arg(static_cast<int>(fit_));
}

void BlurredImage::take(const QPixmap& pm, QSize px) {
  const bool first = shown_.isNull();
  unsettle();
  shown_ = pm;
  shown_.setDevicePixelRatio(devicePixelRatioF());
  shownFor_ = px;
  waitingFor_.clear();
  // A new picture fades in; the same picture at a new size just replaces the old copy.
  if (first) {
    fade_.jumpTo(0.0);
    fade_.animateTo(1.0, fadeMs_);
    if (!fade_.isRunning()) previous_ = QPixmap();
  }
  update();
}

void BlurredImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QSize px = pixelSize();
  if (!px.isEmpty() && painter_.source().size() > 0) {
    painter_.ensure(this);
    // A picture that cannot be had leaves the veil alone, not the picture shown before.
    if (painter_.status() == ImagePainter::Status::Failed) previous_ = QPixmap();
    if (painter_.status() == ImagePainter::Status::Loaded && shownFor_ != px) {
      const QString key = cacheKey(px);
      BlurStore& s = store();
      if (QPixmap* hit = s.done.object(key)) {
        take(*hit, px);
      } else if (waitingFor_ != key) {
        waitingFor_ = key;
        const bool running = s.waiting.contains(key);
        s.waiting[key].append(QPointer<BlurredImage>(this));
        if (!running) {
          const QImage src = painter_.image();
          const double sigma = sigma_;
          const ImageFit fit = fit_;
          QThreadPool::globalInstance()->start([key, src, px, sigma, fit] {
            const QImage out = blurredCopy(src, px, sigma, fit);
            QMetaObject::invokeMethod(qApp, [key, out, px] {
              ++gMade;
              BlurStore& st = store();
              const QPixmap pm = QPixmap::fromImage(out);
              st.done.insert(key, new QPixmap(pm));
              // Waiters get the copy itself: the cache may refuse or drop it.
              for (const QPointer<BlurredImage>& w : st.waiting.take(key))
                if (w && w->waitingFor_ == key) w->take(pm, px);
            }, Qt::QueuedConnection);
          });
        }
      }
    }
  }
  const QRectF box = rect();
  const qreal t = fade_.value();
  if (!shown_.isNull() && shownFor_ == px && t >= 1.0 && previous_.isNull()) {
    if (settled_.isNull()) {
      QImage img = shown_.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      img.setDevicePixelRatio(1.0);
      if (veil_ > 0) {
        QPainter ip(&img);
        ip.fillRect(img.rect(), QColor(0, 0, 0, static_cast<int>(std::lround(veil_ * 255))));
      }
      bool opaque = true;
      for (int y = 0; y < img.height() && opaque; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
          if (qAlpha(line[x]) != 255) {
            opaque = false;
            break;
          }
      }
      if (opaque) img = img.convertToFormat(QImage::Format_RGB32);
      settled_ = QPixmap::fromImage(img);
      settled_.setDevicePixelRatio(devicePixelRatioF());
      // Nothing under an opaque copy needs painting first.
      setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }
    drawInPieces(p, [&] { p.drawPixmap(QPointF(0, 0), settled_); });
    return;
  }
  if (!previous_.isNull() && (t < 1.0 || shown_.isNull())) {
    p.setOpacity(shown_.isNull() ? 1.0 : 1.0 - t);
    p.drawPixmap(box, previous_, QRectF(previous_.rect()));
  }
  if (!shown_.isNull()) {
    p.setOpacity(t);
    // Until the copy for a new size is ready, the old one is stretched over it.
    if (shownFor_ == px) p.drawPixmap(QPointF(0, 0), shown_);
    else {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawPixmap(box, shown_, QRectF(shown_.rect()));
    }
  }
  p.setOpacity(1.0);
  if (veil_ > 0) p.fillRect(box, QColor(0, 0, 0, static_cast<int>(std::lround(veil_ * 255))));
}

}  // namespace vireo
