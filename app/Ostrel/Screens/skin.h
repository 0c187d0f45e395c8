#pragma once
// The Ostrel skin's values of the shared skin design.
#include "skin/skin_params.h"

namespace Ostrel {

const skin::SkinParams& skinParams();

}  // namespace Ostrel
