/*
 * Shows a poster search whose backdrop and summary follow one selected poster. An edit asks for a
 * list, the answer selects a poster, and handled keys can then select another. buildSlots turns
 * that selection into the picture and the texts. makeSlots has to run before layoutSlots and
 * buildSlots, which use the widgets it creates.
 */
#include "Classic/Screens/search.h"

#include <vireo/navigator.h>
#include <vireo/timers.h>

#include "Classic/Screens/skin.h"
#include "Classic/Screens/movie_short_detail.h"
#include "details/movies_widget.h"
#include "Classic/Screens/focus_background.h"

Search::Search(QColor color) : skin::SearchScreen(classic::skinParams(), color) {}

vireo::State* Search::createState() const { return new SearchState(); }

SearchState::SearchState()
    : skin::SearchState(skin::SearchStateOptions{QStringLiteral("classicSearchField"), true, false, true, true},
                        QStringLiteral("classicSearch")),
      keyFocusNode(focusNode) {}

SearchState::~SearchState() = default;

void SearchState::takeFirstFocus() {
  // After a zero delay the field takes the focus, and the keyboard is asked for after
  // the next frame.
  vireo::Timer::singleShot(this, 0, [this] { focusFieldSoon(); });
}

void SearchState::makeSlots(QWidget* layer) {
  background_ = new FocusBackground(Qt::black, layer);
  // Starts without an item, and comes after the background so that it stacks above it.
  summary_ = new MovieShortDetailWidget(std::nullopt, std::nullopt, color(), layer);
  summary_->hide();
}

void SearchState::layoutSlots(double down) {
  background_->setGeometry(rect());
  // At down 0 the top is 100, at 0.5 it is 70, at 1 it is 40.
  const int summaryTop = static_cast<int>(100 + (40 - 100) * down);
  summary_->setGeometry(0, summaryTop, width(), std::max(0, height() / 2 - 40));
}

void SearchState::buildSlots() {
  const std::optional<QString> cover = selectedPoster ? selectedPoster->cover : std::nullopt;
  // Without a poster there is no picture; a poster whose cover is missing or empty gets the
  // placeholder.
  background_->setPicture(!selectedPoster ? QString()
                          : cover && !cover->isEmpty() ? *cover
                                                       : FocusBackground::placeholderAsset());
  summary_->setVisible(loaded && selectedPoster.has_value());
  summary_->setValues(selectedPoster, std::nullopt, color());
}

skin::EmptyPanel* SearchState::_emptyWidget() const {
  return static_cast<skin::EmptyPanel*>(skin::SearchState::_emptyWidget());
}

MoviesWidget* SearchState::resultRowAt(int row) const {
  return static_cast<MoviesWidget*>(skin::SearchState::resultRowAt(row));
}

void SearchState::onTextChanged(const QString&) {
  // Every edit asks, the one that empties the field included.
  setState();
  _getList();
}

// Needs at least one poster, since QList::last() requires a list that is not empty.
void SearchState::resultsArrived() {
  // The last poster of the answer is the one summarised.
  selectedPoster = posters.last();
}

void SearchState::_goToMovieDetail() {
  const Poster* poster = focusedPoster();
  if (!poster) return;
  nav()->push(classicPosterPage(color(), *poster), vireo::Transition::ZeroLength);
  keyFocusNode->requestFocus();
}

// A column outside the list keeps the earlier choice: with 3 posters, column 2 selects the third
// and column 3 changes nothing.
void SearchState::keyHandled() {
  // The poster under the focus becomes the summarised one.
  if (!posters.isEmpty() && focusedRow == 0 && focusedColumn >= 0 && focusedColumn < posters.size())
    selectedPoster = posters.at(focusedColumn);
}
