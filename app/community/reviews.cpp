/*
 * Loads the reviews of one poster or channel and lets the remote move through them. initState()
 * hands makeList() the callbacks that create, fill and measure rows, along with the key handler
 * and the loader. They all share the reviews list: _getList() replaces it, the row callbacks index
 * it, and rowCount() and countText() report its size.
 */
#include "community/reviews.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include <vireo/frames.h>
#include <vireo/item_scroll.h>
#include <vireo/print.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "account/account_page.h"
#include "community/community_page.h"
#include "community/revie_error_widget.h"
#include "community/review_empty_widget.h"
#include "community/review_widget.h"

namespace {
constexpr char32_t kHalfStarGlyph = 0xe839;  // star half
}  // namespace

vireo::State* Reviews::createState() const { return new ReviewsState(); }

ReviewsState::ReviewsState() : CommunityListState(QStringLiteral("reviews")) {}

void ReviewsState::initState() {
  const auto& w = widget<Reviews>();
  // The row callbacks index reviews without a check, so they rely on rowCount() matching its size.
  // The cast holds because the first callback creates nothing but ReviewWidget rows.
  makeList(
      w.image, w.title, QStringLiteral("Reviews List"), kHalfStarGlyph, new ReviewErrorWidget(),
      new ReviewEmptyWidget(),
      {[](QWidget* parent) { return new ReviewWidget(parent); },
       [this](QWidget* row, int i) { static_cast<ReviewWidget*>(row)->set(i == focusRow, reviews[i]); },
       [this](int i, int width) { return ReviewWidget::heightFor(reviews[i], width); }},
      [this](const vireo::KeyEvent& k) { return handleKey(k); }, [this] { _getList(); });
}

QString ReviewsState::countText() const { return QString::number(reviews.size()) + QStringLiteral(" Reviews"); }

vireo::Step<> ReviewsState::_getList() {
  // Emptied before the wait, so the count is 0 until the answer is there.
  reviews.clear();
  const auto& w = widget<Reviews>();
  ApiResponse response;
  if (w.type == QStringLiteral("channel")) response = co_await apiRest::getReviewsByChannel(w.id, this);
  else response = co_await apiRest::getReviewsByPoster(w.id, this);
  // A list that is present but empty still counts as loaded; only a missing one leads to
  // _showTryAgain().
  if (std::optional<QList<Review>> list = community::newestFirst<Review>(response)) {
    reviews = std::move(*list);
    _showData();
  } else {
    _showTryAgain();
  }
  setState();
}

bool ReviewsState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  // With no reviews this is -1, so Down and Up both just play the sound and focusRow stays 0.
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
  // While the error or empty panel is shown there is no row to scroll to.
  if (list()->isVisible()) scrollController->scrollTo(focusRow, 500, vireo::curves::easeInOutQuart, 0.43);
  return true;
}
