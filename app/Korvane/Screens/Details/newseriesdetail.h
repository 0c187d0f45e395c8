#pragma once
// The Korvane series page: the shared series page read with the logical keys, an app bar
// with its back arrow, and related titles that stay in the Korvane skin.
#include <QColor>

#include "details/serie.h"

namespace Korvane {

class Serie : public ::Serie {
 public:
  using ::Serie::Serie;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Serie"); }
};

// The flags the page is bound with (its related row opens Korvane::Serie and Korvane::Movie).
SerieFlags serieFlags();

}  // namespace Korvane
