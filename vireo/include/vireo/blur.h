#pragma once
// Blurred pictures for page backdrops. A blur over a whole screen costs far more than a
// frame, so each blurred copy is made once per picture, sigma and size beside the UI
// thread, kept, and painted as a plain pixmap afterwards.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include "vireo/curves.h"
#include "vireo/network_image.h"
#include "vireo/paint.h"

namespace vireo {

// A Gaussian blur of `img` in place (three box blurs), on every channel; the image
// becomes premultiplied ARGB32. Past the edges the border pixels repeat, so a blurred
// picture keeps its colours up to its edges instead of fading to transparent.
void gaussianBlur(QImage& img, double sigma);

// `src` fitted into `size` under `fit` (Cover crops, Contain leaves transparent bands),
// then blurred with `sigma`. Large sigmas are blurred on a smaller copy and scaled up:
// the result is smooth either way, and many times cheaper.
QImage blurredCopy(const QImage& src, QSize size, double sigma, ImageFit fit = ImageFit::Cover);

// Blurred copies made so far in this process (traces and tests).
int blurredCopiesMade();

// A picture (network address or asset name) drawn blurred over the whole widget, fading in
// when its blurred copy is ready, under an optional black veil. Widgets showing the same
// picture at the same sigma and size share one copy.
class BlurredImage : public QWidget {
  Q_OBJECT
 public:
  explicit BlurredImage(QWidget* parent = nullptr);
  ~BlurredImage() override;

  // A picture address from a server (http or https only) ...
  void setSource(const QString& url);
  // ... or one of the app's own pictures by its asset name.
  void setAsset(const QString& asset);
  const QString& source() const { return painter_.source(); }
  void setSigma(double sigma);
  double sigma() const { return sigma_; }
  // Opacity of the black laid over the picture (0: none); it shows before the picture
  // too, so a page stays dark while its picture loads or when it fails.
  void setVeil(qreal opacity);
  qreal veil() const { return veil_; }
  void setFit(ImageFit fit);
  void setFadeMs(int ms) { fadeMs_ = ms; }
  // The blurred copy for the present size is shown.
  bool isReady() const { return !shown_.isNull() && shownFor_ == pixelSize(); }
  bool hasFailed() const { return painter_.status() == ImagePainter::Status::Failed; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QSize pixelSize() const;
  QString cacheKey(QSize px) const;
  void take(const QPixmap& pm, QSize px);
  void reset();
  void unsettle();

  ImagePainter painter_;
  double sigma_ = 10.0;
  qreal veil_ = 0.0;
  ImageFit fit_ = ImageFit::Cover;
  int fadeMs_ = 300;
  QPixmap shown_;
  QSize shownFor_;
  QPixmap previous_;
  // The picture at rest with its veil on it: one copy a paint, without blending when opaque.
  QPixmap settled_;
  QString waitingFor_;
  AnimatedValue fade_;
};

}  // namespace vireo
