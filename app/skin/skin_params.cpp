#include "skin/skin_params.h"

#include <algorithm>

namespace skin {

qreal BarSlot::heightFor(QSize window, int rowHeight) const {
  const qreal share = window.width() > 800 ? wideHeightShare : narrowHeightShare;
  return std::min<qreal>(rowHeight, share * window.height());
}

int BarParams::columnOf(BarTarget t) const {
  if (t == BarTarget::Search) return searchColumn;
  for (const BarPill& p : pills)
    if (p.target == t) return p.column;
  return -1;
}

const BarPill* BarParams::pillAt(int column) const {
  for (const BarPill& p : pills)
    if (p.column == column) return &p;
  return nullptr;
}

ScreenPtr SkinRoutes::posterTarget(QColor color, const Poster& poster) const {
  if (poster.type == QStringLiteral("serie")) return seriesDetail ? seriesDetail(color, poster) : nullptr;
  return movieDetail ? movieDetail(poster) : nullptr;
}

ScreenPtr SkinRoutes::forBar(BarTarget t, QColor color) const {
  switch (t) {
    case BarTarget::Home: return home ? home(color) : nullptr;
    case BarTarget::Series: return series ? series(color) : nullptr;
    case BarTarget::Movies: return movies ? movies(color) : nullptr;
    case BarTarget::Search: return search ? search(color) : nullptr;
    case BarTarget::Extra: return extra ? extra(color) : nullptr;
    case BarTarget::None: break;
  }
  return nullptr;
}

}  // namespace skin
