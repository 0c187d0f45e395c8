/*
 * Lays items out as a vertical list of rows, each row a horizontal list of tiles, with item index
 * = row * columns + column. A row or tile widget can be bound again to another item, so each
 * carries what it shows in dynamic properties, which bindRow and bindTile compare and then
 * rewrite. A generation number, raised when the item count shrinks, marks older bindings as stale
 * even where the index still matches. Each row scrolls through its own controller, swapped when
 * its widget takes another row. Row settings are stored as well as applied, so that rows made
 * later get them too.
 */
#include "vireo/grid_list.h"

#include <QMouseEvent>
#include <algorithm>

namespace vireo {
namespace {
const char* const kRow = "gridRow";
const char* const kIndex = "gridIndex";
const char* const kGeneration = "gridGeneration";
}  // namespace

// columns_ is at least 1, so turning an index into row and column never divides by zero.
GridList::GridList(int columns, QWidget* parent)
    : QWidget(parent), columns_(std::max(1, columns)), behavior_(std::make_shared<ScrollBehavior>()),
      rows_(new ItemList(Axis::Vertical, this)) {
  rows_->setItemExtent(100.0);
  rows_->setCacheExtent(100.0);
  // Items of rows_ come only from makeRow, which is what makes the casts of its widgets to
  // ItemList valid.
  rows_->setDelegate([this](QWidget* parent) -> QWidget* { return makeRow(parent); },
                     [this](QWidget* w, int row) { bindRow(static_cast<ItemList*>(w), row); });
}

GridList::~GridList() = default;

void GridList::setTileExtent(double width) {
  tileExtent_ = width;
  // Entries turn null when a row widget is destroyed, hence the check on each.
  for (const QPointer<ItemList>& l : allRows_) {
    if (!l) continue;
    l->setItemExtent(width);
    l->setCacheExtent(2 * width);
  }
}

void GridList::setRowExtent(double height) {
  rows_->setItemExtent(height);
  // One row beyond each edge: enough for a row to be ready when a scroll brings it in.
  rows_->setCacheExtent(height);
}

void GridList::setRowPadding(double leading, double trailing) {
  leading_ = leading;
  trailing_ = trailing;
  for (const QPointer<ItemList>& l : allRows_)
    if (l) l->setPadding(leading, trailing);
}

void GridList::setPadding(double top, double bottom) { rows_->setPadding(top, bottom); }

void GridList::setBehavior(std::shared_ptr<const ScrollBehavior> b) {
  behavior_ = std::move(b);
  rows_->setBehavior(behavior_);
  for (const QPointer<ItemList>& l : allRows_)
    if (l) l->setBehavior(behavior_);
}

void GridList::setDelegate(Make make, Bind bind) {
  make_ = std::move(make);
  bind_ = std::move(bind);
  refresh();
}

// The last row may be short: with 5 columns and 12 items, row 2 has min(5, 12 - 10) = 2 tiles.
// Rows out of range have none.
int GridList::rowLength(int row) const {
  if (row < 0 || row >= rowCount()) return 0;
  return std::min(columns_, count_ - row * columns_);
}

void GridList::setItemCount(int count) {
  count = std::max(0, count);
  // An unchanged count rebinds nothing, even when the items behind it differ; that is left to
  // refresh().
  if (count == count_) return;
  // Fewer items means other items: rows and tiles are then bound afresh, from their start.
  if (count < count_) {
    ++generation_;
    for (ItemScrollController* c : own_) delete c;
    own_.clear();
  }
  count_ = count;
  rows_->setItemCount(rowCount());
  // Live rows are bound again because their length may have changed: with 5 columns, going from 12
  // to 14 items lengthens row 2 from 2 tiles to 4 without adding a row.
  for (int row : rows_->liveIndexes()) bindRow(static_cast<ItemList*>(rows_->itemWidget(row)), row);
}

void GridList::setController(ItemScrollController* rows) { rows_->setController(rows); }

void GridList::setRowControllers(std::vector<ItemScrollController*> perRow) {
  given_.assign(perRow.begin(), perRow.end());
  for (int row : rows_->liveIndexes()) bindRow(static_cast<ItemList*>(rows_->itemWidget(row)), row);
}

ItemScrollController* GridList::rowController(int row) {
  if (row < 0) return nullptr;
  const auto r = static_cast<size_t>(row);
  // A controller handed in for the row wins; a missing or null entry falls back to one made here
  // on first use. Asking for row 3 first grows own_ to 4 entries, the earlier ones null until
  // asked for.
  if (r < given_.size() && given_[r]) return given_[r];
  if (r >= own_.size()) own_.resize(r + 1, nullptr);
  if (!own_[r]) own_[r] = new ItemScrollController(this);
  return own_[r];
}

void GridList::setFocusedTile(int row, int column, Move move) {
  const int oldRow = focusRow_;
  const int oldColumn = focusColumn_;
  focusRow_ = row;
  focusColumn_ = column;
  // The new focus is already stored, because tileAt reads it: the old tile is now bound as
  // unfocused and the new one as focused.
  if (oldRow != row || oldColumn != column) {
    rebindTile(oldRow, oldColumn);
    rebindTile(row, column);
  }
  // Reported on every downward move, even when the focus stayed put: row 6 of 10 leaves 3 rows. A
  // negative row reports them all.
  if (move == Move::Down && onRowsLeft_) onRowsLeft_(row < 0 ? rowCount() : std::max(0, rowCount() - row - 1));
}

void GridList::refresh() {
  for (int row : rows_->liveIndexes()) {
    ItemList* l = rowList(row);
    if (l) l->refresh();
  }
}

ItemList* GridList::rowList(int row) const {
  auto* l = static_cast<ItemList*>(rows_->itemWidget(row));
  // A list whose property names another row has not been bound to this one yet, and counts as
  // absent.
  return l && l->property(kRow).toInt() == row ? l : nullptr;
}

QWidget* GridList::tileWidget(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  ItemList* l = rowList(index / columns_);
  return l ? l->itemWidget(index % columns_) : nullptr;
}

ItemList* GridList::makeRow(QWidget* parent) {
  auto* list = new ItemList(Axis::Horizontal, parent);
  // An unset property reads as 0 through toInt(), which would pass for row 0. The tiles' index
  // starts at -1 for the same reason.
  list->setProperty(kRow, -1);
  list->setBehavior(behavior_);
  list->setItemExtent(tileExtent_);
  list->setCacheExtent(2 * tileExtent_);
  list->setPadding(leading_, trailing_);
  // The tile binder looks the row up at each call instead of capturing it, since the list may show
  // another row by then.
  list->setDelegate(
      [this](QWidget* p) -> QWidget* {
        QWidget* tile = make_ ? make_(p) : new QWidget(p);
        tile->setProperty(kIndex, -1);
        tile->installEventFilter(this);
        ++madeTiles_;
        return tile;
      },
      [this, list](QWidget* tile, int column) { bindTile(tile, list->property(kRow).toInt(), column); });
  allRows_.emplace_back(list);
  return list;
}

void GridList::bindRow(ItemList* list, int row) {
  if (!list) return;
  const bool sameRow = list->property(kRow).toInt() == row && list->property(kGeneration).toInt() == generation_;
  ItemScrollController* c = rowController(row);
  // Neither attached nor holding requests: such a controller has no position to impose, so the
  // row's present offset can be kept. The offset is read before any controller is swapped.
  const bool fresh = c && !c->isAttached() && c->requestCount() == 0;
  const double keep = list->offset();
  // Written ahead of the item changes below, as a tile bound during them takes its row from this
  // property.
  list->setProperty(kRow, row);
  list->setProperty(kGeneration, generation_);
  if (sameRow) {
    list->setItemCount(rowLength(row));
  } else {
    // The widget showed another row: that row's controller keeps the place it had.
    list->setController(nullptr);
    list->resetItems(rowLength(row));
  }
  list->setController(c);
  // A row given a new controller stays where the user left it.
  if (sameRow && fresh) list->jumpToOffset(keep);
  if (sameRow) list->refresh();
}

GridTile GridList::tileAt(int row, int column, bool sameItem) const {
  return GridTile{row * columns_ + column, row, column, row == focusRow_ && column == focusColumn_, sameItem};
}

void GridList::bindTile(QWidget* tile, int row, int column) {
  if (!tile || column < 0 || column >= rowLength(row)) return;
  const int index = row * columns_ + column;
  // Tells the bind function whether the tile already showed this very item, or is being given a
  // different one.
  const bool sameItem =
      tile->property(kIndex).toInt() == index && tile->property(kGeneration).toInt() == generation_;
  tile->setProperty(kIndex, index);
  tile->setProperty(kGeneration, generation_);
  if (bind_) bind_(tile, tileAt(row, column, sameItem));
}

void GridList::rebindTile(int row, int column) {
  // Negative coordinates mean no tile, as when nothing was focused before.
  if (row < 0 || column < 0) return;
  ItemList* l = rowList(row);
  if (l) bindTile(l->itemWidget(column), row, column);
}

void GridList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  rows_->setGeometry(rect());
}

bool GridList::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* tile = qobject_cast<QWidget*>(o);
    if (tile && me->button() == Qt::LeftButton) {
      // A tap is a left release inside the tile. The index is checked against the current count
      // because a tile may be unbound (-1) or left over from a longer list.
      const int index = tile->property(kIndex).toInt();
      if (e->type() == QEvent::MouseButtonRelease && tile->rect().contains(me->position().toPoint()) &&
          index >= 0 && index < count_ && onTap_)
        onTap_(tileAt(index / columns_, index % columns_, true));
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vireo
