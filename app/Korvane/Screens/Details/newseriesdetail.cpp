#include "Korvane/Screens/Details/newseriesdetail.h"

#include "Korvane/Screens/Details/newmoviedetail.h"

namespace Korvane {

SerieFlags serieFlags() {
  return SerieFlags::korvane([](QColor c, const Poster& p) { return vireo::make<Serie>(c, p); },
                             [](QColor c, const Poster& p) { return vireo::make<Movie>(c, p); });
}

vireo::State* Serie::createState() const { return new SerieState(serieFlags()); }

}  // namespace Korvane
