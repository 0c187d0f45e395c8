#pragma once
// The classic poster row and its pieces: a titled row of poster cards whose tap opens the
// classic series or movie page, and the grey placeholders shown while a list loads.
#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

#include <vireo/item_scroll.h>

#include "model/poster.h"
#include "skin/genre_row.h"
#include "skin/poster_tile.h"

// One poster card.
class MovieWidget : public skin::PosterTile {
  Q_OBJECT
 public:
  using skin::PosterTile::PosterTile;
};

// The shared genre row with the classic tiles, whose tap opens the classic page.
class MoviesWidget : public skin::GenreRow {
  Q_OBJECT
 public:
  static constexpr int kListHeight = 196;
  static int preferredHeight() { return kTitleHeight + kListHeight; }

  MoviesWidget(QColor color, QWidget* parent = nullptr);
  MoviesWidget(const QString& title, const QList<Poster>& posters, std::optional<int> titleSize, int focusedRow,
               int focusedColumn, int row, vireo::ItemScrollController* scrollController, QColor color,
               QWidget* parent = nullptr);

  using skin::GenreRow::setValues;
  // The screen's values, handed in at every rebuild.
  void setValues(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn,
                 vireo::ItemScrollController* scrollController);

  MovieWidget* tileAt(int index) const;
  qreal titlePixelSize() const override;

 protected:
  QWidget* makeTile(QWidget* parent) override { return new MovieWidget(parent); }
  Target tapTarget(int index) const override;

 private:
  std::optional<int> titleSize_;
  QColor color_;
};

// Grey blocks in place of rows that are still loading.
class RelatedLoadingWidget : public QWidget {
  Q_OBJECT
 public:
  explicit RelatedLoadingWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class SeasonLoadingWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kChipHeight = 44;
  static constexpr int kCardHeight = 170;
  explicit SeasonLoadingWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The classic page of a poster: the series page for "serie", the movie page otherwise.
std::shared_ptr<const vireo::Screen> classicPosterPage(QColor color, const Poster& poster);
