/*
 * Runs the classic movies and series grids, with kind_ deciding the wording, the marked tab and
 * the detail page. Focus is a row and column pair: row -2 is the top bar, row -1 the genre button
 * in column 0 and the sort chips in columns 1 to 6, or the retry button after an error, and rows
 * from 0 are posters. makeViews creates the widgets once and connects their taps; build copies the
 * present state into them after each change. Loading, key handling and most tap handling come from
 * the base class, while the page changes are made here. SortChips is a single painted widget that
 * works out its chips' places itself.
 */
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
#include "skin/genres_dialog.h"
#include "ui/home/classic_params.h"
#include "ui/home/home.h"
#include "launcher/newhome2.h"
#include "details/movie.h"
#include "ui/movie/movie_short_detail.h"
#include "ui/movie/movies.h"
#include "ui/movie/movies_widget.h"
#include "ui/search/search.h"
#include "details/serie.h"
#include "ui/serie/series.h"
#include "settings/settings.h"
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
  // True takes the glyph from the Font Awesome set, false from Material.
  bool brand;
};
// Chips are numbered from 1 to match their focus columns, so chip k is entry k - 1 here. The order
// of the entries is therefore part of the key handling and must not be changed alone.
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
  // Number 0 is used for "no chip", so it gets an empty text instead of an index of -1.
  if (chip < 1 || chip > 6) return {};
  return QString::fromUtf8(kind_ == skin::GridKind::Movies ? kChips[chip - 1].movies : kChips[chip - 1].series);
}

double SortChips::opacity() const { return opacity_->value(); }

// Painting, taps and sizeHint all take their places from here, so they cannot drift apart. A chip
// is its text plus 48 pixels: an 18 pixel icon, a gap of 6 and 12 of padding on both sides. With a
// text 60 wide, chip 1 spans 2 to 110 and chip 2 starts at 111; the divider is drawn in the pixel
// between them. An unknown number gives an empty rectangle.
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
  // The horizontal extent alone is used, so the widget's present height does not matter. The 2
  // pixels added match the margin at the left.
  const QRectF last = const_cast<SortChips*>(this)->chipRect(6);
  return QSize(static_cast<int>(last.right() + 2), kFilterRowHeight);
}

void SortChips::setValues(int selectedOrder, int focusedChip) {
  // The comparison must come before the assignments below, or a change would never be noticed.
  if (selectedOrder != selected_ || focusedChip != focused_) update();
  selected_ = selectedOrder;
  focused_ = focusedChip;
  // The whole strip is dimmed to 0.8 until one of its chips has the focus.
  const double target = focused_ > 0 ? 1.0 : 0.8;
  if (opacity_->target() != target) opacity_->animateTo(target, kFadeMs, vireo::curves::linear);
}

void SortChips::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Applies to the frame, the fills, the icons and the texts together, so the fade needs no
  // colours of its own.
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
    // A filled chip is inverted: black ink on a white ground.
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

// Accepting the press makes Qt send the matching release here instead of passing the press on to
// the parent.
void SortChips::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SortChips::mouseReleaseEvent(QMouseEvent* e) {
  for (int k = 1; k <= 6; ++k)
    if (chipRect(k).contains(e->position()) && e->button() == Qt::LeftButton && onTap_) onTap_(k);
  e->accept();
}

ClassicGridState::ClassicGridState(skin::GridKind kind, QColor color)
    : skin::GridStateBase(skin::GridStateOptions{QStringLiteral("classicGrid"), true, true, true, true}),
      kind_(kind),
      color_(color) {}

ClassicGridState::~ClassicGridState() = default;

const skin::SkinParams& ClassicGridState::gridParams() const { return params(); }

// The result points into posters, so it must not be kept past a change of that list. It is null
// when selectedIndex names no poster, as with an empty list.
const Poster* ClassicGridState::focusedIndexPoster() const {
  if (selectedIndex < 0 || selectedIndex >= posters.size()) return nullptr;
  return &posters.at(selectedIndex);
}

void ClassicGridState::makeViews() {
  // Qt stacks later siblings above earlier ones: the background comes first and the dialog last,
  // so that it covers the rest.
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("gridKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  background_ = new FocusBackground(color_, listener_);

  tryAgain_ = new skin::TryAgainPanel(listener_, skin::GridState::tryAgainTexts(kind_));
  tryAgain_->setFontUnit(params().panelFontUnit);
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  // Starts with an empty poster and stays hidden until build finds a selected one to show.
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
  // The row is at least as tall as a tile, so a smaller rowHeight in the parameters cannot cut
  // posters off.
  grid_->setRowExtent(std::max(params().grid.rowHeight, skin::PosterTile::kHeight));
  // The tile brings a margin of its own, so the left padding is reduced by it and the picture
  // itself starts at kLeading.
  grid_->setRowPadding(kLeading - skin::PosterTile::kMargin, kLeading);
  grid_->setBehavior(std::make_shared<const MyBehavior>());
  grid_->setController(gridScrollController);
  grid_->setDelegate([](QWidget* parent) -> QWidget* { return new MovieWidget(parent); },
                     [this](QWidget* w, const vireo::GridTile& t) {
                       // Without a poster for this index the tile is left untouched.
                       if (t.index < 0 || t.index >= posters.size()) return;
                       auto* tile = static_cast<MovieWidget*>(w);
                       tile->setPoster(posters.at(t.index));
                       tile->setFocused(t.focused, t.sameItem);
                     });
  grid_->setOnTap([this](const vireo::GridTile& t) { tapTile(t.row, t.column); });

  rise_ = new vireo::AnimatedValue(0.0, this);
  rise_->setOnChange([this](double) { layoutContent(); });

  // The last number is this grid's own tab in the bar: 2 for movies, 3 for series.
  bar_ = new NavigationWidget(focusedRow, focusedColumn, kind_ == skin::GridKind::Movies ? 2 : 3, color_, listener_);

  dialog_ = new GenresDialog([this] { closeGenreDialog(); }, dialogCursor, genres, genreListController,
                             [this](int i) { selectGenre(i); }, selectedGenre, false, listener_);
  layoutViews();
}

void ClassicGridState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void ClassicGridState::layoutViews() {
  // Before makeViews there is nothing to place; makeViews calls this method again when it is done.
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
  // As t goes from 0 to 1 the header moves up from 70 to 40 and the content grows by 30 pixels
  // from the bottom edge. At a height of 1080 the content is 560 high with its top at 520, then
  // 590 high with its top at 490. The height is capped at the window's.
  const double t = rise_->value();
  header_->setGeometry(0, static_cast<int>(70 + (40 - 70) * t), width(), MovieShortDetailMiniWidget::kHeight);
  const double h = std::min<double>(height(), height() / 2.0 + 20 + 30 * t);
  content_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  genreButton_->setGeometry(kSide, 0, genreButton_->sizeHint().width(), kFilterRowHeight);
  chips_->resize(chips_->sizeHint());
  // The chips end kSide from the right edge: 700 wide in a window of 1920, they start at 1175. In
  // a narrow window they stay clear of the genre button and run past the right edge instead.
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
  // An error hides the header even if a poster is still selected, since the retry panel shares its
  // space.
  header_->setVisible(shown && !errorVisible);
  if (shown) header_->setValues(color_, *shown);
  upArrow_->setShown(focusedRow >= 0);

  content_->setVisible(loaded);
  const double rise = focusedRow >= 0 ? 1.0 : 0.0;
  if (rise_->target() != rise) rise_->animateTo(rise, kPanelMs, vireo::curves::linear);
  // If selectedGenre is out of range, as before the genres are loaded, the "all genres" entry
  // supplies the title.
  genreButton_->setValues(genres.value(selectedGenre, skin::allGenres()).title.value_or(QString()),
                          focusedRow == -1 && focusedColumn == 0 && !errorVisible);
  // Column 0 of this row is the genre button, so it is passed on as 0, meaning that no chip has
  // the focus.
  chips_->setValues(selectedOrder, focusedRow == -1 && focusedColumn >= 1 && focusedColumn <= 6 ? focusedColumn : 0);
  // A genre title of another length changes the button's width, and the place of the chips depends
  // on it.
  if (genreButton_->width() != genreButton_->sizeHint().width()) layoutContent();

  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    // Emptying the grid makes the count set below a real change, even when 24 posters are replaced
    // by 24 others.
    grid_->setItemCount(0);
  }
  // The grid receives its own copy of the controller list, so it is handed over again on each
  // build, ahead of the item count.
  grid_->setRowControllers(
      std::vector<vireo::ItemScrollController*>(rowScrollControllers.begin(), rowScrollControllers.end()));
  grid_->setItemCount(static_cast<int>(posters.size()));
  grid_->setFocusedTile(focusedRow, focusedColumn);

  dialog_->setValues([this] { closeGenreDialog(); }, dialogCursor, genres, genreListController,
                     [this](int i) { selectGenre(i); }, selectedGenre, dialogVisible);
  dialog_->raise();
}

void ClassicGridState::_goToSearch() {
  // Each of these methods checks for its own tab and otherwise does nothing, so it can be called
  // without knowing where the focus is.
  if (!(focusedRow == -2 && focusedColumn == 0)) return;
  nav()->push(vireo::make<Search>(color_), vireo::Transition::ZeroLength);
  // This screen stays beneath the pushed page, so it asks for the key focus again. The methods
  // that replace the screen have no need to.
  focusNode->requestFocus();
}

void ClassicGridState::_goToHome() {
  if (!(focusedRow == -2 && focusedColumn == 1)) return;
  nav()->pushReplacement(vireo::make<Home>(color_), vireo::Transition::ZeroLength);
}

void ClassicGridState::_goToMovies() {
  // A movies grid ignores its own tab here, as a series grid does in _goToSeries, so a grid does
  // not replace itself with a copy.
  if (kind_ == skin::GridKind::Series && focusedRow == -2 && focusedColumn == 2)
    nav()->pushReplacement(vireo::make<Movies>(color_), vireo::Transition::ZeroLength);
}

void ClassicGridState::_goToSeries() {
  if (kind_ == skin::GridKind::Movies && focusedRow == -2 && focusedColumn == 3)
    nav()->pushReplacement(vireo::make<Series>(color_), vireo::Transition::ZeroLength);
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

void ClassicGridState::openFocusedPoster() {
  // selectedIndex does not say whether the focus is in the grid, so the row is checked first: on
  // the bar or the chips nothing opens.
  if (focusedRow < 0) return;
  const Poster* poster = focusedIndexPoster();
  if (!poster) return;
  pushDetail(*poster);
  focusNode->requestFocus();
}

bool ClassicGridState::onWillPop() {
  // The launcher, whether the picker is open or not.
  nav()->pushReplacement(vireo::make<AndroidTVLauncher2>(), vireo::Transition::Default);
  // The launcher replaces this screen above, so the navigator must not pop a page on top of that.
  return false;
}

void ClassicGridState::tapChip(int chip) {
  // _selectFilter is given no chip, so the focus has to be on the tapped one before it runs. The
  // delay lets the chip show as focused first.
  setState([&] {
    focusedRow = -1;
    focusedColumn = chip;
  });
  QPointer<ClassicGridState> self(this);
  vireo::Timer::singleShot(this, kChipTapMs, [self] {
    // The screen may have been left during the delay, so both its existence and its being mounted
    // are checked.
    if (self && self->mounted()) self->_selectFilter();
  });
}

