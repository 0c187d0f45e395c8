/*
 * Provides the frame of a list screen, while the subclass supplies row widgets, their binding,
 * their heights and the count. makeList, called from the subclass's initState, stores those
 * callbacks, builds the page and starts the first load after a frame. Later loads end in _showData
 * or _showTryAgain, whose rebuild measures the rows again and picks the panel.
 */
#include "community/community_list.h"

#include <QVBoxLayout>
#include <algorithm>

#include <vireo/frames.h>
#include <vireo/item_scroll.h>

namespace community {

namespace {
constexpr double kPanelShare = 3.0;
constexpr int kRowMargin = 12;
}  // namespace

CommunityListState::CommunityListState(const QString& label)
    : focusNode(new vireo::FocusNode(this, label)), scrollController(new vireo::ItemScrollController(this)) {}

void CommunityListState::makeList(const QString& image, const QString& title, const QString& subtitle,
                                  char32_t headerGlyph, QWidget* error, QWidget* empty, Rows rows,
                                  vireo::Focus::KeyHandler keys, std::function<void()> load) {
  // Stored first, since the delegate and the build below call through it.
  rows_ = std::move(rows);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new CommunityPage(this, focusNode, image, title, subtitle, kPanelShare);
  page_->setOnKey(std::move(keys));
  layout->addWidget(page_);
  // The caller creates both panels without a parent; from here the page's panel owns them.
  error->setParent(page_->panel());
  empty->setParent(page_->panel());
  panel_ = makeListPanel(page_, headerGlyph, error, empty, scrollController);
  panel_.list->setDelegate(
      [this](QWidget* parent) {
        // Rows sit in a frame that leaves a gap around each.
        auto* frame = new QWidget(parent);
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(kRowMargin, 4, kRowMargin, 4);
        l->addWidget(rows_.make(frame));
        return frame;
      },
      [this](QWidget* item, int index) {
        // Skips an index beyond the current count, which can shrink when a reload empties the
        // rows.
        if (index >= rowCount() || !item->layout() || !item->layout()->itemAt(0)) return;
        rows_.bind(item->layout()->itemAt(0)->widget(), index);
      });
  page_->setOnResized([this] { setState(); });
  build();
  afterFrame([this, load] {        focusNode->requestFocus();
        load();
});
}

void CommunityListState::build() {
  if (!panel_.list) return;
  panel_.list->setItemExtents([this](int i) {
    if (i >= rowCount()) return 80.0;
    // The row loses 12 px on each side and gains its 4 px margins above and below: in a 324 px
    // list a row is measured at 300, and a height of 80 takes up 88.
    return double(rows_.height(i, panel_.list->width() - 2 * kRowMargin) + 8);
  });
  panel_.show(tryAgain, loaded, rowCount(), countText());
}

void CommunityListState::_showData() {
  setState([this] {
    tryAgain = false;
    loaded = true;
    // Row 7 of a list that now has 5 becomes 4. The inner max keeps the upper bound at 0 for an
    // empty list, as std::clamp needs bounds in order.
    focusRow = std::clamp(focusRow, 0, std::max(0, rowCount() - 1));
  });
}

void CommunityListState::_showTryAgain() {
  setState([this] {
    tryAgain = true;
    loaded = false;
  });
}

}  // namespace community
