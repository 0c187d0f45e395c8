#include "vireo/item_scroll.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace vireo {

std::optional<double> wheelTarget(const QWheelEvent& e, Axis axis, double offset, double maxOffset) {
  const QPoint d = e.pixelDelta().isNull() ? e.angleDelta() : e.pixelDelta();
  const double delta = axis == Axis::Horizontal ? d.x() : d.y();
  if (delta == 0) return std::nullopt;
  // A list that stands past its end (its last item brought to the top) may come back.
  const double next = std::clamp(offset - delta, 0.0, std::max(offset, maxOffset));
  if (next == offset) return std::nullopt;
  return next;
}

void ItemScrollController::scrollTo(int index, int durationMs, Curve curve, double alignment) {
  ScrollRequest r{index, durationMs, curve, alignment};
  last_ = r;
  ++count_;
  pending_ = r;
  apply();
}

void ItemScrollController::jumpTo(int index, double alignment) { scrollTo(index, 0, curves::linear, alignment); }

void ItemScrollController::attach(ItemList* l) {
  list_ = l;
  if (pending_) apply();
  else l->jumpToOffset(remembered_);
}

void ItemScrollController::apply() {
  // A list that is not laid out yet takes the request when it gets its size.
  if (!list_ || !pending_ || list_->viewExtent() <= 0) return;
  const ScrollRequest r = *pending_;
  pending_.reset();
  const double target = list_->offsetForItem(r.index, r.alignment);
  remembered_ = target;
  if (r.durationMs > 0) list_->animateToOffset(target, r.durationMs, r.curve);
  else list_->jumpToOffset(target);
}

void ScrollController::jumpTo(double offset) {
  if (!list_) {
    pending_ = offset;
    return;
  }
  list_->jumpToOffset(offset);
}

void ScrollController::animateTo(double offset, int durationMs, Curve curve) {
  if (!list_) {
    pending_ = offset;
    return;
  }
  list_->animateToOffset(offset, durationMs, curve);
}

double ScrollController::offset() const { return list_ ? list_->offset() : pending_.value_or(0.0); }

double ScrollController::maxOffset() const { return list_ ? list_->maxOffset() : 0.0; }

ItemList::ItemList(Axis axis, QWidget* parent)
    : QWidget(parent),
      axis_(axis),
      behavior_(std::make_shared<ScrollBehavior>()),
      offset_(0.0, this),
      // A row of tiles scrolled to its last ones would push the first off the left edge
      // and leave blank space on the right: a row that fits stays whole.
      clamps_(axis == Axis::Horizontal) {
  offset_.setOnChange([this](double) {
    if (controller_ && controller_->list_ == this) controller_->remembered_ = offset_.target();
    layoutItems();
  });
  rebuildStarts();
}

ItemList::~ItemList() = default;

void ItemList::setOpaqueBackground(const QColor& color) {
  opaque_ = color.isValid() && color.alpha() == 255;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, color);
  setPalette(pal);
  setAutoFillBackground(opaque_);
  shownOffset_ = std::lround(offset_.value());
}

void ItemList::setPadding(double leading, double trailing) {
  leading_ = leading;
  trailing_ = trailing;
  rebuildStarts();
  layoutItems();
}

void ItemList::setItemExtent(double extent) {
  fixedExtent_ = extent;
  extentOf_ = nullptr;
  rebuildStarts();
  layoutItems();
}

void ItemList::setItemExtents(std::function<double(int)> extentOf) {
  extentOf_ = std::move(extentOf);
  rebuildStarts();
  layoutItems();
}

template <typename Leaves>
void ItemList::putAsideIf(Leaves leaves) {
  for (auto it = live_.begin(); it != live_.end();) {
    if (leaves(it->first)) {
      it->second->hide();
      spare_.push_back(it->second);
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
}

void ItemList::setItemCount(int count) {
  count = std::max(0, count);
  if (count == count_) return;
  putAsideIf([count](int index) { return index >= count; });
  takeCount(count);
}

void ItemList::resetItems(int count) {
  putAsideIf([](int) { return true; });
  takeCount(std::max(0, count));
}

void ItemList::takeCount(int count) {
  const bool shorter = count < count_;
  count_ = count;
  rebuildStarts();
  if (shorter) keepWithinContent();
  layoutItems();
}

void ItemList::keepWithinContent() {
  // Left where it stood, a list cut short would show blank space, or the tail of what it
  // holds, until the user scrolled it back.
  const double end = count_ == 0 ? 0.0 : maxOffset();
  if (offset_.target() > end || offset_.value() > end) offset_.jumpTo(std::min(offset_.target(), end));
}

void ItemList::setDelegate(Make make, Bind bind) {
  make_ = std::move(make);
  bind_ = std::move(bind);
  layoutItems();
}

void ItemList::refresh() {
  if (!bind_) return;
  for (auto& [index, w] : live_) bind_(w, index);
}

void ItemList::setController(ItemScrollController* c) {
  if (c == controller_ && (!c || c->list_ == this)) return;
  if (controller_ && controller_->list_ == this) controller_->list_ = nullptr;
  controller_ = c;
  if (!c) return;
  if (c->list_ && c->list_ != this) c->list_->controller_ = nullptr;
  c->attach(this);
}

void ItemList::setScrollController(ScrollController* c) {
  scrollController_ = c;
  if (!c) return;
  c->list_ = this;
  if (c->pending_) {
    const double o = *c->pending_;
    c->pending_.reset();
    jumpToOffset(o);
  }
}

void ItemList::rebuildStarts() {
  starts_.assign(static_cast<size_t>(count_) + 1, 0.0);
  double pos = leading_;
  for (int i = 0; i < count_; ++i) {
    starts_[static_cast<size_t>(i)] = pos;
    pos += extentOf_ ? extentOf_(i) : fixedExtent_;
  }
  starts_[static_cast<size_t>(count_)] = pos;
}

double ItemList::itemStart(int index) const {
  index = std::clamp(index, 0, count_);
  return starts_[static_cast<size_t>(index)];
}

double ItemList::itemExtentAt(int index) const {
  if (index < 0 || index >= count_) return 0.0;
  return starts_[static_cast<size_t>(index) + 1] - starts_[static_cast<size_t>(index)];
}

double ItemList::contentExtent() const { return starts_.back() + trailing_; }

double ItemList::viewExtent() const { return axis_ == Axis::Horizontal ? width() : height(); }

double ItemList::maxOffset() const { return std::max(0.0, contentExtent() - viewExtent()); }

double ItemList::offsetForItem(int index, double alignment) const {
  if (count_ == 0) return 0.0;
  index = std::clamp(index, 0, count_ - 1);
  // Unclamped, the item lands at its place even near the end (the view then shows blank
  // space after the last item), but the list never scrolls before its start.
  return std::max(0.0, itemStart(index) - alignment * viewExtent());
}

void ItemList::jumpToOffset(double offset) {
  offset_.jumpTo(std::max(0.0, clamps_ ? std::min(offset, maxOffset()) : offset));
}

void ItemList::animateToOffset(double offset, int durationMs, Curve curve) {
  offset_.animateTo(std::max(0.0, clamps_ ? std::min(offset, maxOffset()) : offset), durationMs, curve);
}

std::vector<int> ItemList::liveIndexes() const {
  std::vector<int> out;
  out.reserve(live_.size());
  for (const auto& [i, w] : live_)
    if (w->isVisible()) out.push_back(i);
  std::sort(out.begin(), out.end());
  return out;
}

QWidget* ItemList::itemWidget(int index) const {
  auto it = live_.find(index);
  return it == live_.end() ? nullptr : it->second;
}

void ItemList::layoutItems() {
  const double view = viewExtent();
  if (!make_ || view <= 0) return;
  const double off = offset_.value();
  if (opaque_) {
    // Moves the items by what they moved on the screen and copies what was drawn along,
    // so only the strip that comes into view paints; a layout below that puts an item
    // elsewhere (a fractional start) repaints that item alone.
    const long shown = std::lround(off);
    const int by = static_cast<int>(shownOffset_ - shown);
    shownOffset_ = shown;
    if (by != 0) {
      if (axis_ == Axis::Horizontal) scroll(by, 0);
      else scroll(0, by);
    }
  }
  const double lo = off - cacheExtent_;
  const double hi = off + view + cacheExtent_;
  // First item whose end passes `lo`.
  const auto firstIt = std::upper_bound(starts_.begin() + 1, starts_.end(), lo);
  int first = static_cast<int>(firstIt - starts_.begin()) - 1;
  first = std::clamp(first, 0, count_);
  int last = first;
  while (last < count_ && starts_[static_cast<size_t>(last)] < hi) ++last;
  // [first, last) is wanted.
  putAsideIf([first, last](int index) { return index < first || index >= last; });
  const int cross = axis_ == Axis::Horizontal ? height() : width();
  for (int i = first; i < last; ++i) {
    QWidget* w;
    auto it = live_.find(i);
    if (it != live_.end()) {
      w = it->second;
    } else {
      if (!spare_.empty()) {
        w = spare_.back();
        spare_.pop_back();
      } else {
        w = make_(this);
        ++made_;
      }
      live_.emplace(i, w);
      if (bind_) bind_(w, i);
    }
    const int start = static_cast<int>(std::lround(starts_[static_cast<size_t>(i)] - off));
    const int extent = static_cast<int>(std::lround(itemExtentAt(i)));
    const QRect g = axis_ == Axis::Horizontal ? QRect(start, 0, extent, cross) : QRect(0, start, cross, extent);
    if (w->geometry() != g) w->setGeometry(g);
    if (!w->isVisible()) w->show();
  }
}

void ItemList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A list placed before it had its size may stand past its new end.
  if (clamps_ && offset_.target() > maxOffset()) jumpToOffset(offset_.target());
  layoutItems();
  if (controller_) controller_->apply();
}

void ItemList::wheelEvent(QWheelEvent* e) {
  // A turn belongs to the innermost list that can move along the turn's own axis.
  e->ignore();
  if (!behavior_->wheelScrolls()) return;
  if (const std::optional<double> next = wheelTarget(*e, axis_, offset_.target(), maxOffset())) {
    offset_.jumpTo(*next);
    e->accept();
  }
}

bool ItemList::canDrag(const QMouseEvent* e) const {
  const bool touch = e->device() && e->device()->type() == QInputDevice::DeviceType::TouchScreen;
  return touch ? behavior_->touchDrags() : behavior_->mouseDrags();
}

void ItemList::mousePressEvent(QMouseEvent* e) {
  if (!canDrag(e)) {
    e->ignore();
    return;
  }
  dragging_ = true;
  dragStartPos_ = axis_ == Axis::Horizontal ? e->position().x() : e->position().y();
  dragStartOffset_ = offset_.value();
  e->accept();
}

void ItemList::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) {
    e->ignore();
    return;
  }
  const double pos = axis_ == Axis::Horizontal ? e->position().x() : e->position().y();
  offset_.jumpTo(std::clamp(dragStartOffset_ - (pos - dragStartPos_), 0.0, maxOffset()));
}

void ItemList::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_) {
    e->ignore();
    return;
  }
  dragging_ = false;
}

}  // namespace vireo
