#pragma once
// A grid of tiles in rows of a fixed number: a vertical list of rows, each row a
// horizontal list of its tiles, both built lazily (rows only near the view, tiles only
// near the row's view) and scrolled by item controllers, one for the rows and one per
// row. The screen keeps the focus position; the grid shows it and tells the screen how
// many rows are left below it as the focus moves down, so that pages load in time.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "vireo/item_scroll.h"

namespace vireo {

// One tile as it is bound.
struct GridTile {
  int index = 0;  // into the items: row * columns + column
  int row = 0;
  int column = 0;
  bool focused = false;
  bool sameItem = false;  // the widget showed this item already (a look may animate)
};

class GridList : public QWidget {
  Q_OBJECT
 public:
  using Make = std::function<QWidget*(QWidget* parent)>;
  using Bind = std::function<void(QWidget* widget, const GridTile& tile)>;
  enum class Move { Other, Down };

  explicit GridList(int columns, QWidget* parent = nullptr);
  ~GridList() override;

  int columns() const { return columns_; }
  // Each tile's width and each row's height.
  void setTileExtent(double width);
  void setRowExtent(double height);
  // Blank space at the ends of every row, and above the first row and below the last.
  void setRowPadding(double leading, double trailing);
  void setPadding(double top, double bottom);
  void setBehavior(std::shared_ptr<const ScrollBehavior> b);
  // An opaque colour behind the rows: the rows then scroll by moving what is drawn (see
  // ItemList::setOpaqueBackground).
  void setBackground(const QColor& color) { rows_->setOpaqueBackground(color); }

  // `make` builds an empty tile; `bind` shows an item on it. Tiles that leave the view
  // are kept and bound again for items that come into it.
  void setDelegate(Make make, Bind bind);
  void setItemCount(int count);
  int itemCount() const { return count_; }
  int rowCount() const { return (count_ + columns_ - 1) / columns_; }
  int rowLength(int row) const;

  // The rows' controller, and one per row. Rows without a given controller use one of the
  // grid's own. A row whose controller is replaced by a new one keeps its position.
  void setController(ItemScrollController* rows);
  void setRowControllers(std::vector<ItemScrollController*> perRow);
  ItemScrollController* rowController(int row);

  // The focus as the screen keeps it: rows below 0 lie above the grid. A move made by
  // Down reports the rows left below the new focus (all rows while it is above the grid).
  void setFocusedTile(int row, int column, Move move = Move::Other);
  int focusedRow() const { return focusRow_; }
  int focusedColumn() const { return focusColumn_; }
  void setOnRowsLeft(std::function<void(int rowsBelow)> fn) { onRowsLeft_ = std::move(fn); }
  // A tap on a tile (pressed and released on it).
  void setOnTap(std::function<void(const GridTile&)> fn) { onTap_ = std::move(fn); }

  // Binds every tile in view again (after the items behind them changed).
  void refresh();

  ItemList* rowsList() const { return rows_; }
  // The list of row `row` while it is built, else nullptr.
  ItemList* rowList(int row) const;
  // The tile of item `index` while it is built, else nullptr.
  QWidget* tileWidget(int index) const;
  std::vector<int> liveRows() const { return rows_->liveIndexes(); }
  // Row lists and tiles made so far (live and kept aside).
  int madeRows() const { return rows_->madeCount(); }
  int madeTiles() const { return madeTiles_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  ItemList* makeRow(QWidget* parent);
  void bindRow(ItemList* list, int row);
  void bindTile(QWidget* tile, int row, int column);
  GridTile tileAt(int row, int column, bool sameItem) const;
  void rebindTile(int row, int column);

  int columns_;
  int count_ = 0;
  double tileExtent_ = 100.0;
  double leading_ = 0.0;
  double trailing_ = 0.0;
  std::shared_ptr<const ScrollBehavior> behavior_;
  Make make_;
  Bind bind_;
  ItemList* rows_;
  std::vector<QPointer<ItemList>> allRows_;
  // Counts replacements of the items; widgets bound before one show other items now.
  int generation_ = 0;
  std::vector<QPointer<ItemScrollController>> given_;
  std::vector<ItemScrollController*> own_;
  int focusRow_ = -1;
  int focusColumn_ = 0;
  int madeTiles_ = 0;
  std::function<void(int)> onRowsLeft_;
  std::function<void(const GridTile&)> onTap_;
};

}  // namespace vireo
