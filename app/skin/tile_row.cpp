/*
 * Shows a title above a horizontal list whose tiles are reused as it scrolls; the subclass
 * supplies the tiles, their binding and what a tap opens. takeValues stores the focus pair and
 * title that the list's binder reads, so it has to run before refreshList. When the items change,
 * resetItems comes between the two, since it drops the controller that refreshList sets again.
 */
#include "skin/tile_row.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/timers.h>

#include "skin/style.h"

namespace skin {

TileRow::TileRow(int tileWidth, QWidget* parent, int titleHeight, QFont::Weight titleWeight, int listHeight)
    : QWidget(parent),
      list_(new vireo::ItemList(vireo::Axis::Horizontal, this)),
      titleHeight_(titleHeight),
      titleWeight_(titleWeight),
      listHeight_(listHeight) {
  list_->setItemExtent(tileWidth);
  list_->setPadding(kLeading, kLeading);
  list_->setCacheExtent(2 * tileWidth);
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        QWidget* tile = makeTile(parent);
        tile->installEventFilter(this);
        return tile;
      },
      [this](QWidget* w, int index) {
        // A new widget has no "index" property and toInt() gives 0 for it, which would pass for
        // item 0; "bound" tells the two apart.
        const bool wasIndex = w->property("index").toInt() == index && w->property("bound").toBool();
        w->setProperty("index", index);
        w->setProperty("bound", true);
        if (index < 0 || index >= itemCount()) return;
        // A widget that now shows another item takes its look at once.
        bindTile(w, index, focusedRow_ == row_ && focusedColumn_ == index, wasIndex);
      });
}

bool TileRow::takeValues(const QString& title, int focusedRow, int focusedColumn, int row) {
  // The column is left out because it changes tiles, not the title. With row_ at 5, a focus move
  // from row 2 to 3 gives false, from 3 to 5 true.
  const bool changed = title != title_ || (focusedRow_ == row_) != (focusedRow == row) || row != row_;
  title_ = title;
  focusedRow_ = focusedRow;
  focusedColumn_ = focusedColumn;
  row_ = row;
  return changed;
}

void TileRow::resetItems(int count) {
  // The row may show another row's items now: the controller it had keeps that row's
  // place, and the caller hands it the one it has now.
  list_->setController(nullptr);
  list_->resetItems(count);
}

void TileRow::refreshList(vireo::ItemScrollController* scrollController) {
  list_->setController(scrollController);
  list_->refresh();
}

void TileRow::tapTile(int index) {
  if (index < 0 || index >= itemCount()) return;
  focusedRow_ = row_;
  focusedColumn_ = index;
  list_->refresh();
  updateTitle();
  // The target is asked for at the tap, while the index still means the tapped item; the screen
  // itself is made when the timer fires.
  Target target = tapTarget(index);
  vireo::Timer::singleShot(this, kTapMs, [this, target = std::move(target)] {
    vireo::State* state = stateOf(this);
    if (!stillOnTop(state)) return;
    vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
    if (!nav) return;
    if (auto next = target()) nav->push(std::move(next), vireo::Transition::ZeroLength);
  });
}

bool TileRow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    if (me->button() == Qt::LeftButton && w) {
      // Qt sends the release to the widget that took the press, so a pointer dragged off the tile
      // ends outside its rect and opens nothing.
      if (e->type() == QEvent::MouseButtonRelease && w->rect().contains(me->position().toPoint()))
        tapTile(w->property("index").toInt());
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void TileRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // At height 184 with a 34 px title the rest is 150: a listHeight_ of 120 stays 120, 200 is cut
  // to 150, and 0 takes the full 150.
  const int rest = std::max(0, height() - titleHeight_);
  list_->setGeometry(0, titleHeight_, width(), listHeight_ > 0 ? std::min(listHeight_, rest) : rest);
}

void TileRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor c = titleHighlighted() ? QColor(Qt::white) : white(60);
  paintText(p, QRectF(50, 0, width() - 100, titleHeight_), title_, textFont(titlePixelSize(), titleWeight_), c, 1);
}

}  // namespace skin
