#pragma once
// The Brisolt skin's values of the shared skin design. Halvex and Quorrin are written as
// their differences from these.
#include "skin/skin_params.h"
#include "ui/serie/serie.h"

namespace Brisolt {

const skin::SkinParams& skinParams();
// The series page's values: the episode is the one OK picks, Back pops, absent facts read "null".
SerieFlags serieFlags();

}  // namespace Brisolt
