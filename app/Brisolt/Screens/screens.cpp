/*
 * Gives each Brisolt screen its state object, a new one at every call; the series page's state is
 * also handed the flags that serieFlags() returns.
 */
#include <QColor>

#include "Brisolt/Screens/home.h"
#include "Brisolt/Screens/movies.h"
#include "Brisolt/Screens/search.h"
#include "Brisolt/Screens/serie.h"

namespace Brisolt {

vireo::State* Home::createState() const { return new HomeState(); }

vireo::State* Search::createState() const { return new SearchState(); }

vireo::State* Movies::createState() const { return new MoviesState(); }

vireo::State* Series::createState() const { return new SeriesState(); }

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Brisolt
