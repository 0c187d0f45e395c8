/*
 * Creates the state objects behind the home, search, movies and series screens, with a new one for
 * each createState() call.
 */
#include <QColor>

#include "Korvane/Screens/home.h"
#include "Korvane/Screens/movies.h"
#include "Korvane/Screens/search.h"

namespace Korvane {

vireo::State* Home::createState() const { return new HomeState(); }

vireo::State* Search::createState() const { return new SearchState(); }

vireo::State* Movies::createState() const { return new MoviesState(); }

vireo::State* Series::createState() const { return new SeriesState(); }

}  // namespace Korvane
