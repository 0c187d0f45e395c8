/*
 * Runs the classic search screen on top of `skin::SearchStateBase`. `initState` sets the starting
 * focus, has `makeViews` create the widgets once, and then sends the focus to the field. An edit
 * starts `_getList`, and the hooks `resultsArrived` and `keyHandled` choose which poster is
 * summarised. `build` copies the current state into the widgets and starts the slide between field
 * and results, while `layoutViews` alone places them, from the window size and the slide's value.
 */
#include "ui/search/search.h"

#include <QKeyEvent>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/print.h>
#include <vireo/text_field.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/try_again_panel.h"
#include "skin/up_arrow.h"
#include "ui/home/classic_params.h"
#include "ui/movie/movie_short_detail.h"
#include "ui/movie/movies_widget.h"
#include "widget/focus_background.h"

namespace {
constexpr int kSide = 50;
constexpr int kFieldTop = 40;
constexpr int kFieldHeight = 56;
}  // namespace

vireo::State* Search::createState() const { return new SearchState(); }

SearchState::SearchState()
    : skin::SearchStateBase(skin::SearchStateOptions{QStringLiteral("classicSearchField"), true, false, true, true}),
      keyFocusNode(new vireo::FocusNode(this, QStringLiteral("classicSearch"))) {}

SearchState::~SearchState() = default;

const skin::SkinParams& SearchState::searchParams() const { return classic::skinParams(); }

void SearchState::initState() {
  // Negative rows lie above the results; `build` treats 0 and up as below the field.
  focusedRow = -2;
  focusedColumn = classic::skinParams().search.initialColumn;
  makeViews();
  // After a zero delay the field takes the focus, and the keyboard is asked for after
  // the next frame.
  vireo::Timer::singleShot(this, 0, [this] { focusFieldSoon(); });
}

void SearchState::makeViews() {
  listener_ = new vireo::Focus(this, keyFocusNode);
  listener_->setObjectName(QStringLiteral("searchKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  background_ = new FocusBackground(Qt::black, listener_);
  upArrow_ = new skin::UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };
  empty_ = new skin::EmptyPanel(listener_);
  empty_->hide();
  summary_ = new MovieShortDetailWidget(std::nullopt, std::nullopt, color(), listener_);
  summary_->hide();
  tryAgain_ = new skin::TryAgainPanel(listener_, tryAgainTexts());
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();
  empty_->setFontUnit(searchParams().panelFontUnit);
  tryAgain_->setFontUnit(searchParams().panelFontUnit);

  rowsPanel_ = new QWidget(listener_);
  rowsPanel_->setObjectName(QStringLiteral("searchRows"));
  rowsPanel_->hide();
  list_ = new vireo::ItemList(vireo::Axis::Vertical, rowsPanel_);
  list_->setObjectName(QStringLiteral("searchResults"));
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setBehavior(std::make_shared<const MyBehavior>());
  list_->setItemExtent(MoviesWidget::preferredHeight());
  list_->setController(listController);
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        return new MoviesWidget(QString(), {}, std::nullopt, focusedRow, focusedColumn, 0, nullptr, color(), parent);
      },
      [this](QWidget* w, int i) {
        if (i < 0 || i >= rows.size()) return;
        // `value(i)` gives a default when the row has no controller, where `at` would need a valid
        // index.
        static_cast<MoviesWidget*>(w)->setValues(rows[i].title.value_or(QString()), rows[i].posters, focusedRow,
                                                 focusedColumn, i, rowScrollControllers.value(i));
      });

  makeField(listener_, 6);

  down_ = new vireo::AnimatedValue(0.0, this);
  // Each step of the slide lays everything out again. `down_` has to exist before the call below,
  // because `layoutViews` reads it.
  down_->setOnChange([this](double) { layoutViews(); });
  layoutViews();
}

void SearchState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

// `t` runs from 0 to 1 as the focus goes below the field. At a height of 540 the summary's top
// moves from 100 to 40, the rows' top from 320 to 270, and the field's top from 40 to -60, where
// its 56 pixels lie wholly above the screen. The `max` calls keep a small window from giving
// negative sizes.
void SearchState::layoutViews() {
  if (!listener_) return;
  const double t = down_->value();
  listener_->setGeometry(rect());
  background_->setGeometry(rect());
  upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  const QRect panel(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  empty_->setGeometry(panel);
  tryAgain_->setGeometry(panel);
  const int summaryTop = static_cast<int>(100 + (40 - 100) * t);
  summary_->setGeometry(0, summaryTop, width(), std::max(0, height() / 2 - 40));
  const double rowsHeight = height() / 2.0 - 50 + 50 * t;
  rowsPanel_->setGeometry(0, static_cast<int>(height() - rowsHeight), width(), static_cast<int>(rowsHeight));
  list_->setGeometry(rowsPanel_->rect());
  field_->setGeometry(kSide, static_cast<int>(kFieldTop - 100 * t), std::max(0, width() - 2 * kSide), kFieldHeight);
}

// Null when the row has no widget, or when the widget there carries another row number.
MoviesWidget* SearchState::resultRowAt(int row) const {
  auto* w = qobject_cast<MoviesWidget*>(list_ ? list_->itemWidget(row) : nullptr);
  return w && w->row() == row ? w : nullptr;
}

void SearchState::build() {
  if (!listener_) return;
  const std::optional<QString> cover = selectedPoster ? selectedPoster->cover : std::nullopt;
  // A poster whose cover is missing or empty gets the placeholder.
  background_->setPicture(!selectedPoster ? QString()
                          : cover && !cover->isEmpty() ? *cover
                                                       : FocusBackground::placeholderAsset());
  upArrow_->setShown(focusedRow >= 0);
  empty_->setVisible(loaded && posters.isEmpty());
  summary_->setVisible(loaded && selectedPoster.has_value());
  summary_->setValues(selectedPoster, std::nullopt, color());
  tryAgain_->setVisible(errorVisible);
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == 0);
  rowsPanel_->setVisible(loaded);
  // New content passes through a count of zero, so the count changes even when the new answer has
  // as many rows as the old, say one and one.
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    list_->setItemCount(0);
  }
  list_->setItemCount(static_cast<int>(rows.size()));
  list_->refresh();
  const double target = focusedRow >= 0 ? 1.0 : 0.0;
  // Compares the target, not the current value, so a build during the slide doesn't restart it.
  if (down_->target() != target) down_->animateTo(target, kMoveMs, vireo::curves::linear);
  field_->raise();
}

void SearchState::onTextChanged(const QString&) {
  // Every edit asks, the one that empties the field included.
  setState();
  _getList();
}

// Needs at least one poster, since `last` requires a list that isn't empty.
void SearchState::resultsArrived() {
  // The last poster of the answer is the one summarised.
  selectedPoster = posters.last();
}

void SearchState::_goToMovieDetail() {
  const Poster* poster = focusedPoster();
  // With no focused poster nothing is pushed and the focus stays where it is.
  if (!poster) return;
  nav()->push(classicPosterPage(color(), *poster), vireo::Transition::ZeroLength);
  keyFocusNode->requestFocus();
}

// Row 0, column 2 picks `posters[2]`; in any other row, or past the last poster, the earlier
// choice stays.
void SearchState::keyHandled() {
  // The poster under the focus becomes the summarised one.
  if (!posters.isEmpty() && focusedRow == 0 && focusedColumn >= 0 && focusedColumn < posters.size())
    selectedPoster = posters.at(focusedColumn);
}
