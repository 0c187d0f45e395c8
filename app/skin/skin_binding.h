#pragma once
// How a skin binds its own classes into its SkinParams: the pages its bar and posters
// open, and the views the shared screens make. Every skin binds the same slots the same
// way; only the classes differ.
#include <memory>

#include <vireo/screen.h>

#include "skin/skin_params.h"

namespace skin {

// The bar's pages and the two detail pages.
template <class Home, class Movies, class Series, class Search, class SeriesDetail, class MovieDetail>
void bindRoutes(SkinRoutes& r) {
  r.home = [](QColor c) { return vireo::make<Home>(c); };
  r.movies = [](QColor c) { return vireo::make<Movies>(c); };
  r.series = [](QColor c) { return vireo::make<Series>(c); };
  r.search = [](QColor c) { return vireo::make<Search>(c); };
  r.seriesDetail = [](QColor c, const Poster& poster) { return vireo::make<SeriesDetail>(c, poster); };
  r.movieDetail = [](const Poster& poster) { return vireo::make<MovieDetail>(poster); };
}

// The bar (made on the bar's second column), the carousel and its page, the genre row,
// the poster tile and the lists' scroll behaviour.
template <class Bar, class Carousel, class SlidePageT, class Row, class Tile, class Behavior>
void bindViews(SkinViews& v) {
  v.bar = [](QWidget* parent, int page, QColor color) -> NavBar* { return new Bar(-2, 1, page, color, parent); };
  v.carousel = [](QWidget* parent, QColor color) -> SlideWidget* { return new Carousel(color, parent); };
  v.slidePage = [](QWidget* parent) -> SlidePage* { return new SlidePageT(parent); };
  v.genreRow = [](QWidget* parent, QColor color) -> GenreRow* { return new Row(color, parent); };
  v.posterTile = [](QWidget* parent) -> PosterTile* { return new Tile(parent); };
  v.scrollBehavior = [] { return std::make_shared<const Behavior>(); };
}

}  // namespace skin
