#include "skin/grid_screen.h"

#include <QFontMetricsF>
#include <cmath>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/grid_list.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "Components/loading_widget.h"
#include "api/api_rest.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/style.h"
#include "skin/up_arrow.h"
#include "skin/genre_picker.h"

namespace skin {

namespace {
constexpr int kFilterRowHeight = 50;
constexpr int kLeading = 40;
constexpr char32_t kArrowDropDown = 0xe5c5;

QFont genreButtonFont() { return textFont(16, QFont::Bold); }
}  // namespace

GenreButton::GenreButton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("genreButton"));
  setCursor(Qt::PointingHandCursor);
}

void GenreButton::setValues(const QString& title, bool focused) {
  if (title == title_ && focused == focused_) return;
  const bool resized = title != title_;
  title_ = title;
  focused_ = focused;
  if (resized) resize(sizeHint());
  update();
}

QSize GenreButton::sizeHint() const {
  const qreal w = QFontMetricsF(genreButtonFont()).horizontalAdvance(title_);
  return QSize(static_cast<int>(std::ceil(15 + w + 8 + 30 + 12)), kFilterRowHeight);
}

void GenreButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  const QColor ink = focused_ ? QColor(Qt::black) : white(70);
  p.setPen(QPen(white(70), 2));
  p.setBrush(focused_ ? QColor(Qt::white) : QColor(Qt::transparent));
  p.drawRoundedRect(r, 5, 5);
  p.setFont(genreButtonFont());
  p.setPen(ink);
  p.drawText(r.adjusted(14, 0, -41, 0), Qt::AlignLeft | Qt::AlignVCenter, title_);
  vireo::paintIcon(p, QRectF(r.right() - 40, r.center().y() - 15, 30, 30), kArrowDropDown, ink);
}

void GenreButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void GenreButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  e->accept();
}

vireo::State* GridScreen::createState() const { return new GridState(); }

GridState::GridState()
    : gridController(new vireo::ItemScrollController(this)),
      genreListController(new vireo::ItemScrollController(this)),
      focusNode(new vireo::FocusNode(this, QStringLiteral("grid"))) {}

GridState::~GridState() = default;

TryAgainTexts GridState::tryAgainTexts(GridKind kind) {
  TryAgainTexts t;
  if (kind == GridKind::Series) {
    t.hint = QStringLiteral("Please check your internet connexion and try again  !");
    t.button = QStringLiteral("Try Again");
  }
  return t;
}

vireo::Navigator* GridState::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

void GridState::initState() {
  const SkinParams& p = params();
  focusedColumn = kind() == GridKind::Movies ? p.moviesInitialColumn : p.seriesInitialColumn;
  focusedRow = -2;
  orders = p.grid.orders;
  makeViews();
  // After a zero delay: take the keys, then the genres and the first page side by side.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getGenres();
    _getList();
  });
}

void GridState::makeViews() {
  const SkinParams& p = params();
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("gridKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  const int page = p.bar.columnOf(ownTarget(kind()));
  bar_ = p.views.bar ? p.views.bar(listener_, page, color()) : new NavBar(p, focusedRow, focusedColumn, page, color(), listener_);

  tryAgain_ = new TryAgainPanel(listener_, tryAgainTexts(kind()));
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  upArrow_ = new UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };

  content_ = new QWidget(listener_);
  content_->setObjectName(QStringLiteral("gridPanel"));
  content_->hide();
  genreButton_ = new GenreButton(content_);
  genreButton_->setOnTap([this] { tapGenreButton(); });
  grid_ = new vireo::GridList(p.grid.tilesPerRow, content_);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setTileExtent(PosterTile::kWidth);
  grid_->setRowExtent(p.grid.rowHeight);
  grid_->setRowPadding(kLeading - PosterTile::kMargin, kLeading);
  if (p.views.scrollBehavior) grid_->setBehavior(p.views.scrollBehavior());
  grid_->setController(gridController);
  grid_->setDelegate(
      [this](QWidget* parent) -> QWidget* { return params().views.makePosterTile(parent); },
      [this](QWidget* w, const vireo::GridTile& t) {
        if (t.index < 0 || t.index >= posters.size()) return;
        auto* tile = static_cast<PosterTile*>(w);
        tile->setPoster(posters.at(t.index));
        tile->setFocused(t.focused, t.sameItem);
      });
  grid_->setOnTap([this](const vireo::GridTile& t) { tapTile(t.row, t.column); });

  panelRise_ = new vireo::AnimatedValue(0.0, this);
  panelRise_->setOnChange([this](double) { layoutContent(); });

  loading_ = new LoadingWidget(true, listener_);

  dialog_ = params().views.makeGenrePicker(listener_);
  if (dialog_)
    dialog_->setValues([this] { closeGenreDialog(); }, dialogCursor, genres, genreListController,
                       [this](int i) { selectGenre(i); }, selectedGenre, false);
  layoutViews();
}

void GridState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void GridState::layoutViews() {
  if (!listener_) return;
  listener_->setGeometry(rect());
  bar_->resize(width(), bar_->barHeight() + 40);
  tryAgain_->setGeometry(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  const int top = bar_->barHeight();
  loading_->setGeometry(0, top, width(), std::max(0, height() - top));
  layoutContent();
}

void GridState::layoutContent() {
  if (!content_) return;
  // Half the page plus 200 under the bar, plus 250 while the bar is away.
  const double h = std::min<double>(height(), height() / 2.0 + 200 + 50 * panelRise_->value());
  content_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  genreButton_->setGeometry(kLeading, 0, genreButton_->sizeHint().width(), kFilterRowHeight);
  grid_->setGeometry(0, kFilterRowHeight + 10, width(), std::max(0, content_->height() - kFilterRowHeight - 10));
}

void GridState::build() {
  if (!listener_) return;
  bar_->setFocusPair(focusedRow, focusedColumn);
  tryAgain_->setVisible(errorVisible);
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == -1);
  // The movies grid has its up arrow only over posters; the series grid always.
  upArrow_->setVisible(kind() == GridKind::Series || (!posters.isEmpty() && !errorVisible));
  upArrow_->setShown(focusedRow >= 0);
  loading_->setLoading(!answered_);

  content_->setVisible(loaded);
  const double rise = focusedRow >= 0 ? 1.0 : 0.0;
  if (panelRise_->target() != rise) panelRise_->animateTo(rise, kPanelMs, vireo::curves::linear);
  genreButton_->setValues(genres.value(selectedGenre, allGenres()).title.value_or(QString()),
                          focusedRow == -1 && focusedColumn == 0 && !errorVisible);
  if (genreButton_->width() != genreButton_->sizeHint().width()) layoutContent();

  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    grid_->setItemCount(0);
  }
  grid_->setRowControllers(std::vector<vireo::ItemScrollController*>(rowControllers.begin(), rowControllers.end()));
  grid_->setItemCount(static_cast<int>(posters.size()));
  grid_->setFocusedTile(focusedRow, focusedColumn);

  if (dialog_)
    dialog_->setValues([this] { closeGenreDialog(); }, dialogCursor, genres, genreListController,
                       [this](int i) { selectGenre(i); }, selectedGenre, genreDialogVisible);
}

void GridState::countRowsAndControllers(bool fresh) {
  countRows(params().grid.tilesPerRow);
  if (fresh) {
    qDeleteAll(rowControllers);
    rowControllers.clear();
  }
  while (rowControllers.size() < rowLengths.size()) rowControllers.append(new vireo::ItemScrollController(this));
}

QCoro::Task<std::optional<vireo::HttpResponse>> GridState::requestPage(qint64 genreId, QString order, qint64 page) {
  if (kind() == GridKind::Movies) co_return co_await apiRest::getMoviesByFiltres(genreId, order, page, this);
  co_return co_await apiRest::getSeriesByFiltres(genreId, order, page, this);
}

QCoro::Task<void> GridState::_getGenres() {
  genres = {allGenres()};
  QPointer<GridState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await apiRest::getGenres(this);
  if (!self || !self->mounted()) co_return;
  QString why;
  QList<Genre> list = genresFromAnswer(response, &why);
  if (list.size() == 1 && !why.isEmpty()) vireo::print(QStringLiteral("Genres did not load: ") + why);
  setState([&] {
    genres = std::move(list);
    selectedGenre = std::clamp(selectedGenre, 0, static_cast<int>(genres.size()) - 1);
    dialogCursor = std::clamp(dialogCursor, 0, static_cast<int>(genres.size()) - 1);
  });
}

QCoro::Task<void> GridState::_getList() {
  // A newer reload makes every answer asked for before it stale.
  const int generation = ++listGeneration_;
  moreInFlight_ = false;
  posters.clear();
  page = 0;
  countRowsAndControllers(true);
  ++contentVersion_;
  ++listLoads_;
  setState();
  const qint64 genreId = genres.value(selectedGenre, allGenres()).id.value_or(0);
  const QString order = orders.value(selectedOrder - 1);
  QPointer<GridState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await requestPage(genreId, order, 0);
  if (!self || !self->mounted()) co_return;
  ++answers_;
  if (generation != listGeneration_) co_return;
  answered_ = true;
  QString why;
  std::optional<QList<Poster>> list = decodePosterPage(response, &why);
  if (list) {
    posters = std::move(*list);
    _showData();
    page = 1;
  } else {
    vireo::print(QStringLiteral("The list did not load: ") + why);
    _showTryAgain();
  }
  countRowsAndControllers(true);
  ++contentVersion_;
  clampFocus();
  setState();
}

QCoro::Task<void> GridState::_loadMore() {
  // One page at a time; the page asked for is the one after the last that came.
  if (moreInFlight_) co_return;
  moreInFlight_ = true;
  const int generation = listGeneration_;
  const qint64 genreId = genres.value(selectedGenre, allGenres()).id.value_or(0);
  const QString order = orders.value(selectedOrder - 1);
  ++moreLoads_;
  QPointer<GridState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await requestPage(genreId, order, page);
  if (!self || !self->mounted()) co_return;
  ++answers_;
  if (generation != listGeneration_) co_return;
  moreInFlight_ = false;
  QString why;
  std::optional<QList<Poster>> list = decodePosterPage(response, &why);
  if (!list) {
    vireo::print(QStringLiteral("The next page did not load: ") + why);
    co_return;
  }
  posters.append(std::move(*list));
  ++page;
  countRowsAndControllers(false);
  setState();
}

void GridState::_showData() {
  setState([this] {
    loaded = true;
    errorVisible = false;
  });
}

void GridState::_showTryAgain() {
  setState([this] {
    errorVisible = true;
    loaded = false;
  });
}

void GridState::_tryAgain() {
  if (errorVisible && focusedRow == -1) _getList();
}

void GridState::_selectFilter() {
  if (focusedRow != -1 || focusedColumn < 1 || focusedColumn > orders.size()) return;
  if (errorVisible && !params().grid.filterActionsWhileTryAgain) return;
  setState([this] { selectedOrder = focusedColumn; });
  _getList();
}

void GridState::_showGenresDialog() {
  if (focusedRow != -1 || focusedColumn != 0) return;
  if (errorVisible && !params().grid.filterActionsWhileTryAgain) return;
  setState([this] { genreDialogVisible = true; });
  QPointer<GridState> self(this);
  vireo::Timer::singleShot(this, kPickerScrollDelayMs, [self] {
    if (self && self->mounted())
      self->genreListController->scrollTo(self->selectedGenre, kScrollMs, vireo::curves::easeInOutQuart,
                                          kPickerAlignment);
  });
}

void GridState::_selectedGenre() {
  setState([this] {
    selectedGenre = std::clamp(dialogCursor, 0, std::max(0, static_cast<int>(genres.size()) - 1));
    genreDialogVisible = false;
  });
  _getList();
}

void GridState::selectGenre(int index) {
  setState([&] { dialogCursor = index; });
  QPointer<GridState> self(this);
  vireo::Timer::singleShot(this, kPickLineMs, [self] {
    if (self && self->mounted() && self->genreDialogVisible) self->_selectedGenre();
  });
}

void GridState::closeGenreDialog() {
  setState([this] { genreDialogVisible = false; });
}

void GridState::_scrollToIndexXY(int column, int row) {
  if (vireo::ItemScrollController* c = rowControllers.value(row))
    c->scrollTo(column, kScrollMs, params().grid.rowScrollCurve, 0.04);
  gridController->scrollTo(row, kScrollMs, vireo::curves::easeInOutQuart, 0.0);
}

void GridState::_goToSearch() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.searchColumn)) return;
  nav()->push(params().routes.forBar(BarTarget::Search, color()), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void GridState::_goToHome() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(BarTarget::Home))) return;
  nav()->pushReplacement(params().routes.forBar(BarTarget::Home, color()), vireo::Transition::ZeroLength);
}

void GridState::_goToOtherGrid() {
  const BarTarget other = otherTarget(kind());
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(other))) return;
  nav()->pushReplacement(params().routes.forBar(other, color()), vireo::Transition::ZeroLength);
}

void GridState::_goToExtra() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(BarTarget::Extra))) return;
  if (ScreenPtr next = params().routes.forBar(BarTarget::Extra, color()))
    nav()->pushReplacement(std::move(next), vireo::Transition::ZeroLength);
}

void GridState::pushDetail(const Poster& poster) {
  const SkinRoutes& routes = params().routes;
  // Every poster of a grid opens its grid's detail, whatever its type.
  ScreenPtr screen = kind() == GridKind::Movies ? (routes.movieDetail ? routes.movieDetail(poster) : nullptr)
                                                : (routes.seriesDetail ? routes.seriesDetail(color(), poster) : nullptr);
  if (screen) nav()->push(std::move(screen), vireo::Transition::ZeroLength);
}

void GridState::_goToDetail() {
  const std::optional<int> index = focusedPoster(params().grid.tilesPerRow);
  if (!index) return;
  pushDetail(posters.at(*index));
  focusNode->requestFocus();
}

bool GridState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator's: onWillPop answers it
  // A held Enter opens one page, not one per repeat.
  if (key.isActivate() && key.isRepeat) return true;
  const bool pickerBefore = genreDialogVisible;
  const GridKeyResult r = gridKey(params(), kind(), *this, key.key);
  for (const QString& line : r.prints) vireo::print(line);
  if (r.scroll) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  if (r.loadMore) _loadMore();
  for (GridAction a : r.actions) {
    switch (a) {
      case GridAction::SelectFilter: _selectFilter(); break;
      case GridAction::GoToSearch: _goToSearch(); break;
      case GridAction::GoToHome: _goToHome(); break;
      case GridAction::GoToOtherGrid: _goToOtherGrid(); break;
      case GridAction::GoToSettings:
      case GridAction::GoToProfile: break;  // no skin grid has these columns
      case GridAction::GoToExtra: _goToExtra(); break;
      case GridAction::GoToDetail: _goToDetail(); break;
      case GridAction::TryAgain: _tryAgain(); break;
      case GridAction::SelectedGenre: _selectedGenre(); break;
      case GridAction::ShowGenresDialog: _showGenresDialog(); break;
    }
    // An action may have replaced the grid.
    if (!mounted()) return true;
  }
  if (r.rebuild) setState();
  if (pickerBefore && genreDialogVisible)
    genreListController->scrollTo(dialogCursor, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  return true;
}

bool GridState::onWillPop() {
  if (genreDialogVisible) {
    closeGenreDialog();
    return false;
  }
  nav()->pushReplacement(params().routes.forBar(BarTarget::Home, Qt::black), vireo::Transition::Default);
  return false;
}

void GridState::tapGenreButton() {
  setState([this] {
    focusedRow = -1;
    focusedColumn = 0;
  });
  QPointer<GridState> self(this);
  vireo::Timer::singleShot(this, kGenreTapMs, [self] {
    if (self && self->mounted()) self->_showGenresDialog();
  });
}

void GridState::tapUpArrow() {
  setState([this] { focusedRow = -1; });
}

void GridState::tapTile(int row, int column) {
  const int index = row * params().grid.tilesPerRow + column;
  if (index < 0 || index >= posters.size()) return;
  setState([&] {
    focusedRow = row;
    focusedColumn = column;
    selectedIndex = index;
  });
  // The poster tapped opens, even if the list changes meanwhile.
  const Poster poster = posters.at(index);
  QPointer<GridState> self(this);
  vireo::Timer::singleShot(this, kTileTapMs, [self, poster] {
    if (self && self->mounted()) self->pushDetail(poster);
  });
}

void GridState::tapTryAgain() {
  setState([this] { focusedRow = -1; });
  QPointer<GridState> self(this);
  vireo::Timer::singleShot(this, kTryAgainTapMs, [self] {
    if (!self || !self->mounted()) return;
    self->_tryAgain();
    // Shown with the rebuild that ends the load.
    self->focusedRow = -2;
  });
}

}  // namespace skin
