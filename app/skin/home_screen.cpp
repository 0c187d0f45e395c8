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
#include "skin/slide_carousel.h"
#include "skin/style.h"
#include "skin/try_again_panel.h"
#include "skin/up_arrow.h"

namespace skin {

namespace {

// One entry of the vertical list of rows: the channels row or a genre row.
class RowHost : public QWidget {
 public:
  explicit RowHost(QWidget* parent) : QWidget(parent) {}
  GenreRow* genre = nullptr;
  ChannelsRow* channels = nullptr;
  void show(QWidget* which) {
    if (genre) genre->setVisible(which == genre);
    if (channels) channels->setVisible(which == channels);
    if (which) which->setGeometry(rect());
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (genre && genre->isVisibleTo(this)) genre->setGeometry(rect());
    if (channels && channels->isVisibleTo(this)) channels->setGeometry(rect());
  }
};

}  // namespace

vireo::State* HomeScreen::createState() const { return new HomeState(); }

HomeState::HomeState()
    : listController(new vireo::ItemScrollController(this)),
      carouselController(new vireo::CarouselController(this)),
      focusNode(new vireo::FocusNode(this, QStringLiteral("home"))) {}

HomeState::~HomeState() { unwatchContinueWatching(); }

vireo::Navigator* HomeState::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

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

void HomeState::watchContinueWatching() {
  vireo::Preferences& store = vireo::Preferences::instance();
  if (cwStore_ == &store) return;
  // A store opened anew (tests, tools) may hold another list.
  if (cwStore_) cwStale_ = true;
  cwStore_ = &store;
  QPointer<HomeState> self(this);
  const QString key = params().continueWatching.preferenceKey;
  cwListener_ = store.addWriteListener([self, key](const QString& written) {
    if (!self || written != key) return;
    self->cwStale_ = true;
    // On top, the row follows at once; under another page, at the next build.
    if (self->mounted() && self->nav() && self->nav()->topState() == self.data()) self->readForRow();
  });
}

void HomeState::unwatchContinueWatching() {
  // The store may have been replaced since; the old one took its listeners with it.
  if (cwStore_ && cwStore_ == &vireo::Preferences::instance()) cwStore_->removeWriteListener(cwListener_);
  cwStore_ = nullptr;
}

void HomeState::dispose() { unwatchContinueWatching(); }

void HomeState::makeViews() {
  const SkinParams& p = params();
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("homeKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  auto* arrow = new UpArrow(listener_);
  arrow->onTap = [this] { tapUpArrow(); };
  upArrow_ = arrow;

  carousel_ = p.views.carousel ? p.views.carousel(listener_, color()) : new SlideWidget(p, color(), listener_);
  carousel_->hide();

  tryAgain_ = new TryAgainPanel(listener_);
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
  rowsList_->setItemExtents([this](int i) {
    return double(i < rows.size() && !rows.at(i).has_value() ? params().rows.channelsRowHeight
                                                           : GenreRow::preferredHeight(params()));
  });
  rowsList_->setController(listController);
  rowsList_->setDelegate([](QWidget* parent) -> QWidget* { return new RowHost(parent); },
                         [this](QWidget* w, int i) {
                           auto* host = static_cast<RowHost*>(w);
                           if (i < 0 || i >= rows.size()) return;
                           vireo::ItemScrollController* controller = rowControllers.value(i);
                           if (!rows.at(i).has_value()) {
                             if (!host->channels) {
                               host->channels = params().views.makeChannelsRow(host);
                               if (!host->channels) return;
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
  panelRise_->setOnChange([this](double) { layoutRowsPanel(); });

  bar_ = p.views.bar ? p.views.bar(listener_, 1, color()) : new NavBar(p, focusedRow, focusedColumn, 1, color(), listener_);
  layoutViews();
}

void HomeState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void HomeState::layoutViews() {
  if (!listener_) return;
  listener_->setGeometry(rect());
  upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  bar_->resize(width(), bar_->barHeight() + 40);
  carousel_->relayout();
  tryAgain_->setGeometry(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  layoutRowsPanel();
}

void HomeState::layoutRowsPanel() {
  if (!rowsPanel_) return;
  const int cw = cwRow_->preferredHeight(size());
  double low = height() / 2.0 - 80;
  if (cw > 0 && !rows.isEmpty()) {
    // The continue-watching row must not push the first content row out of sight: the
    // panel grows by what it takes, up to the carousel's band (whose lowest 20 px hold
    // only the centred page dots).
    const double first =
        rows.first().has_value() ? GenreRow::preferredHeight(params()) : params().rows.channelsRowHeight;
    const double room = height() - (params().carouselBand.rectFor(size(), false).bottom() - 20);
    low = std::max(low, std::min(room, cw + first));
  }
  const double high = std::max(low, height() / 2.0 + 280);
  const double h = std::min<double>(height(), low + (high - low) * panelRise_->value());
  rowsPanel_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  cwRow_->setGeometry(0, 0, width(), cw);
  cwRow_->setVisible(cw > 0);
  rowsList_->setGeometry(0, cw, width(), std::max(0, rowsPanel_->height() - cw));
}

GenreRow* HomeState::genreRowAt(int row) const {
  auto* host = static_cast<RowHost*>(rowsList_ ? rowsList_->itemWidget(row) : nullptr);
  return host && host->genre && host->genre->isVisibleTo(host) ? host->genre : nullptr;
}

ChannelsRow* HomeState::channelsRowAt(int row) const {
  auto* host = static_cast<RowHost*>(rowsList_ ? rowsList_->itemWidget(row) : nullptr);
  return host && host->channels && host->channels->isVisibleTo(host) ? host->channels : nullptr;
}

void HomeState::build() {
  if (!listener_) return;
  bar_->setFocusPair(focusedRow, focusedColumn);
  static_cast<UpArrow*>(upArrow_)->setShown(focusedRow >= 0);

  carousel_->setVisible(loaded);
  if (loaded) {
    QPointer<HomeState> self(this);
    carousel_->setValues(carouselController, focusedRow, slideIndex, slides, [self](int index) {
      if (self) self->setState([&] { self->slideIndex = index; });
    });
  }
  tryAgain_->setVisible(errorVisible);
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == -1);

  rowsPanel_->setVisible(loaded);
  const double rise = focusedRow >= 0 ? 1.0 : 0.0;
  if (panelRise_->target() != rise) panelRise_->animateTo(rise, kPanelMs, vireo::curves::linear);

  showContinueWatching();
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    rowsList_->setItemCount(0);
    rowsList_->setItemCount(static_cast<int>(rows.size()));
    layoutRowsPanel();  // its low height depends on the first row
  }
  rowsList_->refresh();
  watchContinueWatching();
  if (cwStale_) {
    cwStale_ = false;
    readForRow();
  }
}

void HomeState::showContinueWatching() {
  const int before = cwRow_->preferredHeight(size());
  cwRow_->setValues(continueWatching, focusedRow, focusedColumn, _cwScrollController);
  if (cwRow_->preferredHeight(size()) != before || cwRow_->isVisible() != (before > 0)) layoutRowsPanel();
}

QCoro::Task<QList<ContinueWatchingEntry>> HomeState::getContinueWatchingList() {
  ++cwReads_;
  const auto read = params().continueWatching.read;
  if (!read) co_return QList<ContinueWatchingEntry>();
  co_return co_await read();
}

QCoro::Task<void> HomeState::_getContinueWatching() {
  QPointer<HomeState> self(this);
  QList<ContinueWatchingEntry> list = co_await getContinueWatchingList();
  if (!self || !self->mounted()) co_return;
  setState([&] { continueWatching = std::move(list); });
}

QCoro::Task<void> HomeState::readForRow() {
  const int generation = ++cwGeneration_;
  QPointer<HomeState> self(this);
  QList<ContinueWatchingEntry> list = co_await getContinueWatchingList();
  // Only the read started last counts; it changes the row, not the whole home.
  if (!self || !self->mounted() || generation != self->cwGeneration_) co_return;
  continueWatching = std::move(list);
  showContinueWatching();
}

QCoro::Task<void> HomeState::_getList() {
  rowLengths.clear();
  rowColumns.clear();
  qDeleteAll(rowControllers);
  rowControllers.clear();
  ++loads_;
  loading_ = true;
  QPointer<HomeState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await apiRest::getHomeData(this);
  // A late answer for a home that has closed changes nothing.
  if (!self || !self->mounted()) co_return;
  loading_ = false;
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
    rowControllers.append(new vireo::ItemScrollController(this));
  }
  slideIndex = std::clamp(slideIndex, 0, std::max(0, static_cast<int>(slides.size()) - 1));
  ++contentVersion_;
  _showData();
  setState();
}

void HomeState::_showData() {
  setState([this] { showData(*this); });
}

void HomeState::_showTryAgain() {
  setState([this] { showTryAgain(*this); });
}

bool HomeState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator's: the home's back handler answers it
  // A held Enter opens one page or player, not one per repeat.
  if (key.isActivate() && key.isRepeat) return true;
  const HomeKeyResult r = homeKey(params(), *this, key.key);
  if (r.carouselTurn > 0) carouselController->nextPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.carouselTurn < 0) carouselController->previousPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.continueWatchingToStart && _cwScrollController) _cwScrollController->jumpTo(0);
  if (r.scroll == HomeKeyResult::Scroll::ToIndexXY) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  if (r.scroll == HomeKeyResult::Scroll::List) _scrollList(r.scrollColumn, r.scrollRow);
  for (HomeAction a : r.actions) {
    switch (a) {
      case HomeAction::GoBack: onWillPop(); break;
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
    if (!mounted()) return true;
  }
  if (r.rebuild) setState();
  return true;
}

void HomeState::_scrollToIndexXY(int column, int row) {
  if (vireo::ItemScrollController* c = rowControllers.value(row))
    c->scrollTo(column, 500, vireo::curves::fastOutSlowIn, 0.04);
  listController->scrollTo(row, 500, vireo::curves::easeInOutQuart, 0.0);
}

void HomeState::_scrollList(int column, int row) {
  if (vireo::ItemScrollController* c = rowControllers.value(row))
    c->scrollTo(column, 300, vireo::curves::easeInOut, 0.04);
}

QString HomeState::_formatDuration(qint64 seconds) { return formatDuration(seconds); }

void HomeState::_goToSearch() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.searchColumn)) return;
  nav()->push(params().routes.forBar(BarTarget::Search, color()), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void HomeState::_openSlide() {
  if (focusedRow != -1 || errorVisible || slideIndex < 0 || slideIndex >= slides.size()) return;
  const Slide slide = slides.at(slideIndex);
  const QColor c = color();
  const SkinParams* p = &params();
  QPointer<HomeState> self(this);
  auto pushLater = [self](ScreenPtr screen) {
    if (!screen) return;
    vireo::Timer::singleShot(self, kSlideOpenMs, [self, screen] {
      if (self && self->mounted()) self->nav()->push(screen, vireo::Transition::ZeroLength);
    });
  };
  if (slide.channel && p->routes.channelDetail) pushLater(p->routes.channelDetail(*slide.channel));
  if (slide.poster) pushLater(p->routes.posterTarget(c, *slide.poster));
}

void HomeState::_goToMovies() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(BarTarget::Movies))) return;
  nav()->pushReplacement(params().routes.forBar(BarTarget::Movies, color()), vireo::Transition::ZeroLength);
}

void HomeState::_goToSeries() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(BarTarget::Series))) return;
  nav()->pushReplacement(params().routes.forBar(BarTarget::Series, color()), vireo::Transition::ZeroLength);
}

void HomeState::_goToExtra() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(BarTarget::Extra))) return;
  if (ScreenPtr next = params().routes.forBar(BarTarget::Extra, color()))
    nav()->pushReplacement(std::move(next), vireo::Transition::ZeroLength);
}

void HomeState::_tryAgain() {
  // One press, one load: a second Enter while the load runs starts nothing.
  if (errorVisible && focusedRow == -1 && !loading_) _getList();
}

void HomeState::_goToMovieDetail() {
  if (focusedRow < 0 || focusedRow >= rows.size() || !rows.at(focusedRow)) return;
  const QList<Poster>& posters = rows.at(focusedRow)->posters;
  if (focusedColumn < 0 || focusedColumn >= posters.size()) return;
  nav()->push(params().routes.posterTarget(color(), posters[focusedColumn]), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void HomeState::_goToChannelDetail() {
  if (focusedRow != 0 || channels.isEmpty() || focusedColumn < 0 || focusedColumn >= channels.size()) return;
  if (!params().routes.channelDetail) return;
  nav()->push(params().routes.channelDetail(channels.at(focusedColumn)), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

namespace {
PlayRequest playerFor(const ContinueWatchingEntry& r) {
  auto narrow = [](const std::optional<qint64>& v) -> std::optional<int> {
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  };
  return PlayRequest{r.sources, r.videoId, r.poster, narrow(r.episodeIndex), narrow(r.seasonIndex), r.seasons};
}
}  // namespace

void HomeState::_goContinuewatching() {
  if (focusedRow != -3 || focusedColumn < 0 || focusedColumn >= continueWatching.size()) return;
  params().routes.openPlayer(nav(), playerFor(continueWatching.at(focusedColumn)), vireo::Transition::Default);
  focusNode->requestFocus();
}

void HomeState::_resumeWatching(const ContinueWatchingEntry& record) {
  vireo::print(record.episode && record.episode->id ? QString::number(*record.episode->id) : QStringLiteral("null"));
  params().routes.openPlayer(nav(), playerFor(record), vireo::Transition::Default);
}

void HomeState::tapTryAgain() {
  setState([this] { focusedRow = -1; });
  QPointer<HomeState> self(this);
  vireo::Timer::singleShot(this, kTryAgainTapMs, [self] {
    if (!self || !self->mounted()) return;
    self->_tryAgain();
    // Shown with the rebuild that ends the load.
    self->focusedRow = -2;
  });
}

void HomeState::tapUpArrow() {
  setState([this] { upArrowTap(*this); });
}

bool HomeState::onWillPop() {
  if (ScreenPtr launcher = params().routes.launcherScreen()) nav()->pushReplacement(launcher, vireo::Transition::Default);
  return false;
}

}  // namespace skin
