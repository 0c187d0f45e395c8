/*
 * Draws a slide's picture with a clickable box over its lower left corner; a click there opens the
 * slide through the page's timed opening. The page owns the slide and the fade, and the box reads
 * both back from it whenever it measures or paints. A new slide or a new page size runs the same
 * placement step, which asks the box for its preferred size and cuts the width to the picture.
 * Measuring and drawing share the paddings and fonts below, so a change to one must be matched in
 * the other.
 */
#include "skin/slide_watch_button.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include <vireo/paint.h>

#include "skin/slide_carousel.h"
#include "skin/style.h"

namespace skin {

namespace {
constexpr qreal kPadX = 16;
constexpr qreal kPadY = 8;
constexpr qreal kIcon = 20;
constexpr qreal kGap = 5;
QString watchText() { return QStringLiteral("Watch"); }
QFont watchFont() { return textFont(16, QFont::Bold); }
qint64 gLooks = 0;
}  // namespace

qint64 SlideWatchButton::looksDrawn() { return gLooks; }

SlideWatchButton::SlideWatchButton(SlidePage* page, bool withTitle, std::function<void()> onTap)
    : QWidget(page), page_(page), withTitle_(withTitle), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("watchButton"));
  setCursor(Qt::PointingHandCursor);
}

QString SlideWatchButton::title() const { return withTitle_ ? page_->slide().title.value_or(QString()) : QString(); }

QFont SlideWatchButton::titleFont() const {
  // The size follows the window and not the page, so it holds while a turn resizes the page: a 720
  // px high window gives 20.16, which textFont rounds to 20 px.
  const QWidget* w = page_->window();
  return textFont(std::max<qreal>(1, 0.028 * (w ? w->height() : 720)), QFont::Bold);
}

QSize SlideWatchButton::sizeHint() const {
  // Asked at every step of a turn (the page is resized): measured once per title and size.
  const QWidget* top = page_->window();
  // The window's height stands in for the title's font size; without a title the key stays empty,
  // so one measurement serves for good.
  const QString key = withTitle_ ? title() + QLatin1Char('\n') + QString::number(top ? top->height() : 720) : QString();
  if (!hint_.isEmpty() && key == hintKey_) return hint_;
  hintKey_ = key;
  const QFontMetricsF watch(watchFont());
  qreal w = 2 * kPadX + kIcon + kGap + watch.horizontalAdvance(watchText()) + 1;
  // The cast drops the fraction, which the 1 px added above makes up for: 108.6 becomes 108 where
  // 107.6 is needed.
  if (!withTitle_) return hint_ = QSize(static_cast<int>(w), 40);
  const QFontMetricsF t(titleFont());
  if (!title().isEmpty()) w += t.horizontalAdvance(title()) + kGap;
  const qreal h = 2 * kPadY + std::max({t.height(), watch.height(), kIcon});
  return hint_ = QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void SlideWatchButton::paintEvent(QPaintEvent*) {
  if (page_->opacity() <= 0.0 || size().isEmpty()) return;
  // A turn moves the box at every step, and pages are bound to other slides as it turns:
  // the look is drawn once per title and size, kept across pages, and the steps copy it.
  const QPixmap look = vireo::sharedLayer(QStringLiteral("watch box\n") + title(), size(), devicePixelRatioF(),
                                          [this](QPainter& lp) {
                                            ++gLooks;
                                            drawLook(lp);
                                          });
  QPainter p(this);
  // The look is kept at full strength and faded only as it is copied, so a fade needs no new
  // drawing.
  p.setOpacity(page_->opacity());
  p.drawPixmap(0, 0, look);
}

void SlideWatchButton::drawLook(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::black);
  // Inset by half the 1.5 px pen, so the whole rim falls inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
  // The icon and "Watch" keep their room at the right; the title takes what is left.
  const qreal tail = kIcon + kGap + QFontMetricsF(watchFont()).horizontalAdvance(watchText()) + 1;
  qreal x = kPadX;
  const QString t = title();
  if (!t.isEmpty()) {
    // The reverse of sizeHint's sum: with "Watch" 50 px wide the tail is 76, and a 300 px box
    // leaves 300 - 32 - 76 - 5 = 187 for the title.
    const qreal room = std::max<qreal>(0, width() - 2 * kPadX - tail - kGap);
    const QFont f = titleFont();
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, 0, room, height()), Qt::AlignCenter, QFontMetricsF(f).elidedText(t, Qt::ElideRight, room));
    x += room + kGap;
  }
  vireo::paintIcon(p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), vireo::icons::playArrow, Qt::white);
  p.setFont(watchFont());
  p.setPen(Qt::white);
  p.drawText(QRectF(x + kIcon + kGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, watchText());
}

// An ignored press would pass on to the page, and the release would then not come here.
void SlideWatchButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SlideWatchButton::mouseReleaseEvent(QMouseEvent* e) {
  // Letting go outside the box cancels the tap.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  e->accept();
}

WatchSlidePage::WatchSlidePage(const SkinParams& params, const Look& look, QWidget* parent)
    : SlidePage(params, parent),
      look_(look),
      picture_(this, {QColor(66, 66, 66), true, 8, black(look.shadeAlpha), black(0)}),
      watch_(new SlideWatchButton(this, look.withTitle, [this] { tapWatch(); })) {}

void WatchSlidePage::setSlide(const Slide& slide) {
  // The base takes the slide first, because placeButton measures the title through slide().
  SlidePage::setSlide(slide);
  picture_.setSource(slide.image.value_or(QString()));
  placeButton();  // the title, and so the box's width, changed
}

QRectF WatchSlidePage::frameRect() const {
  return QRectF(rect()).adjusted(look_.sideInset, look_.topInset, -look_.sideInset, -look_.topInset);
}

void WatchSlidePage::resizeEvent(QResizeEvent* e) {
  SlidePage::resizeEvent(e);
  placeButton();
}

void WatchSlidePage::placeButton() {
  // A long title is cut to fit the picture.
  const QRectF f = frameRect();
  const QSize s = watch_->sizeHint();
  // Leaves 16 px on both sides: a 300 px frame allows 268. A frame under 32 px gives width 0, and
  // the button then paints nothing.
  const int w = std::max(0, std::min(s.width(), static_cast<int>(f.width() - 32)));
  watch_->setGeometry(static_cast<int>(f.left() + 16), static_cast<int>(f.bottom() - 16 - s.height()), w, s.height());
  // Another title may give the same geometry, which by itself causes no repaint.
  watch_->update();
}

void WatchSlidePage::paintEvent(QPaintEvent*) {
  if (opacity() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(opacity());
  picture_.paint(p, frameRect());
}

void WatchSlidePage::tapWatch() { openAfter({kOpenStepMs, kOpenStepMs}); }

}  // namespace skin
