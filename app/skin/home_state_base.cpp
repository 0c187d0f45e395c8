/*
 * Loads the front page of a home and turns the focused position into page changes. _getList
 * fetches and decodes the content, stores it in the model fields and rebuilds with either the data
 * or the try-again panel. runActions maps each action to a method, and the ones here that open
 * pages check the focus pair first, so an action that does not fit the position does nothing. Row
 * -2 is the bar, -1 the carousel or the try-again panel, and 0 upwards the content rows.
 */
#include "skin/home_state_base.h"

#include <vireo/navigator.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/style.h"

namespace skin {

HomeStateBase::HomeStateBase(HomeStateOptions options)
    : carouselController(new vireo::CarouselController(this)),
      listController(new vireo::ItemScrollController(this)),
      focusNode(new vireo::FocusNode(this, options.focusName)),
      options_(std::move(options)) {}

HomeStateBase::~HomeStateBase() = default;

// Falls back to the current navigator while the state has none of its own.
vireo::Navigator* HomeStateBase::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

// The ticket is taken before the request, so a later load makes this one stale. The per-row lists
// are emptied before the wait and refilled together afterwards, one entry per row under the same
// index.
vireo::Step<> HomeStateBase::_getList() {
  const vireo::NewestAnswer::Ticket ticket = frontPage_.replace();
  rowLengths.clear();
  rowColumns.clear();
  qDeleteAll(rowScrollControllers);
  rowScrollControllers.clear();
  ++loads_;
  const std::optional<vireo::HttpResponse> response = co_await apiRest::getHomeData(this);
  // A newer load owns the model by now; writing this answer would overwrite its content.
  if (!ticket.current()) co_return;
  HomeContent content = decodeHomeAnswer(response);
  if (!content.ok) {
    vireo::print(QStringLiteral("Home: the front page did not load: ") + content.error);
    _showTryAgain();
    setState();
    co_return;
  }
  slides = std::move(content.slides);
  channels = std::move(content.channels);
  rows = std::move(content.rows);
  rowLengths = std::move(content.rowLengths);
  for (int i = 0; i < rows.size(); ++i) {
    rowColumns.append(0);
    rowScrollControllers.append(new vireo::ItemScrollController(this));
  }
  // Keeps the index inside the new slides: 4 with three slides becomes 2. With no slides the upper
  // bound is 0 rather than -1, and _openSlide refuses index 0 of an empty list.
  slideIndex = std::clamp(slideIndex, 0, std::max(0, static_cast<int>(slides.size()) - 1));
  if (options_.clampRowAfterLoad && focusedRow >= rows.size()) focusedRow = -1;
  ++contentVersion_;
  _showData();
  setState();
}

void HomeStateBase::_showData() {
  setState([this] { showData(*this); });
}

void HomeStateBase::_showTryAgain() {
  setState([this] { showTryAgain(*this); });
}

bool HomeStateBase::runActions(const QList<HomeAction>& actions) {
  for (HomeAction a : actions) {
    switch (a) {
      case HomeAction::GoToSearch: _goToSearch(); break;
      case HomeAction::OpenSlide: _openSlide(); break;
      case HomeAction::GoToMovies: _goToMovies(); break;
      case HomeAction::GoToSeries: _goToSeries(); break;
      case HomeAction::GoToExtra: _goToExtra(); break;
      case HomeAction::TryAgain: _tryAgain(); break;
      case HomeAction::GoToMovieDetail: _goToMovieDetail(); break;
      case HomeAction::GoToChannelDetail: _goToChannelDetail(); break;
      case HomeAction::GoContinueWatching: _goContinuewatching(); break;
    }
    // An action may have replaced the home.
    if (!mounted()) return false;
  }
  return true;
}

// value() gives nullptr for a row without a controller, as for the bar's -2 or while a load runs,
// so the sideways scroll is skipped and the list still scrolls.
void HomeStateBase::_scrollToIndexXY(int column, int row) {
  if (vireo::ItemScrollController* c = rowScrollControllers.value(row))
    c->scrollTo(column, 500, vireo::curves::fastOutSlowIn, 0.04);
  scrollListToRow(row);
}

void HomeStateBase::scrollListToRow(int row) { listController->scrollTo(row, 500, vireo::curves::easeInOutQuart, 0.0); }

void HomeStateBase::_goToSearch() {
  if (!(focusedRow == -2 && focusedColumn == homeParams().bar.searchColumn)) return;
  nav()->push(homeParams().routes.forBar(BarTarget::Search, color()), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void HomeStateBase::_openSlide() {
  if (focusedRow != -1 || errorVisible || slideIndex < 0 || slideIndex >= slides.size()) return;
  const Slide slide = slides.at(slideIndex);
  // The pages are built now and kept by the timer, so a reload during the delay cannot change what
  // opens. They are pushed in order: with both present, the poster's page ends up on top of the
  // channel's.
  std::vector<ScreenPtr> pages;
  if (slide.channel) pages.push_back(channelTarget(*slide.channel));
  if (slide.poster) pages.push_back(posterTarget(*slide.poster));
  // One open for both pages: once it has run, the home is covered and a second Enter's
  // open, already on its way, is dropped.
  vireo::Timer::singleShot(this, kSlideOpenMs, [this, pages = std::move(pages)] {
    if (!stillOnTop(this)) return;
    for (const ScreenPtr& screen : pages)
      if (screen) nav()->push(screen, vireo::Transition::ZeroLength);
  });
}

void HomeStateBase::_goToMovies() {
  if (!(focusedRow == -2 && focusedColumn == homeParams().bar.columnOf(BarTarget::Movies))) return;
  nav()->pushReplacement(homeParams().routes.forBar(BarTarget::Movies, color()), vireo::Transition::ZeroLength);
}

void HomeStateBase::_goToSeries() {
  if (!(focusedRow == -2 && focusedColumn == homeParams().bar.columnOf(BarTarget::Series))) return;
  nav()->pushReplacement(homeParams().routes.forBar(BarTarget::Series, color()), vireo::Transition::ZeroLength);
}

void HomeStateBase::_goToExtra() {
  if (!(focusedRow == -2 && focusedColumn == homeParams().bar.columnOf(BarTarget::Extra))) return;
  if (ScreenPtr next = homeParams().routes.forBar(BarTarget::Extra, color()))
    nav()->pushReplacement(std::move(next), vireo::Transition::ZeroLength);
}

void HomeStateBase::_tryAgain() {
  // One press, one load: a second Enter while the load runs starts nothing.
  if (errorVisible && focusedRow == -1 && !frontPage_.busy()) _getList();
}

void HomeStateBase::_goToMovieDetail() {
  if (focusedRow < 0 || focusedRow >= rows.size() || !rows.at(focusedRow)) return;
  const QList<Poster>& posters = rows.at(focusedRow)->posters;
  if (focusedColumn < 0 || focusedColumn >= posters.size()) return;
  if (ScreenPtr screen = posterTarget(posters.at(focusedColumn)))
    nav()->push(std::move(screen), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void HomeStateBase::_goToChannelDetail() {
  // Row 0 counts as the channels row just when there are channels.
  if (focusedRow != 0 || channels.isEmpty() || focusedColumn < 0 || focusedColumn >= channels.size()) return;
  ScreenPtr screen = channelTarget(channels.at(focusedColumn));
  if (!screen) return;
  nav()->push(std::move(screen), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

// _tryAgain acts on row -1 alone, so the row is set to that first and moves to the bar (-2) after
// the call.
void HomeStateBase::tapTryAgain() {
  setState([this] { focusedRow = -1; });
  vireo::Timer::singleShot(this, kTryAgainTapMs, [this] {
    _tryAgain();
    // Shown with the rebuild that ends the load.
    focusedRow = -2;
  });
}

void HomeStateBase::tapUpArrow() {
  setState([this] { upArrowTap(*this); });
}

}  // namespace skin
