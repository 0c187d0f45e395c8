#pragma once
// Pictures of the community screens, the settings panel and the pages it opens.
#include "account_pictures.h"

namespace pictures {

void communityPictures(vireo::Navigator& nav, fixture::Server& server, const Tools& tools);

}  // namespace pictures
