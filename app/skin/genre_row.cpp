#include "skin/genre_row.h"

#include <QMouseEvent>
#include <QPainter>

#include <vireo/navigator.h>
#include <vireo/timers.h>

#include "skin/poster_tile.h"
#include "skin/style.h"

namespace skin {

GenreRow::GenreRow(const SkinParams& params, QColor color, QWidget* parent)
    : QWidget(parent), params_(params), color_(color), list_(new vireo::ItemList(vireo::Axis::Horizontal, this)) {
  setObjectName(QStringLiteral("genreRow"));
  if (params.views.scrollBehavior) list_->setBehavior(params.views.scrollBehavior());
  list_->setItemExtent(PosterTile::kWidth);
  list_->setPadding(kLeading, kLeading);
  list_->setCacheExtent(2 * PosterTile::kWidth);
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        PosterTile* tile = params_.views.posterTile ? params_.views.posterTile(parent) : new PosterTile(parent);
        tile->installEventFilter(this);
        return tile;
      },
      [this](QWidget* w, int index) { bindTile(w, index); });
}

GenreRow::GenreRow(const SkinParams& params, const QString& title, const QList<Poster>& posters, int focusedRow,
                   int focusedColumn, int row, vireo::ItemScrollController* scrollController, QColor color,
                   QWidget* parent)
    : GenreRow(params, color, parent) {
  setValues(title, posters, focusedRow, focusedColumn, row, scrollController);
}

void GenreRow::setValues(const QString& title, const QList<Poster>& posters, int focusedRow, int focusedColumn,
                         int row, vireo::ItemScrollController* scrollController) {
  const bool titleChanged = title != title_ || (focusedRow_ == row_) != (focusedRow == row);
  const bool samePosters = posters.constData() == posters_.constData() && posters.size() == posters_.size();
  title_ = title;
  focusedRow_ = focusedRow;
  focusedColumn_ = focusedColumn;
  const bool rowChanged = row != row_;
  row_ = row;
  if (!samePosters) {
    posters_ = posters;
    list_->setItemCount(0);
    list_->setItemCount(static_cast<int>(posters_.size()));
  }
  list_->setController(scrollController);
  list_->refresh();
  if (titleChanged || rowChanged || !samePosters) update(0, 0, width(), kTitleHeight);
}

PosterTile* GenreRow::tileAt(int index) const { return qobject_cast<PosterTile*>(list_->itemWidget(index)); }

void GenreRow::bindTile(QWidget* w, int index) {
  auto* tile = static_cast<PosterTile*>(w);
  const bool wasIndex = tile->property("index").toInt() == index && tile->property("bound").toBool();
  tile->setProperty("index", index);
  tile->setProperty("bound", true);
  if (index < 0 || index >= posters_.size()) return;
  tile->setPoster(posters_.at(index));
  // A widget that now shows another poster takes its look at once.
  tile->setFocused(focusedRow_ == row_ && focusedColumn_ == index, wasIndex);
}

void GenreRow::tapTile(int index) {
  if (index < 0 || index >= posters_.size()) return;
  focusedRow_ = row_;
  focusedColumn_ = index;
  list_->refresh();
  update(0, 0, width(), kTitleHeight);
  const Poster poster = posters_.at(index);
  const QColor color = color_;
  const SkinParams* params = &params_;
  QPointer<GenreRow> self(this);
  vireo::Timer::singleShot(this, kTapMs, [self, params, poster, color] {
    vireo::State* state = stateOf(self);
    vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
    if (!nav) return;
    if (ScreenPtr next = params->routes.posterTarget(color, poster)) nav->push(std::move(next), vireo::Transition::ZeroLength);
  });
}

bool GenreRow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    if (me->button() == Qt::LeftButton && w) {
      if (e->type() == QEvent::MouseButtonRelease && w->rect().contains(me->position().toPoint()))
        tapTile(w->property("index").toInt());
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void GenreRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  list_->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
}

void GenreRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QWidget* top = window();
  const qreal size = std::max<qreal>(12, (top ? top->height() : 720) * 0.03);
  const QColor c = titleHighlighted() ? QColor(Qt::white) : white(60);
  paintText(p, QRectF(50, 0, width() - 100, kTitleHeight - 3), title_, textFont(size, QFont::Bold), c, 1);
}

}  // namespace skin
