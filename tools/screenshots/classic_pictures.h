#pragma once
// Pictures of the classic browse screens, reached as a user would: keys and typing.
#include "account_pictures.h"

namespace pictures {

void classicPictures(vireo::Navigator& nav, fixture::Server& server, const Tools& tools);

}  // namespace pictures
