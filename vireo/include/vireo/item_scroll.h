#pragma once
// Scrolling lists that make widgets only for the items in view (and a little around
// it), and the controllers that scroll them: to an item index with a duration, a curve
// and an alignment, or to a plain offset.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "vireo/curves.h"

class QWheelEvent;

namespace vireo {

class ItemList;

enum class Axis { Horizontal, Vertical };

// Where a wheel turn moves a list along `axis` that stands at `offset` and reaches
// `maxOffset`, or nothing when the list cannot move along the turn's own axis (a row under
// a vertical turn, a list at its end): the turn then belongs to the list around it.
std::optional<double> wheelTarget(const QWheelEvent& e, Axis axis, double offset, double maxOffset);

// How pointers scroll a list. The base is the platform's usual behaviour.
class ScrollBehavior {
 public:
  virtual ~ScrollBehavior() = default;
  virtual bool wheelScrolls() const { return true; }
  virtual bool mouseDrags() const { return false; }
  virtual bool touchDrags() const { return true; }
};

// One scroll asked of an item controller.
struct ScrollRequest {
  int index = 0;
  int durationMs = 0;  // 0: jump
  Curve curve;
  double alignment = 0.0;  // where the item's leading edge lands, as a fraction of the view
  bool operator==(const ScrollRequest&) const = default;
};

class ItemScrollController : public QObject {
  Q_OBJECT
 public:
  explicit ItemScrollController(QObject* parent = nullptr) : QObject(parent) {}

  void scrollTo(int index, int durationMs, Curve curve, double alignment = 0.0);
  void jumpTo(int index, double alignment = 0.0);
  bool isAttached() const { return list_ != nullptr; }
  ItemList* list() const { return list_; }

  // What was asked last, and how often (traces and tests).
  std::optional<ScrollRequest> lastRequest() const { return last_; }
  int requestCount() const { return count_; }

 private:
  friend class ItemList;
  void attach(ItemList* l);
  void apply();
  QPointer<ItemList> list_;
  std::optional<ScrollRequest> last_;
  std::optional<ScrollRequest> pending_;
  int count_ = 0;
  // Where the list was left, so that a list widget built again for the same items
  // (after it left the view) shows them where they were.
  double remembered_ = 0.0;
};

// Scrolls by offset in pixels.
class ScrollController : public QObject {
  Q_OBJECT
 public:
  explicit ScrollController(QObject* parent = nullptr) : QObject(parent) {}
  void jumpTo(double offset);
  void animateTo(double offset, int durationMs, Curve curve);
  double offset() const;
  // The furthest offset with content in view (0 until attached).
  double maxOffset() const;
  bool isAttached() const { return list_ != nullptr; }

 private:
  friend class ItemList;
  QPointer<ItemList> list_;
  std::optional<double> pending_;
};

class ItemList : public QWidget {
  Q_OBJECT
 public:
  using Make = std::function<QWidget*(QWidget* parent)>;
  using Bind = std::function<void(QWidget* item, int index)>;

  explicit ItemList(Axis axis, QWidget* parent = nullptr);
  ~ItemList() override;

  Axis axis() const { return axis_; }
  void setBehavior(std::shared_ptr<const ScrollBehavior> b) { behavior_ = std::move(b); }
  const ScrollBehavior* behavior() const { return behavior_.get(); }

  // Blank space before the first item and after the last one.
  void setPadding(double leading, double trailing);
  // Offsets asked for stay within [0, maxOffset()] (a page of text that ends at its end).
  // Horizontal lists do so from the start; vertical ones may put their last item on top.
  void setClampsToContent(bool clamp) { clamps_ = clamp; }
  // Items all have one extent along the axis ...
  void setItemExtent(double extent);
  // ... or each its own.
  void setItemExtents(std::function<double(int index)> extentOf);
  // A list whose content gets shorter comes back within it at once (an emptied list
  // stands at its start); one that grows or keeps its length stays where it is.
  void setItemCount(int count);
  int itemCount() const { return count_; }
  // Other items now: every widget is bound afresh, and the list stays where it is unless
  // the new items are fewer, as for setItemCount.
  void resetItems(int count);
  // `make` builds an empty item widget; `bind` fills it for an index. Widgets that
  // leave the view are kept and bound again for items that come into it.
  void setDelegate(Make make, Bind bind);
  // Binds every item in view again (after the data behind them changed).
  void refresh();
  // The list paints `color` behind its items and scrolls by moving what is drawn: a scroll
  // step repaints only the strip it brings in (and items that change meanwhile). Without
  // it (the default) the list is see-through and a scroll repaints everything in view.
  void setOpaqueBackground(const QColor& color);
  // Extra length around the view in which items are built before they show.
  void setCacheExtent(double px) { cacheExtent_ = px; layoutItems(); }

  void setController(ItemScrollController* c);
  void setScrollController(ScrollController* c);

  double offset() const { return offset_.value(); }
  double targetOffset() const { return offset_.target(); }
  bool isScrolling() const { return offset_.isRunning(); }
  void jumpToOffset(double offset);
  void animateToOffset(double offset, int durationMs, Curve curve);
  // The offset that puts item `index` at `alignment` of the view.
  double offsetForItem(int index, double alignment) const;
  double itemStart(int index) const;
  double itemExtentAt(int index) const;
  double contentExtent() const;
  double viewExtent() const;
  double maxOffset() const;

  // The items that have a widget now, and the widget of one (or nullptr).
  std::vector<int> liveIndexes() const;
  QWidget* itemWidget(int index) const;
  // Widgets made so far (live and kept aside).
  int madeCount() const { return made_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void rebuildStarts();
  // Hides the live items that `leaves` picks and keeps their widgets for later items.
  template <typename Leaves>
  void putAsideIf(Leaves leaves);
  void takeCount(int count);
  void keepWithinContent();
  void layoutItems();
  bool canDrag(const QMouseEvent* e) const;

  Axis axis_;
  std::shared_ptr<const ScrollBehavior> behavior_;
  double leading_ = 0.0;
  double trailing_ = 0.0;
  double fixedExtent_ = 100.0;
  std::function<double(int)> extentOf_;
  std::vector<double> starts_;  // start of each item, then the end of the last
  int count_ = 0;
  Make make_;
  Bind bind_;
  std::unordered_map<int, QWidget*> live_;
  std::vector<QWidget*> spare_;
  int made_ = 0;
  double cacheExtent_ = 250.0;
  AnimatedValue offset_;
  QPointer<ItemScrollController> controller_;
  QPointer<ScrollController> scrollController_;
  bool clamps_ = false;
  bool opaque_ = false;
  // The whole-pixel offset the items were last moved to (opaque lists).
  long shownOffset_ = 0;
  bool dragging_ = false;
  double dragStartPos_ = 0.0;
  double dragStartOffset_ = 0.0;
};

}  // namespace vireo
