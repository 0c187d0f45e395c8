/*
 * Builds and lays out the search view and connects its focus, text and taps to the state.
 * initState creates the views once; after that build copies the state into them, and layoutViews
 * places them from the screen's size and down_, which moves to 1 when focusedRow is 0 or more and
 * back to 0 when it is negative. A resize or a step of down_ lays the views out again. The
 * keyboard is opened through delayed timers, started when the field first gains the focus or when
 * Enter goes to it.
 */
#include "skin/search_screen.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/curves.h>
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
constexpr int kColumnTop = 40;
constexpr int kColumnBottom = 40;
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
  // Accepting the press makes this widget receive the release, where the tap is decided; a release
  // outside the arrow's box does nothing.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap();
    e->accept();
  }
};

}  // namespace

vireo::State* SearchScreen::createState() const { return new SearchState(); }

SearchState::SearchState()
    : SearchState(SearchStateOptions{QStringLiteral("searchField"), false, true, false, false}, QStringLiteral("search")) {}

SearchState::SearchState(SearchStateOptions options, const QString& keysFocusName)
    : SearchStateBase(std::move(options)), focusNode(new vireo::FocusNode(this, keysFocusName)) {}

SearchState::~SearchState() = default;

void SearchState::initState() {
  focusedRow = -2;
  focusedColumn = params().search.initialColumn;
  makeViews();
  takeFirstFocus();
}

void SearchState::takeFirstFocus() {
  // Connected before the focus is requested, so that the first gain reaches _handleFocusChange and
  // starts the keyboard.
  connect(fieldFocusNode, &vireo::FocusNode::focusChanged, this, &SearchState::_handleFocusChange);
  // After the first frame the field takes the focus (it asks for it itself as well).
  vireo::Timer::singleShot(this, 0, [this] { fieldFocusNode->requestFocus(); });
}

void SearchState::dispose() { disconnect(fieldFocusNode, nullptr, this, nullptr); }

// layoutViews checks only listener_ and back_ for null, so the panels, field, list, arrow and
// down_ must all be made before its call at the end.
void SearchState::makeViews() {
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("searchKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  makeSlots(listener_);

  auto* empty = new EmptyPanel(listener_);
  empty->setFontUnit(params().panelFontUnit);
  empty->hide();
  empty_ = empty;
  tryAgain_ = new TryAgainPanel(listener_, tryAgainTexts());
  tryAgain_->setFontUnit(params().panelFontUnit);
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  makeField(listener_);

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
        // The cast is unchecked, so whatever views.genreRow makes has to be a GenreRow.
        static_cast<GenreRow*>(w)->setValues(rows[i].title.value_or(QString()), rows[i].posters, focusedRow,
                                             focusedColumn, i, rowScrollControllers.value(i));
      });
  list_->hide();

  upArrow_ = new UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };
  if (params().search.appBar) {
    auto* back = new BackButton(listener_);
    back->onTap = [this] { tapBack(); };
    back_ = back;
  }
  down_ = new vireo::AnimatedValue(0.0, this);
  down_->setOnChange([this](double) { layoutViews(); });
  layoutViews();
}

void SearchState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void SearchState::layoutViews() {
  if (!listener_) return;
  const SearchParams& look = params().search;
  const double down = down_->value();
  listener_->setGeometry(rect());
  if (back_) back_->setGeometry(0, 0, kAppBarHeight, kAppBarHeight);
  const int bar = look.appBar ? kAppBarHeight : 0;
  if (look.appBar) upArrow_->setGeometry(kSide, bar + 10, std::max(0, width() - 2 * kSide), 30);
  else upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  const QRect panel(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  empty_->setGeometry(panel);
  tryAgain_->setGeometry(panel);
  // A one-line field keeps its own height at the top of its place, however tall that is.
  const QRect slot = fieldSlot();
  field_->setGeometry(slot.x(), static_cast<int>(slot.y() - look.fieldRise * down), slot.width(), kFieldHeight);
  if (look.resultsShortOfHalf) {
    // The foot stays at the bottom edge while the list grows: at height 800 and a shortfall of 100
    // it is 300 high from y 500 at down 0, and 400 high from y 400 at down 1.
    const double h = height() / 2.0 - *look.resultsShortOfHalf * (1.0 - down);
    list_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  } else {
    const int x = look.resultsInColumn ? kSide : 0;
    // Under the field's place and the gap: the results end at the column's foot when that
    // place takes the height left.
    const int y = look.fieldTakesRest
                      ? std::max(slot.y() + kFieldHeight + kGap, height() - kColumnBottom - resultsHeight())
                      : slot.bottom() + 1 + kGap;
    list_->setGeometry(x, y, std::max(0, width() - 2 * x), resultsHeight());
  }
  layoutSlots(down);
}

int SearchState::resultsHeight() const { return height() / 2 + 20; }

// With fieldTakesRest the place fills what the results leave, but is at least kFieldHeight high.
// At height 1000 with an app bar and results loaded, top is 96, below is 80 + 520 = 600, and the
// place is 1000 - 40 - 600 - 96 = 264 high; the list then starts at 360 + 80 = 440.
QRect SearchState::fieldSlot() const {
  const SearchParams& look = params().search;
  const int top = (look.appBar ? kAppBarHeight : 0) + kColumnTop;
  const int width = std::max(0, this->width() - 2 * kSide);
  if (!look.fieldTakesRest || look.resultsShortOfHalf) return QRect(kSide, top, width, kFieldHeight);
  const int below = kGap + (loaded ? resultsHeight() : 0);
  return QRect(kSide, top, width, std::max(kFieldHeight, height() - kColumnBottom - below - top));
}

// Null when the list has no widget there, or when the widget it has is set to another row.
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
  // New content takes the count through zero first, since one result row replacing another would
  // otherwise leave the count unchanged.
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    list_->setItemCount(0);
  }
  list_->setItemCount(static_cast<int>(rows.size()));
  list_->refresh();
  const double down = focusedRow >= 0 ? 1.0 : 0.0;
  // Compared with the target, not the current value, so a rebuild during the move does not start
  // it over.
  if (down_->target() != down) down_->animateTo(down, kMoveMs, vireo::curves::linear);
  buildSlots();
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

// Timers rather than a suspended coroutine: both go with the screen when it closes.
void SearchState::_showKeyboardWithRetry() {
  vireo::Timer::singleShot(this, kKeyboardDelayMs, [this] {
    showKeyboard();
    // Nested, so the retry counts from the first attempt, and it is skipped if the field holds the
    // focus by then.
    vireo::Timer::singleShot(this, kKeyboardRetryMs, [this] {
      if (!fieldFocusNode->hasFocus()) showKeyboard();
    });
  });
}

void SearchState::_handleFocusChange(bool hasFocus) {
  if (!hasFocus || keyboardShown) return;
  // The flag goes up before the timers start, so a later gain of focus does not schedule the
  // keyboard again while it stays set.
  keyboardShown = true;
  _showKeyboardWithRetry();
}

void SearchState::_goToMovieDetail() {
  const Poster* poster = focusedPoster();
  if (!poster) return;
  // posterTarget may give no screen; the field is still asked to take the focus again.
  if (ScreenPtr screen = params().routes.posterTarget(color(), *poster))
    nav()->push(std::move(screen), vireo::Transition::ZeroLength);
  fieldFocusNode->requestFocus();
}

// Starts the keyboard timers itself because _handleFocusChange does nothing once keyboardShown is
// set, as it is after the first focus.
void SearchState::focusFieldForEnter() {
  fieldFocusNode->requestFocus();
  _showKeyboardWithRetry();
}

void SearchState::tapBack() { nav()->maybePop(); }

}  // namespace skin
