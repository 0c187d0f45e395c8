#pragma once
// The Korvane skin's movie page.
#include <vireo/screen.h>

#include "model/poster.h"

namespace Korvane {

class MovieDetailScreen : public vireo::Screen {
 public:
  explicit MovieDetailScreen(Poster poster) : poster(std::move(poster)) {}
  const Poster poster;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::MovieDetailScreen"); }
};

}  // namespace Korvane
