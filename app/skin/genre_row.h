#pragma once
// The titled row of poster tiles that the homes show per genre and the search screens
// for their results. The screen owns the focus pair and the row's scroll controller;
// the row draws them and opens a poster's detail when one of its tiles is tapped.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <vireo/item_scroll.h>

#include "model/poster.h"
#include "skin/skin_params.h"

namespace skin {

class PosterTile;

class GenreRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleHeight = 34;
  static constexpr int kListHeight = 196;
  static constexpr int kLeading = 40;
  static constexpr int kTapMs = 250;

  GenreRow(const SkinParams& params, QColor color, QWidget* parent = nullptr);
  GenreRow(const SkinParams& params, const QString& title, const QList<Poster>& posters, int focusedRow,
           int focusedColumn, int row, vireo::ItemScrollController* scrollController, QColor color,
           QWidget* parent = nullptr);

  static int preferredHeight() { return kTitleHeight + kListHeight; }

  // The screen's values, handed in at every rebuild.
  void setValues(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn, int row,
                 vireo::ItemScrollController* scrollController);

  const QString& title() const { return title_; }
  const QList<Poster>& posters() const { return posters_; }
  int focusedRow() const { return focusedRow_; }
  int focusedColumn() const { return focusedColumn_; }
  int row() const { return row_; }
  bool titleHighlighted() const { return focusedRow_ == row_; }
  vireo::ItemList* list() const { return list_; }
  // The tile of poster `index` while it is built (in or near the view).
  PosterTile* tileAt(int index) const;

  // A tap on tile `index`: it shows focused at once; its detail opens 250 ms later.
  void tapTile(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void bindTile(QWidget* w, int index);

  const SkinParams& params_;
  QColor color_;
  QString title_;
  QList<Poster> posters_;
  int focusedRow_ = -2;
  int focusedColumn_ = 0;
  int row_ = 0;
  vireo::ItemList* list_;
};

}  // namespace skin
