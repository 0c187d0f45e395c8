/*
 * Runs a search from an edit to the rows shown. The field made by makeField() hands edits to the
 * subclass, and _getList() sends the field's current text, rebuilds the row lists from the answer
 * and ends in _showData() or _showTryAgain(). Keys come in through handleKey(), partly by way of
 * the editor's event filter, and searchKey() turns them into scrolls, focus changes and actions.
 * Both paths share the focus position and the row lists, and makeField() must have run before any
 * query, since the query reads the field.
 */
#include "skin/search_state_base.h"

#include <QKeyEvent>

#include <vireo/navigator.h>
#include <vireo/print.h>
#include <vireo/text_field.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/style.h"

namespace skin {

SearchStateBase::SearchStateBase(SearchStateOptions options)
    : listController(new vireo::ItemScrollController(this)),
      fieldFocusNode(new vireo::FocusNode(this, options.fieldFocusName)),
      options_(std::move(options)) {}

SearchStateBase::~SearchStateBase() = default;

TryAgainTexts SearchStateBase::tryAgainTexts() {
  TryAgainTexts t;
  t.hint = QStringLiteral("Please check your Internet connection and try again!");
  return t;
}

// Falls back to the current navigator while this state has none of its own.
vireo::Navigator* SearchStateBase::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

void SearchStateBase::showKeyboard() {
  QString error;
  if (!vireo::TextInput::show(&error)) vireo::print(QStringLiteral("Keyboard show error: ") + error);
}

void SearchStateBase::focusFieldSoon() {
  fieldFocusNode->requestFocus();
  vireo::Timer::singleShot(this, 0, [] { showKeyboard(); });
}

void SearchStateBase::makeField(QWidget* parent) {
  const SearchParams& look = searchParams().search;
  field_ = new vireo::TextField(parent, fieldFocusNode, true);
  field_->setObjectName(QStringLiteral("searchField"));
  field_->setHint(QStringLiteral("Search"));
  field_->setIcon(vireo::icons::search, vireo::IconSet::Material, vireo::IconSide::Start);
  field_->setBorder(vireo::FieldBorder::Outline, look.fieldRadius);
  field_->setLook(
      {white(look.hintWhite), look.iconPx, white(look.iconWhite), look.fieldPadding, white(look.outlineRestWhite)});
  field_->setKeyboardAction(vireo::KeyboardAction::Search);
  field_->setOnChanged([this](const QString& text) { onTextChanged(text); });
  // The field keeps the caret while the focus walks the results: Enter, and the
  // sideways keys away from the field, are the screen's.
  field_->editor()->installEventFilter(this);
}

bool SearchStateBase::eventFilter(QObject* o, QEvent* e) {
  if (field_ && o == field_->editor() && e->type() == QEvent::KeyPress) {
    const vireo::KeyEvent k = vireo::KeyEvent::fromQt(*static_cast<QKeyEvent*>(e), true);
    const bool left = k.key == vireo::LogicalKey::ArrowLeft;
    // With focusedRow at -2, the field's own step, Left and Right stay with the editor and move
    // its caret; in any other row they belong to the screen.
    const bool sideways = left || k.key == vireo::LogicalKey::ArrowRight;
    // Over "Try again", Left leaves the field for the row above the button.
    if (k.isActivate() || (sideways && focusedRow != -2) || (left && errorVisible)) {
      handleKey(k);
      // The editor does not see the key even when handleKey() returned false.
      return true;
    }
  }
  return vireo::State::eventFilter(o, e);
}

vireo::Step<> SearchStateBase::_getList() {
  // Only the newest query's answer counts; older ones are dropped when they come.
  const vireo::NewestAnswer::Ticket ticket = queriesSent_.replace();
  rowLengths.clear();
  rowColumns.clear();
  rows.clear();
  posters.clear();
  // The list holds plain pointers, so clearing it alone would leave the old controllers alive
  // under their parent.
  qDeleteAll(rowScrollControllers);
  rowScrollControllers.clear();
  ++contentVersion_;
  ++queries_;
  const QString text = field_->text();
  // Other edits and keys can run during this wait, so the ticket is checked before any member is
  // changed by the answer.
  const std::optional<vireo::HttpResponse> response = co_await apiRest::searchByQuery(text, this);
  ++answers_;
  if (!ticket.current()) co_return;
  QString why;
  std::optional<QList<Poster>> found = decodeSearchAnswer(response, &why);
  if (!found) {
    vireo::print(QStringLiteral("Search failed: ") + why);
    _showTryAgain();
    co_return;
  }
  posters = std::move(*found);
  // An answer without posters is no failure: the row lists stay empty and _showData() still runs.
  // With 7 posters there is one row, of length 7, its remembered column 0.
  if (!posters.isEmpty()) {
    resultsArrived();
    rows.append(Genre{0, resultRowTitle(), posters});
    rowScrollControllers.append(new vireo::ItemScrollController(this));
    rowColumns.append(0);
    rowLengths.append(static_cast<int>(posters.size()));
  }
  ++contentVersion_;
  clampFocus();
  _showData();
}

// Together with _showTryAgain() this keeps loaded and errorVisible from both being true.
// _getList() leaves them alone until its answer, so the earlier view state lasts while a query is
// under way.
void SearchStateBase::_showData() {
  setState([this] {
    loaded = true;
    errorVisible = false;
  });
}

void SearchStateBase::_showTryAgain() {
  setState([this] {
    errorVisible = true;
    loaded = false;
  });
}

void SearchStateBase::_tryAgain() {
  if (errorVisible && focusedRow == 0) _getList();
}

void SearchStateBase::_scrollToIndexXY(int column, int row) {
  if (options_.scrollNeedsRows && rowScrollControllers.isEmpty()) return;
  // value() gives nullptr for a row outside the list, such as -1, and then only the outer list
  // scrolls.
  if (vireo::ItemScrollController* c = rowScrollControllers.value(row))
    c->scrollTo(column, 500, vireo::curves::fastOutSlowIn, 0.04);
  listController->scrollTo(row, 500, vireo::curves::easeInOutQuart, 0.0);
}

// True means the key is used up; false leaves it to the caller. The option checks come before
// searchKey(), so a key they turn away changes nothing here.
bool SearchStateBase::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator pops the search
  if (options_.keysNeedRemoteCode && key.androidKeyCode == 0) return false;
  // A held Enter opens one page, not one per repeat.
  if (key.isActivate() && key.isRepeat) return true;
  if (options_.onlyArrowsAndActivate && !key.isArrow() && !key.isActivate()) return false;
  const SearchKeyResult r = searchKey(searchParams(), *this, key.key);
  for (const QString& line : r.prints) vireo::print(line);
  if (r.scroll) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  if (r.fieldTakesFocus) focusFieldSoon();
  for (SearchAction a : r.actions) {
    switch (a) {
      case SearchAction::FocusField: focusFieldForEnter(); break;
      case SearchAction::TryAgain: _tryAgain(); break;
      case SearchAction::GoToMovieDetail: _goToMovieDetail(); break;
    }
    // An action can take this state off the screen, after which neither keyHandled() nor
    // setState() may run.
    if (!mounted()) return true;
  }
  keyHandled();
  if (r.rebuild || options_.rebuildOnEveryKey) setState();
  return true;
}

void SearchStateBase::tapTryAgain() {
  // _tryAgain() acts only in row 0, so the focus moves there first and the button shows it for the
  // delay. If the error has gone by then, no query is sent, but the focus still returns to -2.
  setState([this] { focusedRow = 0; });
  vireo::Timer::singleShot(this, kTryAgainTapMs, [this] {
    _tryAgain();
    // The field comes back with the rebuild of the answer.
    focusedRow = -2;
  });
}

void SearchStateBase::tapUpArrow() {
  setState([this] { focusedRow = -1; });
}

}  // namespace skin
