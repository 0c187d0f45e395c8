#pragma once
// Pictures of the Halvex and Quorrin skins' own pages, reached by keys as a user would.
#include <optional>

#include "account_pictures.h"
#include "model/poster.h"

namespace pictures {

// `film`: a movie of the catalogue, for the movie pages.
void halvexQuorrinPictures(vireo::Navigator& nav, const std::optional<Poster>& film, const Tools& tools);

}  // namespace pictures
