#pragma once
// Korvane search. So far the page shows that it was opened; Back closes it.
#include <QColor>

#include <vireo/screen.h>

namespace Korvane {

class Search : public vireo::Screen {
 public:
  explicit Search(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Search"); }
};

}  // namespace Korvane
