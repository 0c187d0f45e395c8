#include "Classic/Screens/focus_background.h"

#include <QLinearGradient>
#include <QPainter>

#include <vireo/network_image.h>
#include <vireo/paint.h>

namespace {
// The two shades over the picture, painted above it.
class Shades : public QWidget {
 public:
  Shades(QColor shade, QWidget* parent) : QWidget(parent), shade_(shade) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Repainted under every fade step of the picture: drawn once per size.
    layer_.paint(p, this, QString(), [this](QPainter& p) {
      QColor soft = shade_;
      soft.setAlphaF(0.54);
      QLinearGradient across(0, 0, width(), 0);
      across.setColorAt(0.0, shade_);
      across.setColorAt(0.25, shade_);
      across.setColorAt(0.5, soft);
      across.setColorAt(0.75, soft);
      across.setColorAt(1.0, soft);
      p.fillRect(rect(), across);
      const qreal top = height() / 3.0;
      QLinearGradient up(0, height(), 0, top);
      up.setColorAt(0.0, Qt::black);
      up.setColorAt(0.3, Qt::black);
      up.setColorAt(0.7, QColor(0, 0, 0, 0));
      up.setColorAt(1.0, QColor(0, 0, 0, 0));
      p.fillRect(QRectF(0, top, width(), height() - top), up);
    });
  }

 private:
  QColor shade_;
  vireo::PaintLayer layer_;
};
}  // namespace

FocusBackground::FocusBackground(QColor shade, QWidget* parent)
    : QWidget(parent), shade_(shade), image_(new vireo::NetworkImage(this)), overlay_(new Shades(shade, this)) {
  setObjectName(QStringLiteral("focusBackground"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Black all over: nothing under it is painted.
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_->setObjectName(QStringLiteral("backgroundImage"));
  image_->setFit(vireo::ImageFit::Cover);
  image_->setFadeMs(kFadeMs);
  image_->hide();
}

void FocusBackground::setPicture(const QString& source) {
  if (source == picture_) return;
  picture_ = source;
  image_->setVisible(!source.isEmpty());
  if (source.isEmpty()) return;
  if (source.startsWith(QStringLiteral("assets/"))) image_->setAsset(source);
  else image_->setSource(source);
}

void FocusBackground::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

void FocusBackground::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  image_->setGeometry(width() / 4, 0, width() - width() / 4, height() - height() / 4);
  overlay_->setGeometry(rect());
  overlay_->raise();
}
