#pragma once
// Images from the network with a memory cache and an on-disk cache, shown with a
// placeholder while loading and an error image when the load fails.
#include <QCache>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "vireo/curves.h"

namespace vireo {

enum class ImageFit { Cover, Contain, Fill };

// Whether a picture address may be fetched: http or https with a host. Addresses from a
// server are nothing else, so a path, "file:" or "qrc:" never reaches a file.
bool isNetworkAddress(const QString& address);

// Where an image of size `image` lands in `box` under `fit`, centred.
QRectF fitRect(const QSize& image, const QRectF& box, ImageFit fit);

// How a picture is held in memory: decoded at the size it is drawn (device pixels), so
// a poster shown at 100 x 170 costs 100 x 170 pixels whatever the server sent. An empty
// size keeps the picture as it comes.
struct ImageShape {
  QSize size;
  ImageFit fit = ImageFit::Cover;
  // Corners cut at this radius (device pixels).
  qreal radius = 0;
  // When valid, the picture (corners included) is composed over it: the copy is opaque
  // and draws without blending.
  QColor backdrop;
  qreal devicePixelRatio = 1.0;

  // The shape for drawing into `box` (logical pixels) on a device of `dpr`.
  static ImageShape drawnAt(const QSizeF& box, qreal dpr, ImageFit fit, qreal radius = 0, QColor backdrop = {});
  QString key() const;
};

// Decodes `bytes` as `shape` asks: fitted, cropped to the box for Cover and Fill, cut and
// composed when asked. A null image when the bytes are no picture.
QImage decodeImage(const QByteArray& bytes, const ImageShape& shape);

class ImageCache : public QObject {
  Q_OBJECT
 public:
  // What the decoded pictures in memory may take together.
  static constexpr qint64 kDecodedBudget = 16LL * 1024 * 1024;
  // What the downloaded (still encoded) pictures kept for a decode at another size may take.
  static constexpr qint64 kEncodedBudget = 4LL * 1024 * 1024;

  static ImageCache& instance();
  // The cache when one was made, without making one.
  static ImageCache* existing();
  // The decoded image when it is in memory (as it comes when no shape is given);
  // `claimant` shows it from now on (see dropUnclaimed).
  const QImage* peek(const QString& url, const ImageShape& shape = {}, QObject* claimant = nullptr);
  // Loads (once per URL and shape at a time); `done` runs with a null image on failure,
  // and at once for an address that is not a network address or whose picture failed
  // before: a failure is remembered for the run, and the address is not asked for again,
  // unless no server could be reached (that address is asked for again next time).
  void load(const QString& url, QObject* context, std::function<void(const QImage&)> done);
  void load(const QString& url, const ImageShape& shape, QObject* context, std::function<void(const QImage&)> done);
  // Fetches ahead of display (not a picture that failed); the picture is decoded when it
  // is first drawn.
  void precache(const QString& url);
  bool failed(const QString& url) const { return failed_.contains(url); }
  // Bytes of the decoded pictures held.
  qint64 decodedBytes() const { return decoded_.totalCost(); }
  // Pictures handed to their waiters so far (failures included), for profiling.
  qint64 arrivals() const { return arrivals_; }
  // Decodes started so far.
  qint64 decodes() const { return decodes_; }
  // Whether a download or a decode is under way.
  bool busy() const { return !pending_.isEmpty() || !downloads_.isEmpty(); }
  void clearMemory();
  // Lets go of the decoded pictures whose every claimant (what asked for them, or peeked
  // with a claimant) is gone and that nothing else holds: a closed page's pictures, which
  // the next page's would otherwise push the home's out of the budget to make room.
  void dropUnclaimed();
  ~ImageCache() override;

 private:
  ImageCache();
  struct Waiter {
    QPointer<QObject> context;
    std::function<void(const QImage&)> done;
  };
  // A decoded picture that leaves the cache is let go off the UI thread.
  struct Decoded {
    QImage image;
    ~Decoded();
  };
  QCache<QString, Decoded> decoded_;
  QCache<QString, QByteArray> encoded_;
  // Waiters per decoded key; the shapes waiting for each download.
  QHash<QString, QList<Waiter>> pending_;
  QHash<QString, QList<ImageShape>> downloads_;
  // What asked for each decoded key; keys asked for without a context are not here.
  QHash<QString, QList<QPointer<QObject>>> claims_;
  void claim(const QString& key, QObject* claimant);
  QSet<QString> failed_;
  // The pictures' client and its replies live on a thread of their own: a reply's many
  // steps (headers, pieces, its end, its deletion) would otherwise each be a turn of the
  // UI thread, several per picture; it hands over the bytes once.
  QThread* fetchThread_ = nullptr;
  QObject* fetcher_ = nullptr;
  void download(const QString& url);
  void downloaded(const QString& url, const QByteArray& bytes, bool tooLarge, bool unreachable);
  void decode(const QString& url, const ImageShape& shape, const QByteArray& bytes);
  void finish(const QString& key, const QImage& img);
  void handBackFreedMemory();
  qint64 dropped_ = 0;
  qint64 arrivals_ = 0;
  qint64 decodes_ = 0;
  // Last member: gone first, waiting for decodes under way while the rest still stands.
  QThreadPool decoders_;
};

class NetworkImage : public QWidget {
  Q_OBJECT
 public:
  explicit NetworkImage(QWidget* parent = nullptr);
  // A picture address from a server: fetched when it is a network address; anything
  // else (empty included) shows the error picture.
  void setSource(const QString& url);
  // One of the app's own pictures by its asset name ("assets/images/x.png").
  void setAsset(const QString& asset);
  QString source() const { return source_; }
  void setFit(ImageFit f) { fit_ = f; update(); }
  void setPlaceholderColor(const QColor& c) { placeholder_ = c; update(); }
  void setPlaceholderAsset(const QString& asset);
  void setErrorAsset(const QString& asset);
  // The toolkit's error icon in place of a picture that cannot be loaded (over the
  // placeholder colour); an error asset, when set, is drawn instead.
  void setErrorIcon(bool on) {
    errorIcon_ = on;
    update();
  }
  void setCornerRadius(qreal r) { radius_ = r; update(); }
  // Cross-fade length when the image arrives or changes; 0 for none.
  void setFadeMs(int ms) { fadeMs_ = ms; }
  bool isLoaded() const { return !image_.isNull(); }
  bool hasFailed() const { return failed_; }
  // Holds the pictures of the last `n` sources shown, as drawn: a rotation through a few
  // large pictures (adverts) decodes each once, whatever the shared cache lets go meanwhile.
  void setKeptSources(int n);

 signals:
  // A picture is there to draw (the first one for a source; a new size emits nothing).
  void loaded();

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void reset(const QString& source);
  void startLoad();
  void setImage(const QImage& img);
  ImageShape wantedShape() const;
  QString source_;
  // The shape the picture held was decoded for, and the one being decoded.
  QString heldKey_;
  QString loadingKey_;
  QImage image_;
  QImage previous_;
  QPixmap scaled_;
  QSize scaledFor_;
  QImage placeholderImage_;
  QImage errorImage_;
  QColor placeholder_ = Qt::transparent;
  ImageFit fit_ = ImageFit::Cover;
  qreal radius_ = 0;
  int fadeMs_ = 0;
  // 0 to 1 over a fade, on the frames every moving value shares; 1 when none runs.
  AnimatedValue* fade_ = nullptr;
  bool failed_ = false;
  bool errorIcon_ = false;
  bool requested_ = false;
  // Pictures held for setKeptSources(), the one shown last at the back.
  struct Kept {
    QString source;
    QString key;
    QImage image;
  };
  QList<Kept> kept_;
  int keptSources_ = 0;
  void keep();
};

// Loads an asset image by key, or a null image (also for a key that leaves the asset
// folder).
QImage assetImage(const QString& key);

}  // namespace vireo
