#include "Classic/Screens/focus_background.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include <vireo/curves.h>
#include <vireo/worker.h>

namespace {
void paintShades(QPainter& p, QSize size, QColor shade) {
  QColor soft = shade;
  soft.setAlphaF(0.54);
  QLinearGradient across(0, 0, size.width(), 0);
  across.setColorAt(0.0, shade);
  across.setColorAt(0.25, shade);
  across.setColorAt(0.5, soft);
  across.setColorAt(0.75, soft);
  across.setColorAt(1.0, soft);
  p.fillRect(QRect(QPoint(), size), across);
  const qreal top = size.height() / 3.0;
  QLinearGradient up(0, size.height(), 0, top);
  up.setColorAt(0.0, Qt::black);
  up.setColorAt(0.3, Qt::black);
  up.setColorAt(0.7, QColor(0, 0, 0, 0));
  up.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.fillRect(QRectF(0, top, size.width(), size.height() - top), up);
}

QImage blank(QSize size, qreal dpr, bool opaque) {
  QImage img((QSizeF(size) * dpr).toSize(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(opaque ? QColor(Qt::black) : QColor(Qt::transparent));
  return img;
}

// Black, the picture fitted to cover `box` (scaled with care where it is not at that size),
// and the shades over it: what the picture rect shows once the picture has faded in.
// `reuse` is a plate retired on the UI thread: painted over when it is of the size wanted and
// no one else holds it, else let go here rather than on the UI thread.
QImage composed(const QImage& picture, const QImage& shades, QRect box, qreal dpr, QList<QImage> reuse) {
  const QSize want = (QSizeF(box.size()) * dpr).toSize();
  QImage plate;
  for (QImage& r : reuse)
    if (plate.isNull() && r.size() == want && r.format() == QImage::Format_RGB32 && r.isDetached()) plate = std::move(r);
  reuse.clear();
  if (plate.isNull()) {
    plate = blank(box.size(), dpr, true);
  } else {
    plate.setDevicePixelRatio(dpr);
    plate.fill(Qt::black);
  }
  QPainter p(&plate);
  const QRectF target = vireo::fitRect(picture.size(), QRectF(QPointF(), box.size()), vireo::ImageFit::Cover);
  const QSize px = (target.size() * dpr).toSize();
  QImage fitted = picture.size() == px ? picture : picture.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  fitted.setDevicePixelRatio(dpr);
  p.drawImage(target.topLeft(), fitted);
  p.drawImage(-QPointF(box.topLeft()), shades);
  return plate;
}
}  // namespace

FocusBackground::FocusBackground(QColor shade, QWidget* parent)
    : QWidget(parent), shade_(shade), fade_(new vireo::AnimatedValue(1.0, this)) {
  setObjectName(QStringLiteral("focusBackground"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Every pixel is painted from the composed pictures: nothing under it is.
  setAttribute(Qt::WA_OpaquePaintEvent);
  fade_->setOnChange([this](double t) {
    // Only the picture's part changes while it fades; what it faded from is not kept.
    if (t >= 1.0 && !shown_.isNull()) retire(previous_);
    // At its start a fade shows what showed before it: its first frame is the next one.
    if (t <= 0.0) return;
    update(pictureRect());
  });
  // A picture that arrives changes nothing on screen until it is composed and fades in.
  painter_.setOnArrived([this] {
    if (!composing_ && (shown_.isNull() || shownLook_ != painter_.look())) compose();
  });
}

QRect FocusBackground::pictureRect() const {
  return QRect(width() / 4, 0, width() - width() / 4, height() - height() / 4);
}

void FocusBackground::setPicture(const QString& source) {
  if (source == picture_) return;
  picture_ = source;
  ++generation_;
  composing_ = false;
  // A fade under way ends on the picture it brought in.
  fade_->jumpTo(1.0);
  // What shows stays until the new picture is composed and fades in over it, so the key's
  // own frame repaints nothing here. A picture still on its way showed nothing: what shows
  // then is the one before it.
  if (!shown_.isNull()) {
    retire(previous_);
    previous_ = std::move(shown_);
  }
  shown_ = QImage();
  shownLook_.clear();
  fadeNext_ = true;
  if (source.startsWith(QStringLiteral("assets/"))) painter_.setAsset(source);
  else painter_.setSource(source);
  if (isVisible() && !size().isEmpty()) compose();
}

void FocusBackground::dropPrevious() {
  if (previous_.isNull()) return;
  retire(previous_);
  update(pictureRect());
}

void FocusBackground::retire(QImage& plate) {
  if (plate.isNull()) return;
  // Letting a window-sized image go costs the UI thread as much as drawing it: the next
  // composition takes it, to paint over or let go beside the UI thread.
  spares_.append(std::move(plate));
  plate = QImage();
  while (spares_.size() > 3) spares_.removeFirst();
}

void FocusBackground::makeBase() {
  const qreal dpr = devicePixelRatioF();
  shades_ = blank(size(), dpr, false);
  {
    QPainter p(&shades_);
    paintShades(p, size(), shade_);
  }
  base_ = blank(size(), dpr, true);
  QPainter p(&base_);
  p.drawImage(0, 0, shades_);
}

void FocusBackground::compose() {
  if (base_.isNull()) makeBase();
  const QRect box = pictureRect();
  const qreal dpr = devicePixelRatioF();
  // Asks for the picture at the box's size; its answer comes back here.
  if (picture_.isEmpty() || !painter_.prepare(box.size(), dpr, vireo::ImageFit::Cover, this)) {
    // Black, or a picture that will not come: what showed goes at once.
    if (picture_.isEmpty() || painter_.status() == vireo::ImagePainter::Status::Failed) dropPrevious();
    return;
  }
  composing_ = true;
  const quint64 generation = generation_;
  const QString look = painter_.look();
  QPointer<FocusBackground> self(this);
  // Scaling and composing a window-sized picture takes longer than a frame: the key's own
  // frame shows the picture faded from, which is all the fade's first frame shows anyway.
  QList<QImage> reuse;
  reuse.swap(spares_);
  vireo::startAheadOfNeed(
      "backdrop", [self, generation, look, picture = painter_.image(), shades = shades_, box, dpr,
                   reuse = std::move(reuse)]() mutable {
        QImage plate = composed(picture, shades, box, dpr, std::move(reuse));
        // Handed to the UI thread, the only one that reads `self`.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, look, plate = std::move(plate)]() mutable {
              if (!self) return;
              if (generation != self->generation_) {
                self->retire(plate);
                return;
              }
              self->composing_ = false;
              self->shown_ = std::move(plate);
              self->shownLook_ = look;
              ++self->composedCount_;
              if (self->fadeNext_) {
                self->fadeNext_ = false;
                self->fade_->jumpTo(0.0);
                self->fade_->animateTo(1.0, kFadeMs);
                return;
              }
              self->update(self->pictureRect());
            },
            Qt::QueuedConnection);
      });
}

void FocusBackground::paintEvent(QPaintEvent* e) {
  if (base_.isNull()) makeBase();
  if (!composing_ && (shown_.isNull() || shownLook_ != painter_.look())) compose();
  QPainter p(this);
  const QRect box = pictureRect();
  const qreal dpr = base_.devicePixelRatio();
  auto copyBase = [&](const QRect& r) {
    if (!r.isEmpty()) p.drawImage(QRectF(r), base_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
  };
  const bool picture = !(shown_.isNull() && previous_.isNull()) && e->rect().intersects(box);
  const qreal t = shown_.isNull() ? 0.0 : std::clamp(fade_->value(), 0.0, 1.0);
  // A frame that changes a tile or a text beside the fade leaves the window's clip in
  // pieces: a window-sized copy or blend through it goes span by span to Qt's worker
  // threads and waits for them. One rectangle at a time, each is a plain copy.
  vireo::drawInPieces(p, [&] {
    if (!picture) {
      p.drawImage(0, 0, base_);
      return;
    }
    // Left of the picture, then under it.
    copyBase(QRect(0, 0, box.left(), height()));
    copyBase(QRect(box.left(), box.bottom() + 1, width() - box.left(), height() - box.bottom() - 1));
    if (t < 1.0) {
      // Both pictures are opaque and composed with the same shades: the one fading in is
      // blended over the one it fades from, a single blend per frame.
      if (previous_.isNull()) copyBase(box);
      else p.drawImage(box.topLeft(), previous_);
      if (t <= 0.0) return;
      p.setOpacity(t);
    }
    p.drawImage(box.topLeft(), shown_);
    p.setOpacity(1.0);
  });
}

void FocusBackground::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Composed again for the new size where they are painted next, without a fade.
  ++generation_;
  composing_ = false;
  base_ = QImage();
  shades_ = QImage();
  shown_ = QImage();
  previous_ = QImage();
  spares_.clear();
  shownLook_.clear();
}
