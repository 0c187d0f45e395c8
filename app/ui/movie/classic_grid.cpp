#include "ui/movie/classic_grid.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/grid_list.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/grid_screen.h"
#include "skin/poster_tile.h"
#include "skin/style.h"
#include "skin/try_again_panel.h"
#include "skin/up_arrow.h"
#include "ui/dialogs/genres_dialog.h"
#include "ui/home/classic_params.h"
#include "ui/home/home.h"
#include "ui/home/newhome2.h"
#include "ui/movie/movie.h"
#include "ui/movie/movie_short_detail.h"
#include "ui/movie/movies.h"
#include "ui/movie/movies_widget.h"
#include "ui/search/search.h"
#include "ui/serie/serie.h"
#include "ui/serie/series.h"
#include "ui/setting/settings.h"
#include "widget/focus_background.h"
#include "widget/navigation_widget.h"

namespace {
constexpr int kFilterRowHeight = 50;
constexpr int kSide = 45;
constexpr int kLeading = 40;
constexpr int kChipPad = 12;
constexpr int kChipIcon = 18;

struct Chip {
  const char* movies;
  const char* series;
  char32_t glyph;
  bool brand;
};
constexpr Chip kChips[6] = {
    {"Most recent", "Newest", 0xe8b5, false},     {"Views", "Views", 0xe8f4, false},
    {"Assessment", "Rating", 0xe839, false},      {"Imdb rating", "Imdb Rating", 0xf2d8, true},
    {"Title", "Title", 0xe262, false},            {"Year", "Year", 0xe916, false},
};
QFont chipFont() { return skin::textFont(13, QFont::Medium); }

const skin::SkinParams& params() { return classic::skinParams(); }
}  // namespace

SortChips::SortChips(skin::GridKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), opacity_(new vireo::AnimatedValue(0.8, this)) {
  setObjectName(QStringLiteral("sortChips"));
  setCursor(Qt::PointingHandCursor);
  opacity_->setOnChange([this](double) { update(); });
}

QString SortChips::chipText(int chip) const {
  if (chip < 1 || chip > 6) return {};
  return QString::fromUtf8(kind_ == skin::GridKind::Movies ? kChips[chip - 1].movies : kChips[chip - 1].series);
}

double SortChips::opacity() const { return opacity_->value(); }

QRectF SortChips::chipRect(int chip) const {
  qreal x = 2;
  for (int k = 1; k <= 6; ++k) {
    const qreal w = QFontMetricsF(chipFont()).horizontalAdvance(chipText(k)) + kChipIcon + 6 + 2 * kChipPad;
    if (k == chip) return QRectF(x, 2, w, height() - 4);
    x += w + 1;
  }
  return {};
}

QSize SortChips::sizeHint() const {
  const QRectF last = const_cast<SortChips*>(this)->chipRect(6);
  return QSize(static_cast<int>(last.right() + 2), kFilterRowHeight);
}

void SortChips::setValues(int selectedOrder, int focusedChip) {
  if (selectedOrder != selected_ || focusedChip != focused_) update();
  selected_ = selectedOrder;
  focused_ = focusedChip;
  const double target = focused_ > 0 ? 1.0 : 0.8;
  if (opacity_->target() != target) opacity_->animateTo(target, kFadeMs, vireo::curves::linear);
}

void SortChips::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
  for (int k = 1; k <= 6; ++k) {
    const QRectF r = chipRect(k);
    if (k > 1) {
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(QPointF(r.left() - 0.5, r.top()), QPointF(r.left() - 0.5, r.bottom()));
    }
    const QColor ink = chipFilled(k) ? QColor(Qt::black) : QColor(Qt::white);
    if (chipFilled(k)) p.fillRect(r, Qt::white);
    const Chip& c = kChips[k - 1];
    vireo::paintIcon(p, QRectF(r.left() + kChipPad, r.center().y() - kChipIcon / 2.0, kChipIcon, kChipIcon), c.glyph,
                     ink, c.brand ? vireo::IconSet::FontAwesome : vireo::IconSet::Material);
    p.setPen(ink);
    p.setFont(chipFont());
    p.drawText(r.adjusted(kChipPad + kChipIcon + 6, 0, -kChipPad, 0), Qt::AlignVCenter | Qt::AlignLeft, chipText(k));
  }
}

void SortChips::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SortChips::mouseReleaseEvent(QMouseEvent* e) {
  for (int k = 1; k <= 6; ++k)
    if (chipRect(k).contains(e->position()) && e->button() == Qt::LeftButton && onTap_) onTap_(k);
  e->accept();
}

ClassicGridState::ClassicGridState(skin::GridKind kind, QColor color)
    : gridController(new vireo::ItemScrollController(this)),
      dialogController(new vireo::ItemScrollController(this)),
      focusNode(new vireo::FocusNode(this, QStringLiteral("classicGrid"))),
      kind_(kind),
      color_(color) {}

ClassicGridState::~ClassicGridState() = default;

vireo::Navigator* ClassicGridState::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

const Poster* ClassicGridState::focusedIndexPoster() const {
  if (selectedIndex < 0 || selectedIndex >= posters.size()) return nullptr;
  return &posters.at(selectedIndex);
}

void ClassicGridState::initState() {
  focusedColumn = kind_ == skin::GridKind::Movies ? params().moviesInitialColumn : params().seriesInitialColumn;
  focusedRow = -2;
  orders = params().grid.orders;
  genres = {skin::allGenres()};
  makeViews();
  // After a zero delay: take the keys, then the genres and the first page side by side.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getGenres();
    _getList();
  });
}

void ClassicGridState::makeViews() {
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("gridKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  background_ = new FocusBackground(color_, listener_);

  tryAgain_ = new skin::TryAgainPanel(listener_, skin::GridState::tryAgainTexts(kind_));
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  header_ = new MovieShortDetailMiniWidget(color_, Poster{}, listener_);
  header_->hide();

  upArrow_ = new skin::UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };

  content_ = new QWidget(listener_);
  content_->setObjectName(QStringLiteral("gridPanel"));
  content_->hide();
  genreButton_ = new skin::GenreButton(content_);
  genreButton_->setOnTap([this] { tapGenreButton(); });
  chips_ = new SortChips(kind_, content_);
  chips_->setOnTap([this](int chip) { tapChip(chip); });
  grid_ = new vireo::GridList(params().grid.tilesPerRow, content_);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setTileExtent(skin::PosterTile::kWidth);
  grid_->setRowExtent(std::max(params().grid.rowHeight, skin::PosterTile::kHeight));
  grid_->setRowPadding(kLeading - skin::PosterTile::kMargin, kLeading);
  grid_->setBehavior(std::make_shared<const MyBehavior>());
  grid_->setController(gridController);
  grid_->setDelegate([](QWidget* parent) -> QWidget* { return new MovieWidget(parent); },
                     [this](QWidget* w, const vireo::GridTile& t) {
                       if (t.index < 0 || t.index >= posters.size()) return;
                       auto* tile = static_cast<MovieWidget*>(w);
                       tile->setPoster(posters.at(t.index));
                       tile->setFocused(t.focused, t.sameItem);
                     });
  grid_->setOnTap([this](const vireo::GridTile& t) { tapTile(t.row, t.column); });

  rise_ = new vireo::AnimatedValue(0.0, this);
  rise_->setOnChange([this](double) { layoutContent(); });

  bar_ = new NavigationWidget(focusedRow, focusedColumn, kind_ == skin::GridKind::Movies ? 2 : 3, color_, listener_);

  dialog_ = new GenresDialog([this] { closeGenreDialog(); }, dialogCursor, genres, dialogController,
                             [this](int i) { selectGenre(i); }, selectedGenre, false, listener_);
  layoutViews();
}

void ClassicGridState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void ClassicGridState::layoutViews() {
  if (!listener_) return;
  listener_->setGeometry(rect());
  background_->setGeometry(rect());
  bar_->resize(width(), NavigationWidget::barHeight() + 20);
  tryAgain_->setGeometry(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  dialog_->setGeometry(rect());
  layoutContent();
}

void ClassicGridState::layoutContent() {
  if (!content_) return;
  const double t = rise_->value();
  header_->setGeometry(0, static_cast<int>(70 + (40 - 70) * t), width(), MovieShortDetailMiniWidget::kHeight);
  const double h = std::min<double>(height(), height() / 2.0 + 20 + 30 * t);
  content_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  genreButton_->setGeometry(kSide, 0, genreButton_->sizeHint().width(), kFilterRowHeight);
  chips_->resize(chips_->sizeHint());
  chips_->move(std::max(genreButton_->geometry().right() + 10, width() - kSide - chips_->width()), 0);
  grid_->setGeometry(0, kFilterRowHeight + 10, width(), std::max(0, content_->height() - kFilterRowHeight - 10));
}

void ClassicGridState::build() {
  if (!listener_) return;
  const Poster* shown = focusedIndexPoster();
  background_->setPicture(!shown ? QString()
                          : shown->cover && !shown->cover->isEmpty() ? *shown->cover
                                                                     : FocusBackground::placeholderAsset());
  bar_->setFocusPair(focusedRow, focusedColumn);
  tryAgain_->setVisible(errorVisible);
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == -1);
  header_->setVisible(shown && !errorVisible);
  if (shown) header_->setValues(color_, *shown);
  upArrow_->setShown(focusedRow >= 0);

  content_->setVisible(loaded);
  const double rise = focusedRow >= 0 ? 1.0 : 0.0;
  if (rise_->target() != rise) rise_->animateTo(rise, kPanelMs, vireo::curves::linear);
  genreButton_->setValues(genres.value(selectedGenre, skin::allGenres()).title.value_or(QString()),
                          focusedRow == -1 && focusedColumn == 0 && !errorVisible);
  chips_->setValues(selectedOrder, focusedRow == -1 && focusedColumn >= 1 && focusedColumn <= 6 ? focusedColumn : 0);
  if (genreButton_->width() != genreButton_->sizeHint().width()) layoutContent();

  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    grid_->setItemCount(0);
  }
  grid_->setRowControllers(std::vector<vireo::ItemScrollController*>(rowControllers.begin(), rowControllers.end()));
  grid_->setItemCount(static_cast<int>(posters.size()));
  grid_->setFocusedTile(focusedRow, focusedColumn);

  dialog_->setValues([this] { closeGenreDialog(); }, dialogCursor, genres, dialogController,
                     [this](int i) { selectGenre(i); }, selectedGenre, genreDialogVisible);
  dialog_->raise();
}

void ClassicGridState::countRowsAndControllers(bool fresh) {
  countRows(params().grid.tilesPerRow);
  if (fresh) {
    qDeleteAll(rowControllers);
    rowControllers.clear();
  }
  while (rowControllers.size() < rowLengths.size()) rowControllers.append(new vireo::ItemScrollController(this));
}

QCoro::Task<std::optional<vireo::HttpResponse>> ClassicGridState::requestPage(qint64 genreId, QString order,
                                                                            qint64 page) {
  if (kind_ == skin::GridKind::Movies) co_return co_await apiRest::getMoviesByFiltres(genreId, order, page, this);
  co_return co_await apiRest::getSeriesByFiltres(genreId, order, page, this);
}

QCoro::Task<void> ClassicGridState::_getGenres() {
  genres = {skin::allGenres()};
  QPointer<ClassicGridState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await apiRest::getGenres(this);
  if (!self || !self->mounted()) co_return;
  QString why;
  QList<Genre> list = skin::genresFromAnswer(response, &why);
  if (list.size() == 1 && !why.isEmpty()) vireo::print(QStringLiteral("Genres did not load: ") + why);
  // A genre without a title cannot be offered.
  for (qsizetype i = list.size() - 1; i > 0; --i)
    if (!list[i].title) list.removeAt(i);
  setState([&] {
    genres = std::move(list);
    selectedGenre = std::clamp(selectedGenre, 0, static_cast<int>(genres.size()) - 1);
    dialogCursor = std::clamp(dialogCursor, 0, static_cast<int>(genres.size()) - 1);
  });
}

QCoro::Task<void> ClassicGridState::_getList() {
  // A newer reload makes every answer asked for before it stale.
  const int generation = ++listGeneration_;
  moreInFlight_ = false;
  posters.clear();
  page = 0;
  countRowsAndControllers(true);
  ++contentVersion_;
  ++listLoads_;
  setState();
  const qint64 genreId = genres.value(selectedGenre, skin::allGenres()).id.value_or(0);
  const QString order = orders.value(selectedOrder - 1);
  QPointer<ClassicGridState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await requestPage(genreId, order, 0);
  if (!self || !self->mounted()) co_return;
  ++answers_;
  if (generation != listGeneration_) co_return;
  QString why;
  std::optional<QList<Poster>> list = skin::decodePosterPage(response, &why);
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

QCoro::Task<void> ClassicGridState::_loadMore() {
  // One page at a time; the page asked for is the one after the last that came.
  if (moreInFlight_) co_return;
  moreInFlight_ = true;
  const int generation = listGeneration_;
  const qint64 genreId = genres.value(selectedGenre, skin::allGenres()).id.value_or(0);
  const QString order = orders.value(selectedOrder - 1);
  ++moreLoads_;
  QPointer<ClassicGridState> self(this);
  const std::optional<vireo::HttpResponse> response = co_await requestPage(genreId, order, page);
  if (!self || !self->mounted()) co_return;
  ++answers_;
  if (generation != listGeneration_) co_return;
  moreInFlight_ = false;
  QString why;
  std::optional<QList<Poster>> list = skin::decodePosterPage(response, &why);
  if (!list) {
    vireo::print(QStringLiteral("The next page did not load: ") + why);
    co_return;
  }
  posters.append(std::move(*list));
  ++page;
  countRowsAndControllers(false);
  setState();
}

void ClassicGridState::_showData() {
  setState([this] {
    loaded = true;
    errorVisible = false;
  });
}

void ClassicGridState::_showTryAgain() {
  setState([this] {
    errorVisible = true;
    loaded = false;
  });
}

void ClassicGridState::_tryAgain() {
  if (errorVisible && focusedRow == -1) _getList();
}

void ClassicGridState::_selectFilter() {
  if (focusedRow != -1 || focusedColumn < 1 || focusedColumn > orders.size()) return;
  setState([this] { selectedOrder = focusedColumn; });
  _getList();
}

void ClassicGridState::_showGenresDialog() {
  if (focusedRow != -1 || focusedColumn != 0) return;
  setState([this] { genreDialogVisible = true; });
  QPointer<ClassicGridState> self(this);
  vireo::Timer::singleShot(this, kPickerScrollDelayMs, [self] {
    if (self && self->mounted())
      self->dialogController->scrollTo(self->selectedGenre, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  });
}

void ClassicGridState::_selectedGenre() {
  setState([this] {
    selectedGenre = std::clamp(dialogCursor, 0, std::max(0, static_cast<int>(genres.size()) - 1));
    genreDialogVisible = false;
  });
  _getList();
}

void ClassicGridState::selectGenre(int index) {
  setState([&] { dialogCursor = index; });
  QPointer<ClassicGridState> self(this);
  vireo::Timer::singleShot(this, kPickLineMs, [self] {
    if (self && self->mounted() && self->genreDialogVisible) self->_selectedGenre();
  });
}

void ClassicGridState::closeGenreDialog() {
  setState([this] { genreDialogVisible = false; });
}

void ClassicGridState::_scrollToIndexXY(int column, int row) {
  if (vireo::ItemScrollController* c = rowControllers.value(row))
    c->scrollTo(column, kScrollMs, params().grid.rowScrollCurve, 0.04);
  gridController->scrollTo(row, kScrollMs, vireo::curves::easeInOutQuart, 0.0);
}

void ClassicGridState::_goToSearch() {
  if (!(focusedRow == -2 && focusedColumn == 0)) return;
  nav()->push(vireo::make<Search>(color_), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void ClassicGridState::_goToHome() {
  if (!(focusedRow == -2 && focusedColumn == 1)) return;
  nav()->pushReplacement(vireo::make<Home>(color_), vireo::Transition::ZeroLength);
}

void ClassicGridState::_goToOtherGrid() {
  if (kind_ == skin::GridKind::Movies && focusedRow == -2 && focusedColumn == 3)
    nav()->pushReplacement(vireo::make<Series>(color_), vireo::Transition::ZeroLength);
  else if (kind_ == skin::GridKind::Series && focusedRow == -2 && focusedColumn == 2)
    nav()->pushReplacement(vireo::make<Movies>(color_), vireo::Transition::ZeroLength);
}

void ClassicGridState::_goToSettings() {
  if (!(focusedRow == -2 && focusedColumn == params().grid.settingsColumn)) return;
  nav()->push(settingsRouteBuilder(), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void ClassicGridState::pushDetail(const Poster& poster) {
  // Every poster of a grid opens its grid's page, whatever its type.
  if (kind_ == skin::GridKind::Movies) nav()->push(vireo::make<Movie>(color_, poster), vireo::Transition::ZeroLength);
  else nav()->push(vireo::make<Serie>(color_, poster), vireo::Transition::ZeroLength);
}

void ClassicGridState::_goToDetail() {
  if (focusedRow < 0) return;
  const Poster* poster = focusedIndexPoster();
  if (!poster) return;
  pushDetail(*poster);
  focusNode->requestFocus();
}

bool ClassicGridState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator's: onWillPop answers it
  if (key.androidKeyCode == 0) return false;
  // A held Enter opens one page, not one per repeat.
  if (key.isActivate() && key.isRepeat) return true;
  const skin::GridKeyResult r = skin::gridKey(params(), kind_, *this, key.key);
  for (const QString& line : r.prints) vireo::print(line);
  if (r.scroll) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  if (r.loadMore) _loadMore();
  for (skin::GridAction a : r.actions) {
    switch (a) {
      case skin::GridAction::SelectFilter: _selectFilter(); break;
      case skin::GridAction::GoToSearch: _goToSearch(); break;
      case skin::GridAction::GoToHome: _goToHome(); break;
      case skin::GridAction::GoToOtherGrid: _goToOtherGrid(); break;
      case skin::GridAction::GoToSettings: _goToSettings(); break;
      case skin::GridAction::GoToProfile: _goToProfile(); break;
      case skin::GridAction::GoToDetail: _goToDetail(); break;
      case skin::GridAction::TryAgain: _tryAgain(); break;
      case skin::GridAction::SelectedGenre: _selectedGenre(); break;
      case skin::GridAction::ShowGenresDialog: _showGenresDialog(); break;
      case skin::GridAction::GoToExtra: break;  // the classic bar has no such pill
    }
    // An action may have replaced the grid.
    if (!mounted()) return true;
  }
  setState();
  if (genreDialogVisible)
    dialogController->scrollTo(dialogCursor, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  return true;
}

bool ClassicGridState::onWillPop() {
  // The launcher, whether the picker is open or not.
  nav()->pushReplacement(vireo::make<AndroidTVLauncher2>(), vireo::Transition::Default);
  return false;
}

void ClassicGridState::tapGenreButton() {
  setState([this] {
    focusedRow = -1;
    focusedColumn = 0;
  });
  QPointer<ClassicGridState> self(this);
  vireo::Timer::singleShot(this, kGenreTapMs, [self] {
    if (self && self->mounted()) self->_showGenresDialog();
  });
}

void ClassicGridState::tapChip(int chip) {
  setState([&] {
    focusedRow = -1;
    focusedColumn = chip;
  });
  QPointer<ClassicGridState> self(this);
  vireo::Timer::singleShot(this, kChipTapMs, [self] {
    if (self && self->mounted()) self->_selectFilter();
  });
}

void ClassicGridState::tapUpArrow() {
  setState([this] { focusedRow = -1; });
}

void ClassicGridState::tapTile(int row, int column) {
  const int index = row * params().grid.tilesPerRow + column;
  if (index < 0 || index >= posters.size()) return;
  setState([&] {
    focusedRow = row;
    focusedColumn = column;
    selectedIndex = index;
  });
  // The poster tapped opens, even if the list changes meanwhile.
  const Poster poster = posters.at(index);
  QPointer<ClassicGridState> self(this);
  vireo::Timer::singleShot(this, kTileTapMs, [self, poster] {
    if (self && self->mounted()) self->pushDetail(poster);
  });
}

void ClassicGridState::tapTryAgain() {
  setState([this] { focusedRow = -1; });
  QPointer<ClassicGridState> self(this);
  vireo::Timer::singleShot(this, kTryAgainTapMs, [self] {
    if (!self || !self->mounted()) return;
    self->_tryAgain();
    // Shown with the rebuild that ends the load.
    self->focusedRow = -2;
  });
}
