#pragma once
// Opening any page that takes a colour and a poster, and what a widget shows over black.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include <vireo/screen.h>

#include "model/poster.h"

namespace details {

inline const QColor kPageColor(0x20, 0x10, 0x40);
using PageMaker = std::function<std::shared_ptr<const vireo::Screen>(const Poster&)>;

template <class Page>
PageMaker pageOf() {
  return [](const Poster& p) { return vireo::make<Page>(kPageColor, p); };
}

inline QImage overBlack(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32);
  img.fill(Qt::black);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

}  // namespace details
