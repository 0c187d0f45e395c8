#pragma once
// The Korvane skin's values of the shared skin design.
#include "skin/skin_params.h"

namespace Korvane {

const skin::SkinParams& skinParams();

}  // namespace Korvane
