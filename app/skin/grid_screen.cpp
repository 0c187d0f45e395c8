/*
 * Shows the movies or series grid and turns the bar, poster and back actions into navigation.
 * makeViews builds the views once, all under one Focus that passes its keys to handleKey. After
 * that, build copies the state fields into those views at each rebuild, while layoutViews and
 * layoutContent only place them, so the panel can slide without a rebuild. The views keep no state
 * of their own about focus or lists: taps go back to the shared state, which then rebuilds. The
 * genre button paints itself and tests its own taps.
 */
#include "skin/grid_screen.h"

#include <QFontMetricsF>
#include <cmath>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include <vireo/grid_list.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/nav_bar.h"
#include "skin/poster_tile.h"
#include "skin/style.h"
#include "skin/up_arrow.h"
#include "skin/genre_picker.h"

namespace skin {

namespace {
constexpr int kFilterRowHeight = 50;
// The left edge of the rows; makeViews takes the tile's own margin off it.
constexpr int kLeading = 40;
constexpr char32_t kArrowDropDown = 0xe5c5;
}  // namespace

GenreButton::GenreButton(QWidget* parent, qreal textPx) : QWidget(parent), textPx_(textPx) {
  setObjectName(QStringLiteral("genreButton"));
  setCursor(Qt::PointingHandCursor);
}

// Called at each rebuild, so unchanged values return at once. Only a new title changes the width;
// a focus change just repaints.
void GenreButton::setValues(const QString& title, bool focused) {
  if (title == title_ && focused == focused_) return;
  const bool resized = title != title_;
  title_ = title;
  focused_ = focused;
  if (resized) resize(sizeHint());
  update();
}

QSize GenreButton::sizeHint() const {
  const qreal w = QFontMetricsF(labelFont()).horizontalAdvance(title_);
  // Left inset, title, gap, arrow and right inset. A 60 px title gives 125: the title covers 15 to
  // 75 and the arrow 84 to 114. Rounding up keeps a fractional title width from being cut.
  return QSize(static_cast<int>(std::ceil(15 + w + 8 + 30 + 12)), kFilterRowHeight);
}

// Ends one pixel before arrowRect begins, so a long title cannot run under the arrow.
QRectF GenreButton::titleArea() const { return box().adjusted(14, 0, -41, 0); }

QRectF GenreButton::titleRect() const {
  const QFontMetricsF fm(labelFont());
  const QRectF r = titleArea();
  const qreal h = fm.height();
  // The smaller of text and area, so that a button narrower than its hint does not count taps on
  // the arrow as taps on the title.
  return QRectF(r.left(), r.center().y() - h / 2, std::min(fm.horizontalAdvance(title_), r.width()), h);
}

QRectF GenreButton::arrowRect() const {
  const QRectF r = box();
  return QRectF(r.right() - 40, r.center().y() - 15, 30, 30);
}

void GenreButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The box lies one pixel inside the widget, which leaves room for the outer half of the 2 px
  // border stroke.
  const QRectF r = box();
  const QColor ink = focused_ ? QColor(Qt::black) : white(70);
  p.setPen(QPen(white(70), 2));
  p.setBrush(focused_ ? QColor(Qt::white) : QColor(Qt::transparent));
  p.drawRoundedRect(r, 5, 5);
  p.setFont(labelFont());
  // Replaces the border's pen, or the title would be drawn in the border colour even on the white
  // focused fill.
  p.setPen(ink);
  p.drawText(titleArea(), Qt::AlignLeft | Qt::AlignVCenter, title_);
  vireo::paintIcon(p, arrowRect(), kArrowDropDown, ink);
}

// A plain QWidget ignores a press, which would then go to its parent; accepting it makes the
// matching release come here.
void GenreButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void GenreButton::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  // With content-only taps and a 60 px title, a release at x = 80 falls between title and arrow
  // and does nothing. A release outside the widget is no tap either.
  const bool onContent = titleRect().contains(at) || arrowRect().contains(at);
  if (e->button() == Qt::LeftButton && rect().contains(at.toPoint()) && (onContent || !contentOnly_) && onTap_)
    onTap_();
  e->accept();
}

vireo::State* GridScreen::createState() const { return new GridState(); }

GridState::GridState(GridStateOptions options) : GridStateBase(std::move(options)) {}

GridState::~GridState() = default;

TryAgainTexts GridState::tryAgainTexts(GridKind kind) {
  TryAgainTexts t;
  // Only the series grid has its own wording; the other kinds keep the defaults of TryAgainTexts.
  if (kind == GridKind::Series) {
    t.hint = QStringLiteral("Please check your internet connexion and try again  !");
    t.button = QStringLiteral("Try Again");
  }
  return t;
}

// Runs once, from initState. Siblings made later lie over earlier ones, so the order of creation
// here is also the stacking order.
void GridState::makeViews() {
  const SkinParams& p = params();
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("gridKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  const int page = p.bar.columnOf(ownTarget(kind()));
  // A skin's own bar factory wins over the shared NavBar; both are told which column is this
  // page's pill.
  bar_ = p.views.bar ? p.views.bar(listener_, page, color()) : new NavBar(p, focusedRow, focusedColumn, page, color(), listener_);

  tryAgain_ = new TryAgainPanel(listener_, tryAgainTexts(kind()));
  tryAgain_->setFontUnit(p.panelFontUnit);
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  // Stays hidden until build sees errorVisible; the content panel below likewise waits for loaded.
  tryAgain_->hide();

  upArrow_ = new UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };

  content_ = new QWidget(listener_);
  content_->setObjectName(QStringLiteral("gridPanel"));
  content_->hide();
  genreButton_ = new GenreButton(content_);
  genreButton_->setOnTap([this] { tapGenreButton(); });
  genreButton_->setTapsOnContentOnly(p.grid.moviesGenreTapsOnContentOnly && kind() == GridKind::Movies);
  grid_ = new vireo::GridList(p.grid.tilesPerRow, content_);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setTileExtent(PosterTile::kWidth);
  // A row lower than the tile would cut the card, and its focus ring, off at the bottom.
  grid_->setRowExtent(std::max(p.grid.rowHeight, PosterTile::kHeight));
  grid_->setRowPadding(kLeading - PosterTile::kMargin, kLeading);
  // The page's own black (the navigator's, behind every skin's grid; the classic grid,
  // with its backdrop behind the rows, clears it): a scroll then moves what is drawn and
  // repaints only the rows it brings in.
  grid_->setBackground(Qt::black);
  if (p.views.scrollBehavior) grid_->setBehavior(p.views.scrollBehavior());
  grid_->setController(gridScrollController);
  grid_->setDelegate(
      [this](QWidget* parent) -> QWidget* { return params().views.makePosterTile(parent); },
      [this](QWidget* w, const vireo::GridTile& t) {
        // A reload empties posters before the next build gives the grid its new count, so an index
        // may briefly point past the list.
        if (t.index < 0 || t.index >= posters.size()) return;
        // Holds only while every skin's makePosterTile returns a PosterTile.
        auto* tile = static_cast<PosterTile*>(w);
        tile->setPoster(posters.at(t.index));
        tile->setFocused(t.focused, t.sameItem);
      });
  grid_->setOnTap([this](const vireo::GridTile& t) { tapTile(t.row, t.column); });

  // Must exist before layoutViews is called below, because layoutContent reads its value
  // unchecked. Each step of the animation only lays the content out again.
  panelRise_ = new vireo::AnimatedValue(0.0, this);
  panelRise_->setOnChange([this](double) { layoutContent(); });

  // A skin may have no picker, hence the checks on dialog_ wherever it is used.
  dialog_ = params().views.makeGenrePicker(listener_);
  if (dialog_)
    dialog_->setValues([this] { closeGenreDialog(); }, dialogCursor, genres, genreListController,
                       [this](int i) { selectGenre(i); }, selectedGenre, false);
  makeSlots(listener_);
  // The slots were just made above everything else, so the picker is lifted back over them.
  if (dialog_) dialog_->pickerWidget()->raise();
  layoutViews();
}

void GridState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void GridState::layoutViews() {
  // A resize can arrive before makeViews has run.
  if (!listener_) return;
  listener_->setGeometry(rect());
  bar_->resize(width(), bar_->barHeight() + 40);
  tryAgain_->setGeometry(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  layoutContent();
}

void GridState::layoutContent() {
  if (!content_) return;
  // Half the page and a band more, and more again while the bar is away.
  const GridParams& g = params().grid;
  const double rise = panelRise_->value();
  // Never taller than the page. With a height of 1080, panelAboveHalf 40 and panelRise 100, the
  // panel is 580 high with the focus above the posters and 680 once it is on them.
  const double h = std::min<double>(height(), height() / 2.0 + g.panelAboveHalf + g.panelRise * rise);
  content_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  genreButton_->setGeometry(g.filterLeft, 0, genreButton_->sizeHint().width(), kFilterRowHeight);
  grid_->setGeometry(0, kFilterRowHeight + 10, width(), std::max(0, content_->height() - kFilterRowHeight - 10));
  layoutSlots(rise);
}

void GridState::build() {
  if (!listener_) return;
  bar_->setFocusPair(focusedRow, focusedColumn);
  tryAgain_->setVisible(errorVisible);
  // Row -1 means this button only while the error shows; otherwise it is the filter row.
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == -1);
  // The movies grid has its up arrow only over posters, unless the skin says always; the
  // series grid always.
  upArrow_->setVisible(kind() == GridKind::Series || !params().grid.moviesUpArrowOverPostersOnly ||
                       (!posters.isEmpty() && !errorVisible));
  upArrow_->setShown(focusedRow >= 0);

  content_->setVisible(loaded);
  const double rise = focusedRow >= 0 ? 1.0 : 0.0;
  // Comparing with the target, not the present value, keeps a rebuild in mid-slide from starting
  // the animation again.
  if (panelRise_->target() != rise) panelRise_->animateTo(rise, kPanelMs, vireo::curves::linear);
  // An index outside the list falls back to "All genres", and a genre without a title shows an
  // empty label.
  genreButton_->setValues(genres.value(selectedGenre, allGenres()).title.value_or(QString()),
                          focusedRow == -1 && focusedColumn == 0 && !errorVisible);
  if (genreButton_->width() != genreButton_->sizeHint().width()) layoutContent();

  // A reload raises contentVersion_, and the count then passes through zero so the new list is not
  // taken for the old one grown longer. _loadMore leaves the version alone, so an added page only
  // raises the count.
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    grid_->setItemCount(0);
  }
  // Handed over at each build, since a reload deletes the old controllers and makes new ones.
  grid_->setRowControllers(
      std::vector<vireo::ItemScrollController*>(rowScrollControllers.begin(), rowScrollControllers.end()));
  grid_->setItemCount(static_cast<int>(posters.size()));
  grid_->setFocusedTile(focusedRow, focusedColumn);

  if (dialog_)
    dialog_->setValues([this] { closeGenreDialog(); }, dialogCursor, genres, genreListController,
                       [this](int i) { selectGenre(i); }, selectedGenre, dialogVisible);
  buildSlots();
}

// Like the other bar actions, checks the focus itself, because Enter may run several actions in
// turn. Search is pushed over the grid, which stays beneath it; the other bar targets here replace
// the grid.
void GridState::_goToSearch() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.searchColumn)) return;
  nav()->push(params().routes.forBar(BarTarget::Search, color()), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void GridState::_goToHome() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(BarTarget::Home))) return;
  nav()->pushReplacement(params().routes.forBar(BarTarget::Home, color()), vireo::Transition::ZeroLength);
}

void GridState::_goToMovies() { replaceWithGrid(BarTarget::Movies); }
void GridState::_goToSeries() { replaceWithGrid(BarTarget::Series); }

void GridState::replaceWithGrid(BarTarget grid) {
  // The grid's own pill opens nothing.
  if (grid == ownTarget(kind())) return;
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(grid))) return;
  nav()->pushReplacement(params().routes.forBar(grid, color()), vireo::Transition::ZeroLength);
}

void GridState::_goToExtra() {
  if (!(focusedRow == -2 && focusedColumn == params().bar.columnOf(BarTarget::Extra))) return;
  // A skin without an extra page returns no screen, and the grid then stays.
  if (ScreenPtr next = params().routes.forBar(BarTarget::Extra, color()))
    nav()->pushReplacement(std::move(next), vireo::Transition::ZeroLength);
}

// A skin that has not set the route for this kind gives a null screen, and nothing opens.
void GridState::pushDetail(const Poster& poster) {
  const SkinRoutes& routes = params().routes;
  // Every poster of a grid opens its grid's detail, whatever its type.
  ScreenPtr screen = kind() == GridKind::Movies ? (routes.movieDetail ? routes.movieDetail(poster) : nullptr)
                                                : (routes.seriesDetail ? routes.seriesDetail(color(), poster) : nullptr);
  if (screen) nav()->push(std::move(screen), vireo::Transition::ZeroLength);
}

void GridState::openFocusedPoster() {
  const std::optional<int> index = focusedPoster(params().grid.tilesPerRow);
  // No poster lies at the focus, for example when it is on the bar or the filter row.
  if (!index) return;
  pushDetail(posters.at(*index));
  focusNode->requestFocus();
}

// Back closes an open picker first; otherwise it replaces the grid with Home. It returns false
// both times because the work is already done here and nothing is left for the navigator to pop.
bool GridState::onWillPop() {
  if (dialogVisible) {
    closeGenreDialog();
    return false;
  }
  nav()->pushReplacement(params().routes.forBar(BarTarget::Home, Qt::black), vireo::Transition::Default);
  return false;
}

}  // namespace skin
