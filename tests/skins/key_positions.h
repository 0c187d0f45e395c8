#pragma once
// Focus positions for the key-table tests, written in terms of a skin's parameters so
// that one table runs against every skin.
#include <functional>

#include "skin/skin_params.h"

namespace keypos {

// A position whose column may depend on the skin.
struct Pos {
  int row;
  std::function<int(const skin::SkinParams&)> column;
};
inline Pos at(int row, int column) {
  return {row, [column](const skin::SkinParams&) { return column; }};
}
inline Pos bar(skin::BarTarget t, int delta = 0) {
  return {-2, [t, delta](const skin::SkinParams& p) { return p.bar.columnOf(t) + delta; }};
}

}  // namespace keypos
