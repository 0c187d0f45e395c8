#pragma once
// The titled row of poster tiles that the homes show per genre and the search screens
// for their results. The screen owns the focus pair and the row's scroll controller;
// the row draws them and opens a poster's detail when one of its tiles is tapped.
#include <QColor>
#include <QList>

#include <vireo/item_scroll.h>

#include "model/poster.h"
#include "skin/skin_params.h"
#include "skin/tile_row.h"

namespace skin {

class PosterTile;

class GenreRow : public TileRow {
  Q_OBJECT
 public:

  GenreRow(const SkinParams& params, QColor color, QWidget* parent = nullptr);
  GenreRow(const SkinParams& params, const QString& title, const QList<Poster>& posters, int focusedRow,
           int focusedColumn, int row, vireo::ItemScrollController* scrollController, QColor color,
           QWidget* parent = nullptr);

  // The title over a list as tall as a focused tile with its border and glow.
  static int preferredHeight(const SkinParams& params) {
    return params.rows.genreTitleHeight + params.rows.genreListHeight;
  }

  // The screen's values, handed in at every rebuild.
  void setValues(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn, int row,
                 vireo::ItemScrollController* scrollController);

  const QList<Poster>& posters() const { return posters_; }
  // The tile of poster `index` while it is built (in or near the view).
  PosterTile* tileAt(int index) const;
  // Tiles bound to a poster so far.
  int bindings() const { return bindings_; }

 protected:
  int itemCount() const override { return static_cast<int>(posters_.size()); }
  QWidget* makeTile(QWidget* parent) override;
  void bindTile(QWidget* tile, int index, bool focused, bool animate) override;
  // The poster's detail, as the skin routes it.
  Target tapTarget(int index) const override;
  qreal titlePixelSize() const override;

 private:
  const SkinParams& params_;
  QColor color_;
  QList<Poster> posters_;
  int bindings_ = 0;
};

}  // namespace skin
