/*
 * Feeds a list of posters into the shared tile row and rebinds tiles only when something visible
 * could have changed. The screen calls setValues at each rebuild, and the base class asks back
 * through makeTile, bindTile and tapTarget for the widgets, their contents and the route a tap
 * opens.
 */
#include "skin/genre_row.h"

#include "skin/poster_tile.h"

namespace skin {

GenreRow::GenreRow(const SkinParams& params, QColor color, QWidget* parent)
    : TileRow(PosterTile::kWidth, parent, params.rows.genreTitleHeight, QFont::Bold, params.rows.genreListHeight),
      params_(params),
      color_(color) {
  setObjectName(QStringLiteral("genreRow"));
  if (params.views.scrollBehavior) list()->setBehavior(params.views.scrollBehavior());
}

GenreRow::GenreRow(const SkinParams& params, const QString& title, const QList<Poster>& posters, int focusedRow,
                   int focusedColumn, int row, vireo::ItemScrollController* scrollController, QColor color,
                   QWidget* parent)
    : GenreRow(params, color, parent) {
  setValues(title, posters, focusedRow, focusedColumn, row, scrollController);
}

void GenreRow::setValues(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn,
                         int row, vireo::ItemScrollController* scrollController) {
  // This and sameRow describe the row as last shown, so they are read before takeValues hands over
  // the new values.
  const bool focusedBefore = titleHighlighted();
  const bool sameRow = row == this->row();
  const bool titleChanged = takeValues(title, focusedRow, focusedColumn, row);
  // Compares the shared data block, not the posters. posters_ keeps a reference to that block, so
  // a caller that edits its list gets a new one and the row resets. An equal list built separately
  // also counts as changed.
  const bool samePosters = posters.constData() == posters_.constData() && posters.size() == posters_.size();
  if (!samePosters) {
    posters_ = posters;
    resetItems(static_cast<int>(posters_.size()));
  }
  // A row that neither had nor has the focus shows what it showed: its tiles are not bound
  // again (a move along another row rebuilds the home).
  if (samePosters && sameRow && !focusedBefore && !titleHighlighted()) setController(scrollController);
  else refreshList(scrollController);
  if (titleChanged || !samePosters) updateTitle();
}

PosterTile* GenreRow::tileAt(int index) const { return qobject_cast<PosterTile*>(list()->itemWidget(index)); }

QWidget* GenreRow::makeTile(QWidget* parent) {
  return params_.views.makePosterTile(parent);
}

void GenreRow::bindTile(QWidget* w, int index, bool focused, bool animate) {
  ++bindings_;
  // The cast is unchecked, so the skin's makePosterTile has to return a PosterTile.
  auto* tile = static_cast<PosterTile*>(w);
  tile->setPoster(posters_.at(index));
  tile->setFocused(focused, animate);
}

// The returned function owns copies of the poster and the colour but only points at the params,
// which must outlive it.
TileRow::Target GenreRow::tapTarget(int index) const {
  const Poster poster = posters_.at(index);
  const QColor color = color_;
  const SkinParams* params = &params_;
  return [params, poster, color] { return params->routes.posterTarget(color, poster); };
}

// Three percent of the window's height, at least 12 px: 720 gives 21.6, while 300 would give 9 and
// is raised to 12.
qreal GenreRow::titlePixelSize() const {
  const QWidget* top = window();
  return std::max<qreal>(12, (top ? top->height() : 720) * 0.03);
}

}  // namespace skin
