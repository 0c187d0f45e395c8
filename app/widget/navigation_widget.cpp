/*
 * Paints the classic bar and turns taps on its tabs into navigation. The owning screen passes its
 * focus pair to setFocusPair, which looks the logo up again, slides the bar through shift_ and
 * repaints. Painting and hit testing share tabRect, so a tap is tested against the pill as drawn.
 * A press and release on one tab leads to tapTab, which sets the highlight locally and starts the
 * timer that calls open.
 */
#include "widget/navigation_widget.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>
#include <vireo/preferences.h>
#include <vireo/timers.h>

#include "skin/style.h"
#include "ui/home/home.h"
#include "ui/movie/movies.h"
#include "ui/search/search.h"
#include "ui/serie/series.h"

namespace {
constexpr int kGap = 50;
constexpr int kPillHeight = 40;
constexpr int kPillPad = 16;
constexpr int kTabSpacing = 6;
constexpr int kSearchIcon = 20;

struct Tab {
  const char* text;
  qreal px;
};
// The position in this table is the tab number used throughout: it is also the focus column, the
// page number compared with page_ and the case in open().
constexpr Tab kTabTexts[NavigationWidget::kTabs] = {{"Search", 15}, {"Home", 14}, {"Movie", 15}, {"Shows", 15}};

QFont tabFont(int tab) { return skin::textFont(kTabTexts[tab].px, QFont::Medium); }
}  // namespace

NavigationWidget::NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent)
    : QWidget(parent),
      focusedRow_(focusedRow),
      focusedColumn_(focusedColumn),
      page_(page),
      color_(color),
      shift_(focusedRow < 0 ? 0.0 : kHiddenShift, this),
      logo_(new vireo::NetworkImage(this)) {
  setObjectName(QStringLiteral("navigationWidget"));
  logo_->setObjectName(QStringLiteral("barLogo"));
  logo_->setFit(vireo::ImageFit::Contain);
  // A shift of 100 puts the bar's top at y = -100, beyond the 90 pixels of barHeight(); x stays as
  // the parent set it.
  shift_.setOnChange([this](double v) { move(x(), -static_cast<int>(v)); });
  readLogo();
}

void NavigationWidget::readLogo() {
  const QString value = vireo::Preferences::instance().getString(QStringLiteral("api_logo")).value_or(logoAsset());
  // This runs at every rebuild, so an unchanged value must not load the picture again. An empty
  // value never counts as already loaded.
  if (value == logoValue_ && !logoValue_.isEmpty()) return;
  logoValue_ = value;
  // A stored value that does not start with "http" is not used as a path; the bundled logo is
  // shown instead.
  logoNetwork_ = value.startsWith(QStringLiteral("http"));
  if (logoNetwork_) logo_->setSource(value);
  else logo_->setAsset(logoAsset());
  // The logo's width depends on logoNetwork_, so it is placed again here; the null event makes
  // resizeEvent skip the base class.
  resizeEvent(nullptr);
}

void NavigationWidget::setFocusPair(int focusedRow, int focusedColumn) {
  readLogo();
  const bool changed = focusedRow != focusedRow_ || focusedColumn != focusedColumn_;
  focusedRow_ = focusedRow;
  focusedColumn_ = focusedColumn;
  const double target = focusedRow_ < 0 ? 0.0 : kHiddenShift;
  // Compared with the target and not the current value, so that a rebuild in the middle of a slide
  // does not restart the animation.
  if (shift_.target() != target) shift_.animateTo(target, kSlideMs, vireo::curves::linear);
  if (changed) update();
}

QString NavigationWidget::tabText(int tab) const {
  return tab >= 0 && tab < kTabs ? QString::fromUtf8(kTabTexts[tab].text) : QString();
}

qreal NavigationWidget::tabWidth(int tab) const {
  const qreal text = QFontMetricsF(tabFont(tab)).horizontalAdvance(tabText(tab));
  // Search also holds its icon and a gap of 6, so it is its text plus 58 wide, the other tabs
  // their text plus 32. paintEvent moves the Search text by the same 26.
  return text + 2 * kPillPad + (tab == 0 ? kSearchIcon + 6 : 0);
}

QRectF NavigationWidget::tabRect(int tab) const {
  // The first tab starts at 50 + 170 + 50 = 270. The wider kLogoBox is used even for the narrower
  // network logo, so the tabs stay put when the logo changes.
  qreal x = kSide + kLogoBox + kGap;
  for (int i = 0; i < tab; ++i) x += tabWidth(i) + kTabSpacing;
  return QRectF(x, kTop + (kRowHeight - kPillHeight) / 2.0, tabWidth(tab), kPillHeight);
}

bool NavigationWidget::tabFocused(int tab) const {
  return tab >= 0 && tab < kTabs && focusedRow_ == -2 && focusedColumn_ == tab;
}

QColor NavigationWidget::tabBackground(int tab) const {
  const bool focused = tabFocused(tab);
  // The open page's tab keeps a filled pill without focus, which is why its text is black in both
  // cases.
  if (tab == page_) return focused ? QColor(Qt::white) : skin::white(70);
  return focused ? skin::white(24) : QColor(Qt::transparent);
}

QColor NavigationWidget::tabForeground(int tab) const {
  if (tab == page_) return Qt::black;
  return tabFocused(tab) ? QColor(Qt::white) : skin::white(60);
}

void NavigationWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0.0, skin::black(87));
  g.setColorAt(0.5, skin::black(54));
  g.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.fillRect(rect(), g);
  for (int tab = 0; tab < kTabs; ++tab) {
    const QRectF r = tabRect(tab);
    p.setPen(Qt::NoPen);
    p.setBrush(tabBackground(tab));
    // The radius is half of kPillHeight, which makes the ends of the pill half circles.
    p.drawRoundedRect(r, 20, 20);
    const QColor ink = tabForeground(tab);
    QRectF text = r.adjusted(kPillPad, 0, -kPillPad, 0);
    if (tab == 0) {
      vireo::paintIcon(p, QRectF(text.left(), r.center().y() - kSearchIcon / 2.0, kSearchIcon, kSearchIcon),
                       vireo::icons::search, ink);
      text.setLeft(text.left() + kSearchIcon + 6);
    }
    p.setFont(tabFont(tab));
    p.setPen(ink);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, tabText(tab));
  }
}

void NavigationWidget::resizeEvent(QResizeEvent* e) {
  if (e) QWidget::resizeEvent(e);
  const int w = logoNetwork_ ? kLogoWidth : kLogoBox;
  logo_->setGeometry(kSide, kTop, w, kRowHeight);
}

void NavigationWidget::mousePressEvent(QMouseEvent* e) {
  pressedTab_ = -1;
  for (int tab = 0; tab < kTabs; ++tab)
    if (tabRect(tab).contains(e->position())) pressedTab_ = tab;
  // A press beside the tabs is ignored so that Qt passes it on to the parent.
  if (pressedTab_ >= 0) e->accept();
  else e->ignore();
}

void NavigationWidget::mouseReleaseEvent(QMouseEvent* e) {
  const int tab = pressedTab_;
  pressedTab_ = -1;
  // It counts as a tap only when the left button is released over the tab that was pressed;
  // sliding off cancels it.
  if (tab >= 0 && e->button() == Qt::LeftButton && tabRect(tab).contains(e->position())) tapTab(tab);
}

void NavigationWidget::tapTab(int tab) {
  if (tab < 0 || tab >= kTabs) return;
  // The bar's own highlight: it lasts until the screen hands in its focus again.
  focusedRow_ = -2;
  focusedColumn_ = tab;
  update();
  QPointer<NavigationWidget> self(this);
  vireo::Timer::singleShot(this, kTapMs, [self, tab] {
    if (self) self->open(tab);
  });
}

void NavigationWidget::open(int tab) {
  vireo::State* state = skin::stateOf(this);
  // The tap is 200 ms old by now, so it is dropped if the screen has been unmounted or covered
  // meanwhile.
  if (state && !state->mounted()) return;
  if (!skin::stillOnTop(state)) return;
  vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
  if (!nav) return;
  switch (tab) {
    // Search is pushed on top of the present page, while the other tabs replace it, so switching
    // between them does not pile up screens. The tab of the page already open does nothing.
    case 0: nav->push(vireo::make<Search>(color_), vireo::Transition::ZeroLength); break;
    case 1:
      if (page_ != 1) nav->pushReplacement(vireo::make<Home>(color_), vireo::Transition::ZeroLength);
      break;
    case 2:
      if (page_ != 2) nav->pushReplacement(vireo::make<Movies>(color_), vireo::Transition::ZeroLength);
      break;
    case 3:
      if (page_ != 3) nav->pushReplacement(vireo::make<Series>(color_), vireo::Transition::ZeroLength);
      break;
    default: break;
  }
}
