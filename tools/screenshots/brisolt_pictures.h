#pragma once
// Pictures of the Brisolt skin, reached by keys as a user would.
#include <optional>

#include "account_pictures.h"
#include "model/channel.h"
#include "model/poster.h"

namespace pictures {

// `show`, `film`, `channel`: a series, a movie and a channel of the catalogue.
void brisoltPictures(vireo::Navigator& nav, const std::optional<Poster>& show, const std::optional<Poster>& film,
                     const std::optional<Channel>& channel, QSize size, const Tools& tools);

}  // namespace pictures
