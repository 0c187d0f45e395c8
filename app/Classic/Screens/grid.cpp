/*
 * Gives the shared poster grid its classic parts: a backdrop, a compact summary of the focused
 * poster and a box of six sort chips. The base class holds the focus, the posters and the sort
 * order. makeSlots creates the three widgets and must run first, since layoutSlots and buildSlots
 * use them without a null check. layoutSlots places them, and buildSlots hands them the current
 * focus. A chip tap goes the other way: it moves the focus to the chip, then asks the base to
 * select the filter there.
 */
#include "Classic/Screens/grid.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <vireo/curves.h>
#include <vireo/grid_list.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/timers.h>

#include "skin/nav_bar.h"
#include "skin/style.h"
#include "skin/up_arrow.h"
#include "details/movie.h"
#include "Classic/Screens/movie_short_detail.h"
#include "details/serie.h"
#include "settings/settings.h"
#include "Classic/Screens/focus_background.h"

namespace {
constexpr int kFilterRowHeight = 50;
constexpr int kSide = 45;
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
}  // namespace

// The box rests at 0.8 opacity, and each step of the fade asks for a repaint because paintEvent
// reads the animated value.
SortChips::SortChips(skin::GridKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), opacity_(new vireo::AnimatedValue(0.8, this)) {
  setObjectName(QStringLiteral("sortChips"));
  setCursor(Qt::PointingHandCursor);
  opacity_->setOnChange([this](double) { update(); });
}

// Chips are numbered from 1, so chip 1 reads kChips[0]; a number outside 1 to 6 gives an empty
// string.
QString SortChips::chipText(int chip) const {
  if (chip < 1 || chip > 6) return {};
  return QString::fromUtf8(kind_ == skin::GridKind::Movies ? kChips[chip - 1].movies : kChips[chip - 1].series);
}

double SortChips::opacity() const { return opacity_->value(); }

// Walks the chips from the left, as each width depends on its own text. A text 40 wide gives 40 +
// 18 + 6 + 24 = 88, so chip 1 covers x 2 to 90 and chip 2 starts at 91. Painting, hit testing and
// sizeHint share this, so they agree. An unknown chip gets an empty rectangle.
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

// The update comes before the new values are stored, which works because Qt paints later, from the
// event loop. The fade starts only when the target differs, so repeated calls with the same focus
// don't restart a running one.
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
      // Half a pixel left of the chip is the middle of the one-pixel gap that chipRect leaves
      // between neighbours.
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

// Accepting the press keeps it from the parent and makes Qt deliver the matching release here,
// where the tap is decided.
void SortChips::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SortChips::mouseReleaseEvent(QMouseEvent* e) {
  // The gap between chips keeps their rectangles apart, so one release hits at most one chip, and
  // a release in the gap hits none.
  for (int k = 1; k <= 6; ++k)
    if (chipRect(k).contains(e->position()) && e->button() == Qt::LeftButton && onTap_) onTap_(k);
  e->accept();
}

ClassicGridState::ClassicGridState()
    : skin::GridState(skin::GridStateOptions{QStringLiteral("classicGrid"), true, true, true, true}) {}

ClassicGridState::~ClassicGridState() = default;

// The pointer leads into `posters`, so use it before that list changes. It is null when the
// selection lies outside the list.
const Poster* ClassicGridState::focusedIndexPoster() const {
  if (selectedIndex < 0 || selectedIndex >= posters.size()) return nullptr;
  return &posters.at(selectedIndex);
}

void ClassicGridState::makeSlots(QWidget* layer) {
  background_ = new FocusBackground(color(), layer);
  background_->lower();
  // The backdrop and its shades run down behind the rows: the grid draws no fill of its own.
  grid()->setBackground(QColor());
  header_ = new MovieShortDetailMiniWidget(color(), Poster{}, layer);
  header_->hide();
  header_->stackUnder(upArrow());
  chips_ = new SortChips(kind(), contentPanel());
  chips_->setOnTap([this](int chip) { tapChip(chip); });
  // The bar's band runs over the summary and the panels.
  bar()->raise();
}

void ClassicGridState::layoutSlots(double rise) {
  background_->setGeometry(rect());
  // The summary's top slides from 70 at rise 0 to 40 at rise 1; halfway, it is at 55.
  header_->setGeometry(0, static_cast<int>(70 + (40 - 70) * rise), width(), MovieShortDetailMiniWidget::kHeight);
  chips_->resize(chips_->sizeHint());
  // Right-aligned with a margin of 45, but kept 10 clear of the genre button when the screen is
  // narrow. The resize must come first because the position uses the chips' width.
  chips_->move(std::max(genreButton()->geometry().right() + 10, width() - kSide - chips_->width()), 0);
}

void ClassicGridState::buildSlots() {
  const Poster* shown = focusedIndexPoster();
  // No focused poster means an empty source, hence black; a poster with a missing or empty cover
  // gets the placeholder instead.
  background_->setPicture(!shown ? QString()
                          : shown->cover && !shown->cover->isEmpty() ? *shown->cover
                                                                     : FocusBackground::placeholderAsset());
  header_->setVisible(shown && !errorVisible);
  if (shown) header_->setValues(color(), *shown);
  // Row -1 is the filter row, and its columns 1 to 6 are the chips. Any other position passes 0,
  // for no focused chip.
  chips_->setValues(selectedOrder, focusedRow == -1 && focusedColumn >= 1 && focusedColumn <= 6 ? focusedColumn : 0);
}

void ClassicGridState::_goToSettings() {
  if (!(focusedRow == -2 && focusedColumn == params().grid.settingsColumn)) return;
  nav()->push(settingsRouteBuilder(), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void ClassicGridState::pushDetail(const Poster& poster) {
  // Every poster of a grid opens its grid's page, whatever its type.
  if (kind() == skin::GridKind::Movies) nav()->push(vireo::make<Movie>(color(), poster), vireo::Transition::ZeroLength);
  else nav()->push(vireo::make<Serie>(color(), poster), vireo::Transition::ZeroLength);
}

void ClassicGridState::openFocusedPoster() {
  // Negative rows are the controls above the posters. selectedIndex may still name a poster then,
  // so the row is checked first.
  if (focusedRow < 0) return;
  const Poster* poster = focusedIndexPoster();
  if (!poster) return;
  pushDetail(*poster);
  focusNode->requestFocus();
}

// Replaces the grid with the launcher. If the launcher factory returns null nothing is pushed, and
// the answer is false all the same.
bool ClassicGridState::onWillPop() {
  // The launcher, whether the picker is open or not.
  if (skin::ScreenPtr launcher = params().routes.launcherScreen())
    nav()->pushReplacement(std::move(launcher), vireo::Transition::Default);
  return false;
}

void ClassicGridState::tapChip(int chip) {
  setState([&] {
    focusedRow = -1;
    focusedColumn = chip;
  });
  // The delayed call passes no chip: the choice travels through the focus set above.
  vireo::Timer::singleShot(this, kChipTapMs, [this] { _selectFilter(); });
}

