#pragma once
// The picture of a carousel page under its shade, drawn once per picture and size and kept
// for every page that shows it there again (a carousel turns through the same slides over
// and over). While anything moves (a turn, the band growing or shrinking) the page's last
// drawing follows stretched; once everything stands still it is drawn at its size.
#include <QColor>
#include <QPixmap>
#include <functional>
#include <optional>

#include <vireo/paint.h>

class QPainter;
class QWidget;

namespace skin {

class SlidePicture {
 public:
  struct Look {
    std::optional<QColor> loading;  // the fill while the picture loads; none: nothing
    bool errorIcon = true;          // an error icon when it cannot be loaded
    qreal radius = 8;
    // A shade from `shadeBottom` at the bottom edge to `shadeMiddle` at the middle.
    QColor shadeBottom;
    QColor shadeMiddle;
  };
  // Drawn into the drawing over the shade, in the drawing's own box.
  using Overlay = std::function<void(QPainter&, const QRectF& box)>;

  // What the drawings kept across pages may take together.
  static constexpr qint64 kKeptBytes = 32LL * 1024 * 1024;

  SlidePicture(QWidget* owner, Look look);
  void setSource(const QString& url);
  // What is drawn over the shade; `key` tells drawings with other overlays apart (a new key
  // draws afresh).
  void setOverlay(Overlay overlay, const QString& key);
  // Paints into `frame` of the owner.
  void paint(QPainter& p, const QRectF& frame);
  vireo::ImagePainter::Status status() const { return image_.status(); }
  // Whether the last paint drew the drawing made for the frame's size, not another one
  // stretched while something moved.
  bool settled() const { return settled_; }
  // Whether the last paint showed the picture (not the fill while it loads, nor the error).
  bool showsPicture() const { return showsPicture_; }
  // Drawings made so far in the process.
  static qint64 drawingsMade();
  // Has the picture at `url` decoded for a drawing into a frame of `frame` size, as a page
  // would before it draws it (`context`: while it lives).
  static void fetchAhead(const QString& url, const QSizeF& frame, qreal dpr, QObject* context);

 private:
  QString keyFor(QSize size, qreal dpr) const;
  QPixmap draw(QSize size, qreal dpr);
  QWidget* owner_;
  Look look_;
  QString lookKey_;
  Overlay overlay_;
  QString overlayKey_;
  vireo::ImagePainter image_;
  // The owner's last drawing; its key names the picture, look, size and status it shows.
  QPixmap last_;
  QString lastKey_;
  QString lastPicture_;  // the same without the size: what may be stretched while moving
  bool lastFinal_ = false;
  bool settled_ = false;
  bool showsPicture_ = false;
  bool lastLoaded_ = false;
};

}  // namespace skin
