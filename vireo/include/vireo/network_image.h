#pragma once
// Images from the network with a memory cache and an on-disk cache, shown with a
// placeholder while loading and an error image when the load fails.
#include <QColor>
#include <QHash>
#include <QNetworkAccessManager>
#include <QSet>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace vireo {

enum class ImageFit { Cover, Contain, Fill };

// Whether a picture address may be fetched: http or https with a host. Addresses from a
// server are nothing else, so a path, "file:" or "qrc:" never reaches a file.
bool isNetworkAddress(const QString& address);

// Where an image of size `image` lands in `box` under `fit`, centred.
QRectF fitRect(const QSize& image, const QRectF& box, ImageFit fit);

class ImageCache : public QObject {
  Q_OBJECT
 public:
  static ImageCache& instance();
  // The decoded image when it is in memory.
  const QImage* peek(const QString& url) const;
  // Loads (once per URL at a time); `done` runs with a null image on failure, and at once
  // for an address that is not a network address.
  void load(const QString& url, QObject* context, std::function<void(const QImage&)> done);
  // Fetches ahead of display.
  void precache(const QString& url);
  bool failed(const QString& url) const { return failed_.contains(url); }
  void clearMemory();

 private:
  ImageCache();
  struct Waiter {
    QPointer<QObject> context;
    std::function<void(const QImage&)> done;
  };
  QHash<QString, QImage> memory_;
  QList<QString> order_;
  qint64 bytes_ = 0;
  QHash<QString, QList<Waiter>> pending_;
  QSet<QString> failed_;
  QNetworkAccessManager* nam_ = nullptr;
  void store(const QString& url, const QImage& img);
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
  void setCornerRadius(qreal r) { radius_ = r; update(); }
  // Cross-fade length when the image arrives or changes; 0 for none.
  void setFadeMs(int ms) { fadeMs_ = ms; }
  bool isLoaded() const { return !image_.isNull(); }
  bool hasFailed() const { return failed_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void reset(const QString& source);
  void startLoad();
  void setImage(const QImage& img);
  QString source_;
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
  qint64 fadeStart_ = 0;
  bool failed_ = false;
  bool requested_ = false;
};

// Loads an asset image by key, or a null image (also for a key that leaves the asset
// folder).
QImage assetImage(const QString& key);

}  // namespace vireo
