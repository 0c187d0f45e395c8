#pragma once
// The classic browse screens (home, search, movies and series grids) run the skins' key
// tables with these values: a bar of eight columns whose tabs are "Search" 0, "Home" 1,
// "Movie" 2 and "Shows" 3 (6 the settings, 7 the account), grids of 8 posters a row, and
// a search that sends every edit.
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "skin/skin_params.h"

// The scroll behaviour of the classic lists: the plain default.
class MyBehavior : public vireo::ScrollBehavior {};

namespace classic {

const skin::SkinParams& skinParams();

}  // namespace classic
