/*
 * Answers the shared screens' questions about a skin: how large a part is, which column a bar item
 * has, and which screen, player or view to make. The launcher, the players, the channels row and
 * the genre picker come from the skin's own factory, else from the one in appRoutes() or
 * appViews(). The other routes have no such fallback, so callers must expect nullptr.
 */
#include "skin/skin_params.h"

#include <algorithm>

#include "skin/poster_tile.h"

namespace skin {

// A width of exactly 800 counts as narrow. At 1280x600 the default share gives 0.07 * 600 = 42,
// below a row of 50; at 1920x1080 it gives 75.6, so the row's 50 wins.
qreal BarSlot::heightFor(QSize window, int rowHeight) const {
  const qreal share = window.width() > 800 ? wideHeightShare : narrowHeightShare;
  return std::min<qreal>(rowHeight, share * window.height());
}

// The search pill is not in `pills`, so it is answered first.
int BarParams::columnOf(BarTarget t) const {
  if (t == BarTarget::Search) return searchColumn;
  for (const BarPill& p : pills)
    if (p.target == t) return p.column;
  return -1;
}

// The pointer leads into `pills` and holds only while that list is unchanged.
const BarPill* BarParams::pillAt(int column) const {
  for (const BarPill& p : pills)
    if (p.column == column) return &p;
  return nullptr;
}

ScreenPtr SkinRoutes::posterTarget(QColor color, const Poster& poster) const {
  // The match is exact; any other type, an empty one included, counts as a movie.
  if (poster.type == QStringLiteral("serie")) return seriesDetail ? seriesDetail(color, poster) : nullptr;
  return movieDetail ? movieDetail(poster) : nullptr;
}

ScreenPtr SkinRoutes::channelTapTarget(const Channel& channel) const {
  if (channelTap) return channelTap(channel);
  return channelDetail ? channelDetail(channel) : nullptr;
}

ScreenPtr SkinRoutes::launcherScreen() const {
  if (launcher) return launcher();
  return appRoutes().launcher ? appRoutes().launcher() : nullptr;
}

bool SkinRoutes::openPlayer(vireo::Navigator* nav, const PlayRequest& request, vireo::Transition t) const {
  // A bound player's false is final: the app's player is not tried after it.
  if (play) return play(nav, request, t);
  return appRoutes().play ? appRoutes().play(nav, request, t) : false;
}

bool SkinRoutes::openTitle(vireo::Navigator* nav, const PlayRequest& request, vireo::Transition t) const {
  if (playTitle) return playTitle(nav, request, t);
  return appRoutes().playTitle ? appRoutes().playTitle(nav, request, t) : false;
}

ChannelsRow* SkinViews::makeChannelsRow(QWidget* parent) const {
  if (channelsRow) return channelsRow(parent);
  return appViews().channelsRow ? appViews().channelsRow(parent) : nullptr;
}

GenrePicker* SkinViews::makeGenrePicker(QWidget* parent) const {
  if (genrePicker) return genrePicker(parent);
  return appViews().genrePicker ? appViews().genrePicker(parent) : nullptr;
}

PosterTile* SkinViews::makePosterTile(QWidget* parent) const {
  PosterTile* tile = posterTile ? posterTile(parent) : new PosterTile(parent);
  // Applies to a skin's own tile as well as the shared one.
  if (tilesOnBlack) tile->setBackdrop(Qt::black);
  return tile;
}

SkinRoutes& appRoutes() {
  // Built at the first call, so it can be filled while other statics are still being set up.
  static SkinRoutes routes;
  return routes;
}

SkinViews& appViews() {
  static SkinViews views;
  return views;
}

QRectF CarouselBand::rectFor(QSize screen, bool inContent) const {
  // For a height of 1080 the default band runs from 80 to 615 above the content, and from 40 to
  // 535 in it.
  const qreal half = screen.height() / 2.0;
  return inContent ? QRectF(0, topIn, screen.width(), half - shortIn) : QRectF(0, topAbove, screen.width(), half - shortAbove);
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
