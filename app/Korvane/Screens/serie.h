#pragma once
// The Korvane series detail. So far it shows the series it was opened with; Back
// closes it.
#include <QColor>

#include <vireo/screen.h>

#include "model/poster.h"

namespace Korvane {

class Serie : public vireo::Screen {
 public:
  Serie(QColor color, Poster poster) : color(color), poster(std::move(poster)) {}
  const QColor color;
  const Poster poster;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Serie"); }
};

}  // namespace Korvane
