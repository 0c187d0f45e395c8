#pragma once
// A plain page for screens that so far show only what they were opened with: a picture,
// a title and a few lines on black, one focus element so that keys (Back) reach the
// navigator.
#include <QColor>
#include <QStringList>
#include <QWidget>

#include <vireo/focus.h>
#include <vireo/paint.h>

namespace skin {

class PlainPage : public vireo::Focus {
  Q_OBJECT
 public:
  explicit PlainPage(QWidget* parent);
  void setContent(const QString& image, const QString& title, const QStringList& lines);
  const QString& title() const { return title_; }
  const QStringList& lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  vireo::ImagePainter image_;
  QString title_;
  QStringList lines_;
};

}  // namespace skin
