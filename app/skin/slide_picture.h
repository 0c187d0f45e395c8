#pragma once
// The picture of a carousel page under its shade, drawn once per size and copied while the
// page stands still (every key press repaints the whole window); while the page moves (a
// turn, the band growing or shrinking) the last drawing follows stretched and is drawn afresh
// once the size has held still for a moment.
#include <QColor>
#include <QPixmap>
#include <QTimer>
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

  SlidePicture(QWidget* owner, Look look);
  void setSource(const QString& url);
  // Paints into `frame` of the owner.
  void paint(QPainter& p, const QRectF& frame);
  vireo::ImagePainter::Status status() const { return image_.status(); }

 private:
  QWidget* owner_;
  Look look_;
  vireo::ImagePainter image_;
  QPixmap cache_;
  QSize cachedSize_;
  int cachedStatus_ = -1;
  QTimer settle_;
};

}  // namespace skin
