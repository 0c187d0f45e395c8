#include <QColor>

#include "Korvane/Screens/home.h"
#include "Korvane/Screens/movies.h"
#include "Korvane/Screens/search.h"
#include "Korvane/Screens/serie.h"
#include "skin/basic_screens.h"

namespace Korvane {

vireo::State* Home::createState() const { return new HomeState(); }

vireo::State* Search::createState() const { return new SearchState(); }

vireo::State* Movies::createState() const { return new MoviesState(); }

vireo::State* Series::createState() const { return new SeriesState(); }

vireo::State* Serie::createState() const {
  QStringList lines;
  if (poster.year) lines.append(QString::number(*poster.year));
  if (!poster.description.isEmpty()) lines.append(poster.description);
  return new skin::BasicPageState(poster.cover.value_or(poster.image.value_or(QString())),
                                  poster.title.value_or(QString()), lines);
}

}  // namespace Korvane
