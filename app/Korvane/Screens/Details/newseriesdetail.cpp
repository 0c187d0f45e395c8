/*
 * Binds the shared series page to this skin: related series and films open this namespace's Serie
 * and Movie, and the page's look is copied from skinParams().
 */
#include "Korvane/Screens/Details/newseriesdetail.h"

#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/skin.h"

namespace Korvane {

SerieFlags serieFlags() {
  SerieFlags f = SerieFlags::korvane([](QColor c, const Poster& p) { return vireo::make<Serie>(c, p); },
                                     [](QColor c, const Poster& p) { return vireo::make<Movie>(c, p); });
  f.look = skinParams().seriePage;
  return f;
}

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Korvane
