/*
 * Connects the pages to their state objects and decides what a series page opens from a poster.
 */
#include "Ostrel/Screens/home.h"
#include "Ostrel/Screens/movie_details_screen.h"
#include "Ostrel/Screens/movies.h"
#include "Ostrel/Screens/search.h"
#include "Ostrel/Screens/serie.h"
#include "Ostrel/Screens/skin.h"

namespace Ostrel {

vireo::State* Home::createState() const { return new HomeState(); }

vireo::State* Search::createState() const { return new SearchState(); }

vireo::State* Movies::createState() const { return new MoviesState(); }

vireo::State* Series::createState() const { return new SeriesState(); }

// The first callback opens another Serie and passes the colour on; the second opens a movie page,
// which takes only the poster. The look is set last, over whatever selectOnOk put there.
SerieFlags serieFlags() {
  SerieFlags f = SerieFlags::selectOnOk([](QColor c, const Poster& p) { return vireo::make<Serie>(c, p); },
                                        [](QColor, const Poster& p) { return vireo::make<MovieDetailsScreen>(p); });
  f.look = skinParams().seriePage;
  return f;
}

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Ostrel
