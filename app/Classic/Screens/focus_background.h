#pragma once
// The picture behind a classic browse screen: the focused item's picture over the upper
// right (all but the left quarter and the bottom quarter), cross-fading when it changes,
// under a shade of the page colour from the left and black rising from the bottom.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <vireo/paint.h>

#include "skin/style.h"

namespace vireo {
class AnimatedValue;
}

class FocusBackground : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 300;
  // What a poster without a cover shows.
  static QString placeholderAsset() { return skin::placeholderPicture(); }

  FocusBackground(QColor shade, QWidget* parent);
  // A server address, an asset name ("assets/..."), or empty for plain black.
  void setPicture(const QString& source);
  const QString& picture() const { return picture_; }
  // The picture shown, or on its way.
  const vireo::ImagePainter* image() const { return &painter_; }
  // Where the picture lies, in the widget.
  QRect pictureRect() const;
  // Pictures composed with their shades so far (one per picture and size), and whether
  // one is being composed.
  int composedCount() const { return composedCount_; }
  bool composing() const { return composing_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void makeBase();
  void compose();
  void dropPrevious();
  void retire(QImage& plate);

  QColor shade_;
  QString picture_;
  vireo::ImagePainter painter_;
  // The shades alone, and over black: what shows where no picture is, and what every
  // picture is composed with.
  QImage shades_;
  QImage base_;
  // The picture rect of black, the picture and the shades, composed once beside the UI
  // thread: the one shown and the one it fades from (shown alone until the next is composed).
  QImage shown_;
  QImage previous_;
  // Plates no longer shown, for the next composition to paint over.
  QList<QImage> spares_;
  // What the painter held when `shown_` was composed: another look composes again.
  QString shownLook_;
  // A new picture fades in once composed; the same one composed for a new size does not.
  bool fadeNext_ = false;
  bool composing_ = false;
  // Counts pictures asked for and sizes: a composition for an older one is dropped.
  quint64 generation_ = 0;
  vireo::AnimatedValue* fade_;
  int composedCount_ = 0;
};
