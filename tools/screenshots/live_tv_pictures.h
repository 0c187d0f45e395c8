#pragma once
// Pictures of the Ostrel live-TV page, reached by keys as a user would.
#include "account_pictures.h"

namespace pictures {

void liveTvPictures(vireo::Navigator& nav, fixture::Server& server, const Tools& tools);

}  // namespace pictures
