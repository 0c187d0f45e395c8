#include "Korvane/Screens/Details/movie_detail_screen.h"

#include "ui/auth/account_screens.h"

namespace Korvane {

vireo::State* MovieDetailScreen::createState() const {
  return new SimplePageState(poster.title.value_or(QString()), QStringLiteral("This page is not available in this version."));
}

}  // namespace Korvane
