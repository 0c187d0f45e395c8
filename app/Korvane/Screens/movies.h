#pragma once
// The Korvane movies and series grids. So far each shows the skin's bar over an empty
// page; Back returns to the home.
#include <QColor>

#include <vireo/screen.h>

namespace Korvane {

class Movies : public vireo::Screen {
 public:
  explicit Movies(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Movies"); }
};

class Series : public vireo::Screen {
 public:
  explicit Series(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Series"); }
};

}  // namespace Korvane
