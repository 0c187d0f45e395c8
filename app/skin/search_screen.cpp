#include "skin/search_screen.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/print.h>
#include <vireo/text_field.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/genre_row.h"
#include "skin/style.h"
#include "skin/up_arrow.h"

namespace skin {

namespace {
constexpr int kAppBarHeight = 56;
constexpr int kSide = 50;
constexpr int kFieldHeight = 56;
constexpr int kGap = 80;

// The app bar's back arrow.
class BackButton : public QWidget {
 public:
  explicit BackButton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("searchBack"));
    setCursor(Qt::PointingHandCursor);
  }
  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    vireo::paintIcon(p, QRectF(rect()).adjusted(14, 14, -14, -14), vireo::icons::arrowBack, Qt::white);
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap();
    e->accept();
  }
};

}  // namespace

vireo::State* SearchScreen::createState() const { return new SearchState(); }

SearchState::SearchState()
    : listController(new vireo::ItemScrollController(this)),
      fieldFocusNode(new vireo::FocusNode(this, QStringLiteral("searchField"))),
      focusNode(new vireo::FocusNode(this, QStringLiteral("search"))) {}

SearchState::~SearchState() = default;

TryAgainTexts SearchState::tryAgainTexts() {
  TryAgainTexts t;
  t.hint = QStringLiteral("Please check your Internet connection and try again!");
  return t;
}

vireo::Navigator* SearchState::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

void SearchState::initState() {
  focusedRow = -2;
  focusedColumn = params().search.initialColumn;
  connect(fieldFocusNode, &vireo::FocusNode::focusChanged, this, &SearchState::_handleFocusChange);
  makeViews();
  // After the first frame the field takes the focus (it asks for it itself as well).
  vireo::Timer::singleShot(this, 0, [this] { fieldFocusNode->requestFocus(); });
}

void SearchState::dispose() { disconnect(fieldFocusNode, nullptr, this, nullptr); }

void SearchState::makeViews() {
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("searchKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  empty_ = new EmptyPanel(listener_);
  empty_->hide();
  tryAgain_ = new TryAgainPanel(listener_, tryAgainTexts());
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  field_ = new vireo::TextField(listener_, fieldFocusNode, true);
  field_->setObjectName(QStringLiteral("searchField"));
  field_->setHint(QStringLiteral("Search"));
  field_->setIcon(vireo::icons::search, vireo::IconSet::Material, vireo::IconSide::Start);
  field_->setBorder(vireo::FieldBorder::Outline, kFieldHeight / 2.0);
  field_->setKeyboardAction(vireo::KeyboardAction::Search);
  field_->setOnChanged([this](const QString& text) { onTextChanged(text); });
  // The field keeps the caret while the focus walks the results: the keys that move
  // there (and Enter anywhere) are the screen's.
  field_->editor()->installEventFilter(this);

  list_ = new vireo::ItemList(vireo::Axis::Vertical, listener_);
  list_->setObjectName(QStringLiteral("searchResults"));
  list_->setFocusPolicy(Qt::NoFocus);
  if (params().views.scrollBehavior) list_->setBehavior(params().views.scrollBehavior());
  list_->setItemExtent(GenreRow::preferredHeight(params()));
  list_->setController(listController);
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        return params().views.genreRow ? params().views.genreRow(parent, color()) : new GenreRow(params(), color(), parent);
      },
      [this](QWidget* w, int i) {
        if (i < 0 || i >= rows.size()) return;
        static_cast<GenreRow*>(w)->setValues(rows[i].title.value_or(QString()), rows[i].posters, focusedRow,
                                             focusedColumn, i, rowControllers.value(i));
      });
  list_->hide();

  upArrow_ = new UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };
  auto* back = new BackButton(listener_);
  back->onTap = [this] { tapBack(); };
  back_ = back;
  layoutViews();
}

void SearchState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void SearchState::layoutViews() {
  if (!listener_) return;
  listener_->setGeometry(rect());
  back_->setGeometry(0, 0, kAppBarHeight, kAppBarHeight);
  upArrow_->setGeometry(kSide, kAppBarHeight + 10, std::max(0, width() - 2 * kSide), 30);
  const QRect panel(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  empty_->setGeometry(panel);
  tryAgain_->setGeometry(panel);
  const int top = kAppBarHeight + 40;
  field_->setGeometry(kSide, top, std::max(0, width() - 2 * kSide), kFieldHeight);
  list_->setGeometry(0, top + kFieldHeight + kGap, width(), height() / 2 + 20);
}

GenreRow* SearchState::resultRowAt(int row) const {
  auto* w = qobject_cast<GenreRow*>(list_ ? list_->itemWidget(row) : nullptr);
  return w && w->row() == row ? w : nullptr;
}

void SearchState::build() {
  if (!listener_) return;
  upArrow_->setShown(focusedRow >= 0);
  empty_->setVisible(loaded && posters.isEmpty());
  tryAgain_->setVisible(errorVisible);
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == 0);
  list_->setVisible(loaded);
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    list_->setItemCount(0);
  }
  list_->setItemCount(static_cast<int>(rows.size()));
  list_->refresh();
}

bool SearchState::eventFilter(QObject* o, QEvent* e) {
  if (field_ && o == field_->editor() && e->type() == QEvent::KeyPress) {
    const vireo::KeyEvent k = vireo::KeyEvent::fromQt(*static_cast<QKeyEvent*>(e), true);
    const bool sideways = k.key == vireo::LogicalKey::ArrowLeft || k.key == vireo::LogicalKey::ArrowRight;
    if (k.isActivate() || (sideways && focusedRow != -2)) {
      handleKey(k);
      return true;
    }
  }
  return vireo::State::eventFilter(o, e);
}

void SearchState::onTextChanged(const QString& text) {
  setState();
  if (text.size() >= params().search.shortestQuery) {
    _getList();
  } else {
    // The results only hide: Down still reaches them.
    setState([this] { loaded = false; });
  }
}

QCoro::Task<void> SearchState::_getList() {
  // Only the newest query's answer counts; older ones are dropped when they come.
  const int generation = ++generation_;
  rowLengths.clear();
  rowColumns.clear();
  rows.clear();
  posters.clear();
  qDeleteAll(rowControllers);
  rowControllers.clear();
  ++contentVersion_;
  ++queries_;
  const QString text = field_->text();
  QPointer<SearchState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await apiRest::searchByQuery(text, this);
  if (!self || !self->mounted()) co_return;
  ++answers_;
  if (generation != generation_) co_return;
  QString why;
  std::optional<QList<Poster>> found = decodeSearchAnswer(response, &why);
  if (!found) {
    vireo::print(QStringLiteral("Search failed: ") + why);
    _showTryAgain();
    co_return;
  }
  posters = std::move(*found);
  if (!posters.isEmpty()) {
    rows.append(Genre{0, resultRowTitle(), posters});
    rowControllers.append(new vireo::ItemScrollController(this));
    rowColumns.append(0);
    rowLengths.append(static_cast<int>(posters.size()));
  }
  ++contentVersion_;
  clampFocus();
  _showData();
}

void SearchState::_showData() {
  setState([this] {
    loaded = true;
    errorVisible = false;
  });
}

void SearchState::_showTryAgain() {
  setState([this] {
    errorVisible = true;
    loaded = false;
  });
}

void SearchState::_tryAgain() {
  if (errorVisible && focusedRow == 0) _getList();
}

namespace {
void showKeyboard() {
  QString error;
  if (!vireo::TextInput::show(&error)) vireo::print(QStringLiteral("Keyboard show error: ") + error);
}
}  // namespace

// Timers rather than a suspended coroutine: both go with the screen when it closes.
void SearchState::_showKeyboardWithRetry() {
  vireo::Timer::singleShot(this, kKeyboardDelayMs, [this] {
    showKeyboard();
    vireo::Timer::singleShot(this, kKeyboardRetryMs, [this] {
      if (!fieldFocusNode->hasFocus()) showKeyboard();
    });
  });
}

void SearchState::_handleFocusChange(bool hasFocus) {
  if (!hasFocus || keyboardShown) return;
  keyboardShown = true;
  _showKeyboardWithRetry();
}

void SearchState::_goToMovieDetail() {
  const Poster* poster = focusedPoster();
  if (!poster) return;
  if (ScreenPtr screen = params().routes.posterTarget(color(), *poster))
    nav()->push(std::move(screen), vireo::Transition::ZeroLength);
  fieldFocusNode->requestFocus();
}

void SearchState::_scrollToIndexXY(int column, int row) {
  if (vireo::ItemScrollController* c = rowControllers.value(row))
    c->scrollTo(column, 500, vireo::curves::fastOutSlowIn, 0.04);
  listController->scrollTo(row, 500, vireo::curves::easeInOutQuart, 0.0);
}

bool SearchState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator pops the search
  // A held Enter opens one page, not one per repeat.
  if (key.isActivate() && key.isRepeat) return true;
  if (!key.isArrow() && !key.isActivate()) return false;
  const SearchKeyResult r = searchKey(params(), *this, key.key);
  for (const QString& line : r.prints) vireo::print(line);
  if (r.scroll) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  if (r.fieldTakesFocus) {
    fieldFocusNode->requestFocus();
    vireo::Timer::singleShot(this, 0, [] { showKeyboard(); });
  }
  for (SearchAction a : r.actions) {
    switch (a) {
      case SearchAction::FocusField:
        fieldFocusNode->requestFocus();
        _showKeyboardWithRetry();
        break;
      case SearchAction::TryAgain: _tryAgain(); break;
      case SearchAction::GoToMovieDetail: _goToMovieDetail(); break;
    }
  }
  if (r.rebuild) setState();
  return true;
}

void SearchState::tapTryAgain() {
  setState([this] { focusedRow = 0; });
  QPointer<SearchState> self(this);
  vireo::Timer::singleShot(this, kTryAgainTapMs, [self] {
    if (!self || !self->mounted()) return;
    self->_tryAgain();
    // Shown with the rebuild of the answer.
    self->focusedRow = -2;
  });
}

void SearchState::tapUpArrow() {
  setState([this] { focusedRow = -1; });
}

void SearchState::tapBack() { nav()->maybePop(); }

}  // namespace skin
