#pragma once
// A titled horizontal row of tiles over a scrolling list. The screen owns the focus
// pair and the row's scroll controller; the row draws them, and a tapped tile shows
// focused at once and opens its target 250 ms later. Rows say what their tiles are,
// how one shows an item, and what a tap opens.
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <vireo/item_scroll.h>

namespace vireo {
class Screen;
}

namespace skin {

class TileRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleHeight = 34;
  static constexpr int kLeading = 40;
  static constexpr int kTapMs = 250;

  const QString& title() const { return title_; }
  int focusedRow() const { return focusedRow_; }
  int focusedColumn() const { return focusedColumn_; }
  int row() const { return row_; }
  bool titleHighlighted() const { return focusedRow_ == row_; }
  vireo::ItemList* list() const { return list_; }
  int titleHeight() const { return titleHeight_; }
  QFont::Weight titleWeight() const { return titleWeight_; }
  // The title's font size in pixels.
  qreal titlePx() const { return titlePixelSize(); }

  // A tap on tile `index`: it shows focused at once; its target opens 250 ms later.
  void tapTile(int index);

 protected:
  using Target = std::function<std::shared_ptr<const vireo::Screen>()>;

  // The title sits over the list; the list takes `listHeight` (the rest when 0).
  TileRow(int tileWidth, QWidget* parent, int titleHeight = kTitleHeight, QFont::Weight titleWeight = QFont::Bold,
          int listHeight = 0);

  virtual int itemCount() const = 0;
  // An empty tile; the row watches its taps.
  virtual QWidget* makeTile(QWidget* parent) = 0;
  // Shows item `index` (in range) on `tile`; `animate` is false when the tile showed another item.
  virtual void bindTile(QWidget* tile, int index, bool focused, bool animate) = 0;
  // What a tap on item `index` opens, made when the tap's delay is over (nullptr: nothing).
  virtual Target tapTarget(int index) const = 0;
  virtual qreal titlePixelSize() const = 0;

  // Takes the screen's focus pair and title; true when the title's look or the row changed.
  bool takeValues(const QString& title, int focusedRow, int focusedColumn, int row);
  // The items changed: every tile is bound again.
  void resetItems(int count);
  void refreshList(vireo::ItemScrollController* scrollController);
  // Takes the scroll controller alone, the tiles left as they are.
  void setController(vireo::ItemScrollController* scrollController) { list_->setController(scrollController); }
  void updateTitle() { update(0, 0, width(), titleHeight_); }

  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QString title_;
  int focusedRow_ = -2;
  int focusedColumn_ = 0;
  int row_ = 0;
  vireo::ItemList* list_;
  int titleHeight_;
  QFont::Weight titleWeight_;
  int listHeight_;
};

}  // namespace skin
