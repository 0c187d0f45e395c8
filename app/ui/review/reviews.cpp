/*
 * Runs the reviews screen, which shows a list with one focused row, or an error or empty panel in
 * its place. `initState` builds the page and binds the list, then a callback after the frame takes
 * the focus and starts `_getList`. The answer ends in `_showData` or `_showTryAgain`, which set
 * the flags that `build` passes to the panels. Keys go through `handleKey`, which moves
 * `focusRow`, the index each row is compared with when it is filled.
 */
#include "ui/review/reviews.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include <vireo/frames.h>
#include <vireo/item_scroll.h>
#include <vireo/print.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "ui/auth/account_page.h"
#include "ui/comment/community_page.h"
#include "ui/review/revie_error_widget.h"
#include "ui/review/review_empty_widget.h"
#include "ui/review/review_widget.h"

namespace {
constexpr double kPanelShare = 3.0;
constexpr char32_t kHalfStarGlyph = 0xe839;  // star half
}  // namespace

vireo::State* Reviews::createState() const { return new ReviewsState(); }

ReviewsState::ReviewsState()
    : focusNode(new vireo::FocusNode(this, QStringLiteral("reviews"))),
      scrollController(new vireo::ItemScrollController(this)) {}

void ReviewsState::initState() {
  const auto& w = widget<Reviews>();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new community::CommunityPage(this, focusNode, w.image, w.title, QStringLiteral("Reviews List"), kPanelShare);
  page_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  layout->addWidget(page_);
  const community::ListPanel lp = community::makeListPanel(
      page_, kHalfStarGlyph, new ReviewErrorWidget(page_->panel()), new ReviewEmptyWidget(page_->panel()),
      scrollController);
  count_ = lp.count;
  errorPanel_ = lp.error;
  empty_ = lp.empty;
  list_ = lp.list;
  QPointer<ReviewsState> self(this);
  list_->setDelegate(
      [](QWidget* parent) {
        auto* frame = new QWidget(parent);
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(12, 4, 12, 4);
        l->addWidget(new ReviewWidget(frame));
        return frame;
      },
      [self](QWidget* item, int index) {
        // `_getList` empties `reviews` while the list may still hold rows, so an index past the
        // end is skipped.
        if (!self || index >= self->reviews.size()) return;
        item->findChild<ReviewWidget*>()->set(index == self->focusRow, self->reviews[index]);
      });
  // Row heights depend on the list's width through text wrapping, so a resize needs a new pass.
  page_->setOnResized([self] {
    if (self) self->setState();
  });
  build();
  vireo::Frames::addPostFrameCallback(
      [self] {
        if (!self || !self->mounted()) return;
        self->focusNode->requestFocus();
        self->_getList();
      },
      this);
}

QString ReviewsState::countText() const { return QString::number(reviews.size()) + QStringLiteral(" Reviews"); }

void ReviewsState::build() {
  if (!list_) return;
  QPointer<ReviewsState> self(this);
  list_->setItemExtents([self](int i) {
    if (!self || i >= self->reviews.size()) return 80.0;
    // The 24 and 8 are the frame's margins, 12 on each side and 4 above and below: a 56 pixel
    // review takes 64.
    return double(ReviewWidget::heightFor(self->reviews[i], self->list_->width() - 24) + 8);
  });
  community::ListPanel{count_, errorPanel_, empty_, list_}.show(tryAgain, loaded, static_cast<int>(reviews.size()),
                                                                countText());
}

QCoro::Task<void> ReviewsState::_getList() {
  QPointer<ReviewsState> self(this);
  reviews.clear();
  const auto& w = widget<Reviews>();
  ApiResponse response;
  if (w.type == QStringLiteral("channel")) response = co_await apiRest::getReviewsByChannel(w.id);
  else response = co_await apiRest::getReviewsByPoster(w.id);
  // The screen may have gone during the request, so nothing of the state is touched before this
  // check.
  if (!self || !self->mounted()) co_return;
  std::optional<QList<Review>> list;
  if (response && response->statusCode == 200) {
    QString why;
    list = model::decodeListBody<Review>(response->body, &why);
    if (!list) vireo::print(QStringLiteral("Error: ") + why);
  }
  // No answer, a status other than 200 and a body that doesn't decode all end in the error state.
  if (list) {
    std::reverse(list->begin(), list->end());
    self->reviews = std::move(*list);
    self->_showData();
  } else {
    self->_showTryAgain();
  }
  self->setState();
}

void ReviewsState::_showData() {
  setState([this] {
    tryAgain = false;
    loaded = true;
    // The inner `max` keeps the upper bound at 0 for an empty list, since `std::clamp` needs low
    // <= high. With 3 reviews a focus row of 5 becomes 2.
    focusRow = std::clamp(focusRow, 0, std::max(0, static_cast<int>(reviews.size()) - 1));
  });
}

void ReviewsState::_showTryAgain() {
  setState([this] {
    tryAgain = true;
    loaded = false;
  });
}

bool ReviewsState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  // An empty list gives -1, so Down plays the sound and `focusRow` stays 0.
  const int last = static_cast<int>(reviews.size()) - 1;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kDown:
      if (focusRow < last) ++focusRow;
      else account::playSound();
      break;
    case vireo::tvkeys::kUp:
      if (focusRow > 0) --focusRow;
      else account::playSound();
      break;
    case vireo::tvkeys::kLeft:
    case vireo::tvkeys::kRight:
      account::playSound();
      break;
    default:
      break;
  }
  setState();
  vireo::print(QStringLiteral("here is  = 0 . ") + QString::number(focusRow));
  // Runs after every taken key, even one that left the row unchanged.
  if (list_->isVisible()) scrollController->scrollTo(focusRow, 500, vireo::curves::easeInOutQuart, 0.43);
  return true;
}
