#pragma once
// The Brisolt skin's values of the shared skin design. Halvex and Quorrin are written as
// their differences from these.
#include "skin/skin_params.h"
#include "ui/serie/serie.h"

namespace Brisolt {

const skin::SkinParams& skinParams();
// The values Halvex and Quorrin keep from Brisolt: the initial columns, pixel fonts, the
// genre title, the grid's rows and their scroll, the ways to "Try again" and the series
// page's looks.
void sharedValues(skin::SkinParams& p);
// The series page's values: the episode is the one OK picks, Back pops, absent facts read "null".
SerieFlags serieFlags();
// The same values for a skin whose series page is `SeriePage` and movie page `MoviePage`,
// drawn with `look`.
template <class SeriePage, class MoviePage>
SerieFlags serieFlagsOpening(const skin::SeriePageLook& look) {
  SerieFlags f = SerieFlags::selectOnOk([](QColor c, const Poster& p) { return vireo::make<SeriePage>(c, p); },
                                        [](QColor, const Poster& p) { return vireo::make<MoviePage>(p); });
  f.absentFact = QStringLiteral("null");
  f.look = look;
  return f;
}

}  // namespace Brisolt
