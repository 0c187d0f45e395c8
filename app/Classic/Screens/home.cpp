/*
 * Drives the classic home: keys move the focus, and the focus decides the background picture and
 * the summary shown over the slides. handleKey lets the shared key rules act on this state,
 * carries out the turn, scroll and actions they return, then refreshes the selection and asks for
 * a rebuild. buildSlots passes the result to the widgets and, after the frame, has the summaries
 * one arrow away drawn ahead. A row without a value in `rows` stands for the channels row; the
 * others hold a genre's posters.
 */
#include "Classic/Screens/home.h"

#include <vireo/print.h>

#include "player/play_rule.h"
#include "details/channels_widget.h"
#include "Classic/Screens/skin.h"
#include "details/movies_widget.h"
#include "Classic/Screens/focus_background.h"
#include "Classic/Screens/slide_widget.h"

Home::Home(QColor color) : skin::HomeScreen(classic::skinParams(), color) {}

vireo::State* Home::createState() const { return new HomeState(); }

HomeState::HomeState() : skin::HomeState(skin::HomeStateOptions{QStringLiteral("classicHome"), true}) {}

HomeState::~HomeState() = default;

void HomeState::makeSlots(QWidget* layer) { background_ = new FocusBackground(color(), layer); }

void HomeState::layoutSlots() { background_->setGeometry(rect()); }

void HomeState::buildSlots() {
  background_->setPicture(backgroundSource());
  slidesArea()->setSummary(selectedPoster, selectedChannel);
  // The flag folds several builds before one frame into a single request. The neighbours are
  // worked out when the callback runs, so they match the focus of that moment.
  if (!loaded || drawAheadAsked_) return;
  // Once the key's frame is shown: it pays nothing for what may come next.
  drawAheadAsked_ = true;
  afterFrame([this] {
    drawAheadAsked_ = false;
    slidesArea()->summary()->prepare(nextSummaries());
  });
}

// A row or column outside the lists gives an item with neither poster nor channel, so callers may
// pass neighbours without checking them.
MovieShortDetailWidget::Item HomeState::itemAt(int row, int column) const {
  if (row < 0 || row >= rows.size() || column < 0) return {};
  if (!rows.at(row).has_value()) {
    if (column >= channels.size()) return {};
    return {std::nullopt, channels.at(column)};
  }
  const QList<Poster>& posters = rows.at(row)->posters;
  if (column >= posters.size()) return {};
  return {posters.at(column), std::nullopt};
}

// From row 2, column 3, this gives (2, 4), (2, 2), then rows 3 and 1 at their own columns. From
// row -1 only row 0 qualifies. Empty items stay in the list, and `prepare` skips them.
QList<MovieShortDetailWidget::Item> HomeState::nextSummaries() const {
  // One arrow away: along the row, and the rows above and below where each keeps its column.
  QList<MovieShortDetailWidget::Item> items;
  if (focusedRow >= 0) {
    items.append(itemAt(focusedRow, focusedColumn + 1));
    items.append(itemAt(focusedRow, focusedColumn - 1));
  }
  for (const int row : {focusedRow + 1, focusedRow - 1})
    if (row >= 0) items.append(itemAt(row, rowColumns.value(row, 0)));
  return items;
}

// This cast and the three below are unchecked: the base must really have built the classic widget
// types.
NavigationWidget* HomeState::bar() const { return static_cast<NavigationWidget*>(skin::HomeState::bar()); }

SlideWidget* HomeState::slidesArea() const { return static_cast<SlideWidget*>(carousel()); }

MoviesWidget* HomeState::genreRowAt(int row) const {
  return static_cast<MoviesWidget*>(skin::HomeState::genreRowAt(row));
}

ChannelsWidget* HomeState::channelsRowAt(int row) const {
  return static_cast<ChannelsWidget*>(skin::HomeState::channelsRowAt(row));
}

// Above the rows the current slide gives the picture, in the rows the focused tile does. A slide
// or channel without an image gives black, while a poster without a cover gives the placeholder.
QString HomeState::backgroundSource() const {
  if (!loaded) return QString();
  if (focusedRow < 0) {
    if (slideIndex >= 0 && slideIndex < slides.size()) return slides.at(slideIndex).image.value_or(QString());
    return QString();
  }
  if (focusedRow >= rows.size()) return QString();
  if (!rows.at(focusedRow).has_value()) {
    if (focusedColumn >= 0 && focusedColumn < channels.size()) return channels.at(focusedColumn).image.value_or(QString());
    return QString();
  }
  // Every genre row, the first included, shows the focused poster's cover.
  const QList<Poster>& posters = rows.at(focusedRow)->posters;
  if (focusedColumn < 0 || focusedColumn >= posters.size()) return QString();
  const std::optional<QString>& cover = posters.at(focusedColumn).cover;
  return cover && !cover->isEmpty() ? *cover : FocusBackground::placeholderAsset();
}

// In a row, one selection is set and the other cleared, so the summary doesn't mix a poster with a
// channel. Above the rows both keep their last values.
void HomeState::updateSelection() {
  if (rows.isEmpty() || focusedRow < 0 || focusedRow >= rows.size()) return;
  if (!rows.at(focusedRow).has_value()) {
    if (focusedColumn >= 0 && focusedColumn < channels.size()) selectedChannel = channels.at(focusedColumn);
    selectedPoster.reset();
  } else {
    const QList<Poster>& posters = rows.at(focusedRow)->posters;
    if (focusedColumn >= 0 && focusedColumn < posters.size()) selectedPoster = posters.at(focusedColumn);
    selectedChannel.reset();
  }
}

bool HomeState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator's: onWillPop answers it
  // Only the D-pad's codes move this screen.
  if (key.androidKeyCode == 0) return false;
  // A held Enter opens one page, not one per repeat.
  if (key.isActivate() && !play_rule::keyMayPlay(key)) return true;
  // homeKey may move the focus, so the old position is kept to recognise an arrow that neither
  // moved it nor turned the carousel.
  const int rowBefore = focusedRow;
  const int columnBefore = focusedColumn;
  const skin::HomeKeyResult r = skin::homeKey(params(), *this, key.key);
  if (key.isArrow() && rowBefore == focusedRow && columnBefore == focusedColumn && r.carouselTurn == 0)
    vireo::print(QStringLiteral("playing sound "));
  if (r.carouselTurn > 0) carouselController->nextPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.carouselTurn < 0) carouselController->previousPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.scroll != skin::HomeKeyResult::Scroll::None) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  // When runActions answers false the key is still consumed, but the selection and the rebuild are
  // skipped.
  if (!runActions(r.actions)) return true;
  // Must precede setState, since buildSlots hands the selected poster and channel to the summary.
  updateSelection();
  setState();
  return true;
}

skin::ScreenPtr HomeState::posterTarget(const Poster& poster) const { return classicPosterPage(color(), poster); }
