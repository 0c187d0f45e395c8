/*
 * Builds the classic poster row and paints the grey placeholders shown while lists load. The row
 * is a GenreRow that supplies its own sizes, its title size and the page a tapped card opens;
 * screens hand it fresh values through setValues(). The placeholders keep no state and work out
 * their blocks from their current width at each paint.
 */
#include "details/movies_widget.h"

#include <QPainter>

#include "skin/style.h"
#include "details/movie.h"
#include "details/serie.h"

// The match is exact and case-sensitive, so any other type ends on the movie page.
std::shared_ptr<const vireo::Screen> classicPosterPage(QColor color, const Poster& poster) {
  if (poster.type == QStringLiteral("serie")) return vireo::make<Serie>(color, poster);
  return vireo::make<Movie>(color, poster);
}

namespace {
// The row takes the shared sizes, its list the height it is given.
const skin::SkinParams& rowParams() {
  // Built on first use and kept for the life of the program, so the returned reference stays
  // valid.
  static const skin::SkinParams params = [] {
    skin::SkinParams p;
    p.rows.genreListHeight = 0;
    return p;
  }();
  return params;
}
}  // namespace

MoviesWidget::MoviesWidget(QColor color, QWidget* parent) : GenreRow(rowParams(), color, parent), color_(color) {
  setObjectName(QStringLiteral("moviesWidget"));
  setMinimumHeight(preferredHeight());
}

MoviesWidget::MoviesWidget(const QString& title, const QList<Poster>& posters, std::optional<int> titleSize,
                           int focusedRow, int focusedColumn, int row, vireo::ItemScrollController* scrollController,
                           QColor color, QWidget* parent)
    : MoviesWidget(color, parent) {
  // Set before setValues(), because titlePixelSize() depends on it.
  titleSize_ = titleSize;
  setValues(title, posters, focusedRow, focusedColumn, row, scrollController);
}

void MoviesWidget::setValues(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn,
                             vireo::ItemScrollController* scrollController) {
  // Passes on the row number the widget already has, so callers need not repeat it.
  setValues(title, posters, focusedRow, focusedColumn, row(), scrollController);
}

// Null when there is no tile widget at this index.
MovieWidget* MoviesWidget::tileAt(int index) const { return qobject_cast<MovieWidget*>(list()->itemWidget(index)); }

// The index must lie within posters(). Poster and colour are copied into the closure, so it still
// opens the right page after the row has been given another list.
skin::TileRow::Target MoviesWidget::tapTarget(int index) const {
  const Poster poster = posters().at(index);
  const QColor color = color_;
  return [poster, color] { return classicPosterPage(color, poster); };
}

qreal MoviesWidget::titlePixelSize() const {
  // Only the presence of a size counts, not its value: any size gives 13. Without one the title is
  // 3 % of the window height, 21.6 at 720 px.
  if (titleSize_) return 13;
  const QWidget* top = window();
  return (top ? top->height() : 720) * 0.03;
}

namespace {
const QColor kGrey(255, 255, 255, 40);

// Fills the band with n equal blocks, using the pen and brush already set; n must be at least 1. A
// 400 px band with 4 blocks and gaps of 14 gives (400 - 42) / 4 = 89.5 each, and the last one ends
// exactly at 400.
void blocks(QPainter& p, const QRectF& band, int n, qreal gap) {
  const qreal w = (band.width() - gap * (n - 1)) / n;
  for (int i = 0; i < n; ++i) p.drawRoundedRect(QRectF(band.left() + i * (w + gap), band.top(), w, band.height()), 6, 6);
}
}  // namespace

RelatedLoadingWidget::RelatedLoadingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("relatedLoading"));
  // The same minimum as the real row, so the swap does not lower the space reserved for it.
  setMinimumHeight(MoviesWidget::preferredHeight());
}

void RelatedLoadingWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kGrey);
  p.drawRoundedRect(QRectF(skin::TileRow::kLeading, 8, 160, 16), 4, 4);
  blocks(p, QRectF(skin::TileRow::kLeading, skin::TileRow::kTitleHeight + 8, width() - 2 * skin::TileRow::kLeading, 170), 8, 10);
}

SeasonLoadingWidget::SeasonLoadingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("seasonLoading"));
  // 44 + 170 + 40 = 254 px. The chips span 10 to 54 and the cards 74 to 244, which leaves 10 px
  // below; changing an offset in paintEvent() means changing the 40 too.
  setMinimumHeight(kChipHeight + kCardHeight + 40);
}

void SeasonLoadingWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kGrey);
  const qreal w = width() - 2 * skin::TileRow::kLeading;
  blocks(p, QRectF(skin::TileRow::kLeading, 10, w, kChipHeight), 8, 10);
  blocks(p, QRectF(skin::TileRow::kLeading, kChipHeight + 30, w, kCardHeight), 4, 14);
}
