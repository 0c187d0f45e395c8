#pragma once
#include "skin/movie_details_page.h"

namespace Ostrel {

// The Ostrel skin's movie page: the page it shares with Quorrin.
class MovieDetailsScreen : public skin::MovieDetailsPage {
 public:
  using skin::MovieDetailsPage::MovieDetailsPage;
  QString typeName() const override { return QStringLiteral("Ostrel::MovieDetailsScreen"); }
};

}  // namespace Ostrel
