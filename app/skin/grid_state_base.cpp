/*
 * Runs the movies and series grids without drawing them: it loads genres and pages, and answers
 * keys and taps. handleKey lets gridKey move the shared fields, then carries out what the result
 * asks for: scrolling, a further page, the Enter actions and a rebuild. _getList starts the list
 * afresh and _loadMore adds to it; both hold a ticket from pages_ and drop their answer if a newer
 * reload has overtaken it. Taps first move the focus, then act after a short delay through the
 * same guarded methods or on a saved poster.
 */
#include "skin/grid_state_base.h"

#include <vireo/navigator.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/style.h"

namespace skin {

GridStateBase::GridStateBase(GridStateOptions options)
    : gridScrollController(new vireo::ItemScrollController(this)),
      genreListController(new vireo::ItemScrollController(this)),
      focusNode(new vireo::FocusNode(this, options.focusName)),
      options_(std::move(options)) {}

GridStateBase::~GridStateBase() = default;

// Uses the navigator this state belongs to, or the current one if it has none.
vireo::Navigator* GridStateBase::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

void GridStateBase::initState() {
  const SkinParams& p = gridParams();
  focusedColumn = kind() == GridKind::Movies ? p.moviesInitialColumn : p.seriesInitialColumn;
  focusedRow = -2;
  orders = p.grid.orders;
  // One entry from the start, so the button has a title and the first page a genre before the
  // server answers.
  genres = {allGenres()};
  makeViews();
  // After a zero delay: take the keys, then the genres and the first page side by side.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getGenres();
    _getList();
  });
}

// Fresh gives each row a new controller; otherwise existing rows keep theirs and only new rows get
// one. With 5 tiles a row, going from 20 to 40 posters adds 4 controllers to the first 4. A
// rebuild must follow a fresh count, as the grid still holds the deleted pointers until build
// replaces them.
void GridStateBase::countRowsAndControllers(bool fresh) {
  countRows(gridParams().grid.tilesPerRow);
  if (fresh) {
    qDeleteAll(rowScrollControllers);
    rowScrollControllers.clear();
  }
  while (rowScrollControllers.size() < rowLengths.size())
    rowScrollControllers.append(new vireo::ItemScrollController(this));
}

// The order is taken by value so that it lives in the coroutine while the request is awaited.
QCoro::Task<std::optional<vireo::HttpResponse>> GridStateBase::requestPage(qint64 genreId, QString order,
                                                                         qint64 page) {
  if (kind() == GridKind::Movies) co_return co_await apiRest::getMoviesByFiltres(genreId, order, page, this);
  co_return co_await apiRest::getSeriesByFiltres(genreId, order, page, this);
}

// A failed load leaves "All genres" alone in the list. Untitled genres are removed from the end
// backwards, so a removal does not shift entries still to be checked, and the loop stops before
// entry 0.
vireo::Step<> GridStateBase::_getGenres() {
  genres = {allGenres()};
  const std::optional<vireo::HttpResponse> response = co_await apiRest::getGenres(this);
  QString why;
  QList<Genre> list = genresFromAnswer(response, &why);
  if (list.size() == 1 && !why.isEmpty()) vireo::print(QStringLiteral("Genres did not load: ") + why);
  // A genre without a title cannot be offered.
  if (options_.dropUntitledGenres)
    for (qsizetype i = list.size() - 1; i > 0; --i)
      if (!list[i].title) list.removeAt(i);
  setState([&] {
    genres = std::move(list);
    // The new list may be shorter: index 7 with 5 genres becomes 4. "All genres" is always there,
    // so the upper bound is never below 0.
    selectedGenre = std::clamp(selectedGenre, 0, static_cast<int>(genres.size()) - 1);
    dialogCursor = std::clamp(dialogCursor, 0, static_cast<int>(genres.size()) - 1);
  });
}

vireo::Step<> GridStateBase::_getList() {
  // A newer reload makes every answer asked for before it stale.
  const vireo::NewestAnswer::Ticket ticket = pages_.replace();
  // Emptied before the request, so posters of the previous filter are not shown while the new ones
  // load. loaded and errorVisible keep their values until the answer comes.
  posters.clear();
  page = 0;
  pagesEnded = false;
  countRowsAndControllers(true);
  ++contentVersion_;
  ++listLoads_;
  setState();
  const qint64 genreId = genres.value(selectedGenre, allGenres()).id.value_or(0);
  // selectedOrder is a filter column and counts from 1, since column 0 is the genre button: column
  // 1 gives orders[0].
  const QString order = orders.value(selectedOrder - 1);
  const std::optional<vireo::HttpResponse> response = co_await requestPage(genreId, order, 0);
  // Counts every answer, stale ones included, so it comes before the ticket check.
  ++answers_;
  if (!ticket.current()) co_return;
  QString why;
  std::optional<QList<Poster>> list = decodePosterPage(response, &why);
  if (list) {
    pagesEnded = list->isEmpty();
    posters = std::move(*list);
    _showData();
    // page is the next page to ask for: page 0 has just come.
    page = 1;
  } else {
    vireo::print(QStringLiteral("The list did not load: ") + why);
    _showTryAgain();
  }
  countRowsAndControllers(true);
  ++contentVersion_;
  // Needs the new row lengths, so it follows the count.
  clampFocus();
  setState();
}

vireo::Step<> GridStateBase::_loadMore() {
  // One page at a time; the page asked for is the one after the last that came.
  std::optional<vireo::NewestAnswer::Ticket> ticket = pages_.next();
  if (!ticket) co_return;
  const qint64 genreId = genres.value(selectedGenre, allGenres()).id.value_or(0);
  const QString order = orders.value(selectedOrder - 1);
  ++moreLoads_;
  const std::optional<vireo::HttpResponse> response = co_await requestPage(genreId, order, page);
  ++answers_;
  if (!ticket->current()) co_return;
  QString why;
  std::optional<QList<Poster>> list = decodePosterPage(response, &why);
  // Posters and page stay as they are, so a later request asks for the same page again, and no
  // error panel replaces the rows.
  if (!list) {
    vireo::print(QStringLiteral("The next page did not load: ") + why);
    co_return;
  }
  pagesEnded = list->isEmpty();
  posters.append(std::move(*list));
  ++page;
  countRowsAndControllers(false);
  setState();
  // Pages of less than a row or two: the rows below the focus are not there yet, and no
  // further Down may come to ask for them (the focus may already be on the last row).
  if (wantsMoreRows(kind(), *this)) {
    // This load must give up its ticket first, or the call below would find a page still under way
    // and return at once.
    ticket.reset();
    _loadMore();
  }
}

void GridStateBase::_showData() {
  setState([this] {
    loaded = true;
    errorVisible = false;
  });
}

void GridStateBase::_showTryAgain() {
  setState([this] {
    errorVisible = true;
    loaded = false;
  });
}

// Acts only with the focus on the button, so tapTryAgain moves it there beforehand.
void GridStateBase::_tryAgain() {
  if (errorVisible && focusedRow == -1) _getList();
}

void GridStateBase::_selectFilter() {
  // With six orders, columns 1 to 6 pass, and the column itself becomes selectedOrder.
  if (focusedRow != -1 || focusedColumn < 1 || focusedColumn > orders.size()) return;
  // While the error shows, row -1 belongs to "Try again", so the filter reacts only if the skin
  // allows it.
  if (errorVisible && !gridParams().grid.filterActionsWhileTryAgain) return;
  setState([this] { selectedOrder = focusedColumn; });
  _getList();
}

void GridStateBase::_showGenresDialog() {
  if (focusedRow != -1 || focusedColumn != 0) return;
  if (errorVisible && !gridParams().grid.filterActionsWhileTryAgain) return;
  setState([this] { dialogVisible = true; });
  vireo::Timer::singleShot(this, kPickerScrollDelayMs, [this] {
    genreListController->scrollTo(selectedGenre, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  });
}

void GridStateBase::_selectedGenre() {
  setState([this] {
    // The inner max keeps the bounds of the clamp in order even for an empty list. Confirming the
    // genre already in force reloads too.
    selectedGenre = std::clamp(dialogCursor, 0, std::max(0, static_cast<int>(genres.size()) - 1));
    dialogVisible = false;
  });
  _getList();
}

// The cursor moves to the tapped line at once and the choice follows after kPickLineMs; closing
// the picker in between cancels it.
void GridStateBase::selectGenre(int index) {
  setState([&] { dialogCursor = index; });
  vireo::Timer::singleShot(this, kPickLineMs, [this] {
    if (dialogVisible) _selectedGenre();
  });
}

// Leaves selectedGenre alone, so closing without a choice reloads nothing.
void GridStateBase::closeGenreDialog() {
  setState([this] { dialogVisible = false; });
}

void GridStateBase::_scrollToIndexXY(int column, int row) {
  // value() gives null for a row outside the list, and then only the grid itself scrolls.
  if (vireo::ItemScrollController* c = rowScrollControllers.value(row))
    c->scrollTo(column, kScrollMs, gridParams().grid.rowScrollCurve, 0.04);
  gridScrollController->scrollTo(row, kScrollMs, vireo::curves::easeInOutQuart, 0.0);
}

bool GridStateBase::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator's: onWillPop answers it
  if (options_.keysNeedRemoteCode && key.androidKeyCode == 0) return false;
  // A held Enter opens one page, not one per repeat.
  if (key.isActivate() && key.isRepeat) return true;
  // Kept from before gridKey and the actions, which can open or close the picker.
  const bool pickerBefore = dialogVisible;
  const GridKeyResult r = gridKey(gridParams(), kind(), *this, key.key);
  for (const QString& line : r.prints) vireo::print(line);
  if (r.scroll) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  if (r.loadMore) _loadMore();
  // Each action checks the focus for itself, so those that do not apply fall through without
  // effect.
  for (GridAction a : r.actions) {
    switch (a) {
      case GridAction::SelectFilter: _selectFilter(); break;
      case GridAction::GoToSearch: _goToSearch(); break;
      case GridAction::GoToHome: _goToHome(); break;
      case GridAction::GoToMovies: _goToMovies(); break;
      case GridAction::GoToSeries: _goToSeries(); break;
      case GridAction::GoToSettings: _goToSettings(); break;
      case GridAction::GoToProfile: _goToProfile(); break;
      case GridAction::GoToExtra: _goToExtra(); break;
      case GridAction::GoToMovieDetail: _goToMovieDetail(); break;
      case GridAction::GoToSerieDetail: _goToSerieDetail(); break;
      case GridAction::TryAgain: _tryAgain(); break;
      case GridAction::SelectedGenre: _selectedGenre(); break;
      case GridAction::ShowGenresDialog: _showGenresDialog(); break;
      case GridAction::GoToChannelDetail:
      case GridAction::SelectedCountry:
      case GridAction::ShowCountriesDialog: break;  // live TV's own
    }
    // An action may have replaced the grid.
    if (!mounted()) return true;
  }
  if (r.rebuild || options_.rebuildOnEveryKey) setState();
  // On the key that opens the picker this scroll is optional, as _showGenresDialog has its own
  // delayed one.
  if (dialogVisible && (pickerBefore || options_.scrollPickerOnOpeningKey))
    genreListController->scrollTo(dialogCursor, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  return true;
}

void GridStateBase::tapGenreButton() {
  // _showGenresDialog checks for exactly this focus; if a key moves it away during the delay, the
  // picker does not open.
  setState([this] {
    focusedRow = -1;
    focusedColumn = 0;
  });
  vireo::Timer::singleShot(this, kGenreTapMs, [this] { _showGenresDialog(); });
}

void GridStateBase::tapUpArrow() {
  setState([this] { focusedRow = -1; });
}

void GridStateBase::_goToMovieDetail() {
  if (kind() == GridKind::Movies) openFocusedPoster();
}

void GridStateBase::_goToSerieDetail() {
  if (kind() == GridKind::Series) openFocusedPoster();
}

void GridStateBase::tapTile(int row, int column) {
  // With 5 tiles a row, row 2 and column 3 give 13. The check turns away a place past the last
  // poster.
  const int index = row * gridParams().grid.tilesPerRow + column;
  if (index < 0 || index >= posters.size()) return;
  setState([&] {
    focusedRow = row;
    focusedColumn = column;
    selectedIndex = index;
  });
  // The poster tapped opens, even if the list changes meanwhile.
  const Poster poster = posters.at(index);
  vireo::Timer::singleShot(this, kTileTapMs, [this, poster] {
    if (stillOnTop(this)) pushDetail(poster);
  });
}

void GridStateBase::tapTryAgain() {
  setState([this] { focusedRow = -1; });
  vireo::Timer::singleShot(this, kTryAgainTapMs, [this] {
    _tryAgain();
    // Shown with the rebuild that ends the load.
    focusedRow = -2;
  });
}

}  // namespace skin
