/*
 * Puts the home's model on screen and carries out what the key table decides. makeViews() builds
 * the widgets once under a key-listening Focus, and build() then copies focus, slides, rows and
 * error state into them. handleKey() lets homeKey() move the model, performs the scrolls, turns
 * and actions it asks for, and rebuilds if told to. The continue-watching list takes its own path:
 * a write to the preference store marks it stale, and a fresh read updates that row without
 * rebuilding the rest.
 */
#include "skin/home_screen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/channels_row.h"
#include "skin/continue_watching_row.h"
#include "skin/genre_row.h"
#include "skin/nav_bar.h"
#include "skin/row_host.h"
#include "skin/slide_carousel.h"
#include "skin/style.h"
#include "skin/try_again_panel.h"
#include "skin/up_arrow.h"

namespace skin {

namespace {

using HomeRowHost = RowHost<GenreRow, ChannelsRow>;

}  // namespace

vireo::State* HomeScreen::createState() const { return new HomeState(); }

HomeState::HomeState() : HomeState(HomeStateOptions{QStringLiteral("home")}) {}

HomeState::HomeState(HomeStateOptions options) : HomeStateBase(std::move(options)) {}

HomeState::~HomeState() { unwatchContinueWatching(); }

// The store is watched before the first read starts, so a write landing during that read still
// marks the list stale. The scroll controller comes last, which is why handleKey() tests it for
// null.
void HomeState::initState() {
  focusedRow = -2;
  focusedColumn = params().homeInitialColumn;
  makeViews();
  // After a zero delay: take the keys, then load the front page.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getList();
  });
  watchContinueWatching();
  _getContinueWatching();
  _cwScrollController = new vireo::ScrollController(this);
}

// Runs at start and again in every build; it does nothing while the store is still the one being
// watched.
void HomeState::watchContinueWatching() {
  if (!params().continueWatching.read) return;  // a home without the row
  vireo::Preferences& store = vireo::Preferences::instance();
  if (cwStore_ == &store) return;
  // A store opened anew (tests, tools) may hold another list.
  if (cwStore_) cwStale_ = true;
  cwStore_ = &store;
  // The listener is held by the store, not by this state, so it checks that the state still exists
  // before touching it.
  QPointer<HomeState> self(this);
  const QString key = params().continueWatching.preferenceKey;
  cwListener_ = store.addWriteListener([self, key](const QString& written) {
    if (!self || written != key) return;
    // Set even when the row is read at once below, so the next build reads again.
    self->cwStale_ = true;
    // On top, the row follows at once; under another page, at the next build.
    if (self->mounted() && self->nav() && self->nav()->topState() == self.data()) self->readForRow();
  });
}

// Called from both dispose() and the destructor; clearing cwStore_ makes the second call do
// nothing.
void HomeState::unwatchContinueWatching() {
  // The store may have been replaced since; the old one took its listeners with it.
  if (cwStore_ && cwStore_ == &vireo::Preferences::instance()) cwStore_->removeWriteListener(cwListener_);
  cwStore_ = nullptr;
}

void HomeState::dispose() { unwatchContinueWatching(); }

// Creation order matters: siblings made later are painted over earlier ones, so the bar ends up
// above the carousel and the rows panel. layoutViews() comes last because it uses all of these
// widgets and panelRise_ without testing each for null.
void HomeState::makeViews() {
  const SkinParams& p = params();
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("homeKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  makeSlots(listener_);

  upArrow_ = new UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };

  carousel_ = p.views.carousel ? p.views.carousel(listener_, color()) : new SlideWidget(p, color(), listener_);
  carousel_->hide();

  tryAgain_ = new TryAgainPanel(listener_);
  tryAgain_->setFontUnit(p.panelFontUnit);
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  rowsPanel_ = new QWidget(listener_);
  rowsPanel_->setObjectName(QStringLiteral("rowsPanel"));
  rowsPanel_->hide();
  cwRow_ = new ContinueWatchingRow(rowsPanel_);
  cwRow_->setSizes(p.rows);
  cwRow_->setOnTap([this](const ContinueWatchingEntry& e) { _resumeWatching(e); });
  rowsList_ = new vireo::ItemList(vireo::Axis::Vertical, rowsPanel_);
  rowsList_->setObjectName(QStringLiteral("rowsList"));
  if (p.views.scrollBehavior) rowsList_->setBehavior(p.views.scrollBehavior());
  rowsList_->setCacheExtent(120);
  // The channels row has its own height; every other index, even one past the end, gets the genre
  // row's height.
  rowsList_->setItemExtents([this](int i) {
    return double(i < rows.size() && !rows.at(i).has_value() ? params().rows.channelsRowHeight
                                                           : GenreRow::preferredHeight(params()));
  });
  rowsList_->setController(listController);
  // Each host makes its channels or genre widget the first time it needs one and keeps it, so
  // rebinding the host to the other kind of row only switches which is shown.
  rowsList_->setDelegate([](QWidget* parent) -> QWidget* { return new HomeRowHost(parent); },
                         [this](QWidget* w, int i) {
                           auto* host = static_cast<HomeRowHost*>(w);
                           if (i < 0 || i >= rows.size()) return;
                           vireo::ItemScrollController* controller = rowScrollControllers.value(i);
                           if (!rows.at(i).has_value()) {
                             if (!host->channels) {
                               host->channels = params().views.makeChannelsRow(host);
                               // If the skin supplies no channels row, the host is left as it is
                               // and the next binding asks again.
                               if (!host->channels) return;
                               // The tap handler keeps this pointer, so the object behind params()
                               // must outlive the row and stay at the same address.
                               const SkinRoutes* routes = &params().routes;
                               host->channels->setTapTarget(
                                   [routes](const Channel& c) { return routes->channelTapTarget(c); });
                             }
                             host->show(host->channels);
                             host->channels->setValues(channels, i, focusedColumn, focusedRow, controller,
                                                       params().channelsRowTitleSize, params().channelsRowTitle);
                           } else {
                             if (!host->genre)
                               host->genre = params().views.genreRow ? params().views.genreRow(host, color())
                                                                     : new GenreRow(params(), color(), host);
                             host->show(host->genre);
                             host->genre->setValues(rows.at(i)->title.value_or(QString()), rows.at(i)->posters, focusedRow,
                                                    focusedColumn, i, controller);
                           }
                         });

  panelRise_ = new vireo::AnimatedValue(0.0, this);
  // Each step of the animation lays the panel out again, which is what makes it rise and sink.
  panelRise_->setOnChange([this](double) { layoutRowsPanel(); });

  bar_ = p.views.bar ? p.views.bar(listener_, 1, color()) : new NavBar(p, focusedRow, focusedColumn, 1, color(), listener_);
  layoutViews();
}

void HomeState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

// A resize can arrive before makeViews() has run; without a listener there is nothing to place.
// The max() calls keep small windows from producing negative sizes.
void HomeState::layoutViews() {
  if (!listener_) return;
  listener_->setGeometry(rect());
  upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  bar_->resize(width(), bar_->barHeight() + 40);
  carousel_->relayout();
  tryAgain_->setGeometry(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  layoutRowsPanel();
  layoutSlots();
}

void HomeState::layoutRowsPanel() {
  if (!rowsPanel_) return;
  const int cw = cwRow_->preferredHeight(size());
  // The same heights whether the continue-watching row shows or not: it takes its room from
  // the rows under it.
  const double low = std::max(0.0, height() / 2.0 - params().home.panelBelowHalf);
  const double high = std::max(low, height() / 2.0 + params().home.panelAboveHalf);
  // For example, at height 1080 with panelBelowHalf 100 and panelAboveHalf 200, low is 440 and
  // high is 740. Halfway through the rise the panel is 590 high and starts at y 490; a
  // continue-watching row of 150 leaves 440 for the list.
  const double h = std::min<double>(height(), low + (high - low) * panelRise_->value());
  rowsPanel_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  cwRow_->setGeometry(0, 0, width(), cw);
  cwRow_->setVisible(cw > 0);
  rowsList_->setGeometry(0, cw, width(), std::max(0, rowsPanel_->height() - cw));
}

GenreRow* HomeState::genreRowAt(int row) const {
  return HomeRowHost::genreAt(rowsList_, row);
}

ChannelsRow* HomeState::channelsRowAt(int row) const {
  return HomeRowHost::channelsAt(rowsList_, row);
}

// Can run at any time after makeViews() and repeats safely: the animation and the tile reset each
// have a guard, so a rebuild that changes nothing does not start them again.
void HomeState::build() {
  if (!listener_) return;
  bar_->setFocusPair(focusedRow, focusedColumn);
  upArrow_->setShown(focusedRow >= 0);

  carousel_->setVisible(loaded);
  if (loaded) {
    QPointer<HomeState> self(this);
    // Closes the loop of a carousel turn: the page reported here becomes slideIndex, which Enter
    // later uses to decide whether a slide can be opened.
    carousel_->setValues(carouselController, focusedRow, slideIndex, slides, [self](int index) {
      if (self) self->setState([&] { self->slideIndex = index; });
    });
  }
  tryAgain_->setVisible(errorVisible);
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == -1);

  rowsPanel_->setVisible(loaded);
  const double rise = focusedRow >= 0 ? 1.0 : 0.0;
  // Comparing with the target, not the current value, lets rebuilds during the rise pass without
  // restarting it.
  if (panelRise_->target() != rise) panelRise_->animateTo(rise, kPanelMs, vireo::curves::linear);

  showContinueWatching();
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    // Going through zero makes the list drop its tiles even when the new content has the same
    // number of rows.
    rowsList_->setItemCount(0);
    rowsList_->setItemCount(static_cast<int>(rows.size()));
  }
  rowsList_->refresh();
  // Must come before the stale test, since finding a different store sets cwStale_.
  watchContinueWatching();
  if (cwStale_) {
    // Cleared before the read starts, so a write during the read can set it again.
    cwStale_ = false;
    readForRow();
  }
  buildSlots();
}

// Lays the panel out only if the row's height changed or its visibility does not match its height.
// isVisible() is also false while a parent is hidden, so a row with content is laid out again
// then.
void HomeState::showContinueWatching() {
  const int before = cwRow_->preferredHeight(size());
  cwRow_->setValues(continueWatching, focusedRow, focusedColumn, _cwScrollController);
  if (cwRow_->preferredHeight(size()) != before || cwRow_->isVisible() != (before > 0)) layoutRowsPanel();
}

QCoro::Task<QList<ContinueWatchingEntry>> HomeState::getContinueWatchingList() {
  ++cwReads_;
  // A copy, kept in the coroutine's frame so the callable lives until its task has finished. A
  // skin without a reader gets an empty list, though the read is still counted.
  const auto read = params().continueWatching.read;
  if (!read) co_return QList<ContinueWatchingEntry>();
  co_return co_await read();
}

// The first read, which rebuilds the whole home; later ones go through readForRow().
vireo::Step<> HomeState::_getContinueWatching() {
  QList<ContinueWatchingEntry> list = co_await getContinueWatchingList();
  setState([&] { continueWatching = std::move(list); });
}

vireo::Step<> HomeState::readForRow() {
  // The ticket is taken before waiting. If two writes start reads A and B, and A finishes last,
  // A's ticket is no longer current and its list is dropped.
  const vireo::NewestAnswer::Ticket ticket = cwLatest_.replace();
  QList<ContinueWatchingEntry> list = co_await getContinueWatchingList();
  // Only the read started last counts; it changes the row, not the whole home.
  if (!ticket.current()) co_return;
  continueWatching = std::move(list);
  showContinueWatching();
}

// Returns true for every key-down except Back, even one that moves nothing. Key releases and Back
// are left to others.
bool HomeState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator's: the home's back handler answers it
  // A held Enter opens one page or player, not one per repeat.
  if (key.isActivate() && key.isRepeat) return true;
  // The state is itself the HomeModel, so the focus has already moved when this returns and the
  // scrolls below follow the new position.
  const HomeKeyResult r = homeKey(params(), *this, key.key);
  if (r.carouselTurn > 0) carouselController->nextPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.carouselTurn < 0) carouselController->previousPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.continueWatchingToStart && _cwScrollController) _cwScrollController->jumpTo(0);
  if (r.scroll == HomeKeyResult::Scroll::ToIndexXY) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  // Arises when Down leaves the continue-watching row: the row goes to its first column, and the
  // list moves only if the row has been scrolled past.
  if (r.scroll == HomeKeyResult::Scroll::List) {
    _scrollList(r.scrollColumn, r.scrollRow);
    bringRowIntoView(r.scrollRow);
  }
  // When runActions() answers false, the rebuild is skipped but the key still counts as handled.
  if (!runActions(r.actions)) return true;
  if (r.rebuild) setState();
  return true;
}

void HomeState::_scrollList(int column, int row) {
  // A row without a controller yields null and is skipped.
  if (vireo::ItemScrollController* c = rowScrollControllers.value(row))
    c->scrollTo(column, 300, vireo::curves::easeInOut, 0.04);
}

// Entering a row leaves the list of rows where it is; a pointer may have scrolled the row
// out of view meanwhile (the up arrow's tap, the wheel), and then the list brings it back.
void HomeState::bringRowIntoView(int row) {
  // With a row starting at 240, an offset of 600 triggers the scroll; an offset of 240 or less
  // leaves the list alone.
  if (rowsList_->targetOffset() > rowsList_->itemStart(row)) scrollListToRow(row);
}

QString HomeState::_formatDuration(qint64 seconds) { return formatDuration(seconds); }

ScreenPtr HomeState::posterTarget(const Poster& poster) const { return params().routes.posterTarget(color(), poster); }

// Null when the skin has no channel page, so callers must check the result.
ScreenPtr HomeState::channelTarget(const Channel& channel) const {
  return params().routes.channelDetail ? params().routes.channelDetail(channel) : nullptr;
}

namespace {
// Season and episode indexes are stored as 64-bit values but the player takes int; an absent index
// stays absent instead of becoming 0.
PlayRequest playerFor(const ContinueWatchingEntry& r) {
  auto narrow = [](const std::optional<qint64>& v) -> std::optional<int> {
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  };
  return PlayRequest{r.sources, r.videoId, r.poster, narrow(r.episodeIndex), narrow(r.seasonIndex), r.seasons};
}
}  // namespace

void HomeState::_goContinuewatching() {
  // Repeats the bounds test of homeEnterActions(), so a call from elsewhere cannot index past the
  // list.
  if (focusedRow != -3 || focusedColumn < 0 || focusedColumn >= continueWatching.size()) return;
  params().routes.openPlayer(nav(), playerFor(continueWatching.at(focusedColumn)), vireo::Transition::Default);
  focusNode->requestFocus();
}

// The tap's counterpart to Enter: it plays the record it was given, so the focus pair is neither
// read nor moved.
void HomeState::_resumeWatching(const ContinueWatchingEntry& record) {
  vireo::print(record.episode && record.episode->id ? QString::number(*record.episode->id) : QStringLiteral("null"));
  params().routes.openPlayer(nav(), playerFor(record), vireo::Transition::Default);
}

// Answers false whether or not a launcher screen exists; with one, the home is replaced by it, and
// without one nothing happens here.
bool HomeState::onWillPop() {
  if (ScreenPtr launcher = params().routes.launcherScreen()) nav()->pushReplacement(launcher, vireo::Transition::Default);
  return false;
}

}  // namespace skin
