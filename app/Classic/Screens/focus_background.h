#pragma once
// The picture behind a classic browse screen: the focused item's picture over the upper
// right (all but the left quarter and the bottom quarter), cross-fading when it changes,
// under a shade of the page colour from the left and black rising from the bottom.
#include <QColor>
#include <QString>
#include <QWidget>

namespace vireo {
class NetworkImage;
}

class FocusBackground : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 300;
  // What a poster without a cover shows.
  static QString placeholderAsset() { return QStringLiteral("assets/images/placeholder.png"); }

  FocusBackground(QColor shade, QWidget* parent);
  // A server address, an asset name ("assets/..."), or empty for plain black.
  void setPicture(const QString& source);
  const QString& picture() const { return picture_; }
  vireo::NetworkImage* image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QColor shade_;
  QString picture_;
  vireo::NetworkImage* image_;
  QWidget* overlay_;
};
