#pragma once
// Korvane's second movie page, opened from the related rows of its series page and of
// itself: the classic movie page read by the remote's D-pad codes, whose play goes to the
// domain-replaced player page and whose Back leads to the Korvane movies grid.
#include <QColor>

#include "details/movie.h"

namespace Korvane {

class Movie : public ::Movie {
 public:
  using ::Movie::Movie;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Movie"); }
};

MovieFlags movieFlags();

}  // namespace Korvane
