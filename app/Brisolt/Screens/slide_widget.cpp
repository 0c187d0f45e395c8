/*
 * Draws one page of the carousel and handles taps on its two buttons. The page paints the picture
 * with the texts as an overlay, while the buttons are child widgets that read the page's opacity
 * at each paint and copy a kept drawing through paintLook(). The text block and the button row are
 * both measured up from the frame's foot using the "Watch Now" size hint, so they move together. A
 * left click released on that button goes to tapWatch(), which starts the delayed opening.
 */
#include "Brisolt/Screens/slide_widget.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include <vireo/paint.h>

#include "skin/details_parts.h"
#include "skin/style.h"

namespace Brisolt {

namespace {
const QColor kLoading(66, 66, 66);
const QColor kMeta(238, 238, 238);
const QColor kFrom(61, 139, 255);
const QColor kTo(234, 76, 137);
constexpr qreal kPad = 16;
constexpr int kAddSize = 40;
// Goes up only when a look is really drawn; copying a kept one leaves it alone.
qint64 gLooks = 0;

// Measures the whole window, not the page. The limit is strict: 800 is still narrow, 801 is wide.
bool wideWindow(const QWidget* w) {
  const QWidget* top = w->window();
  return (top ? top->width() : w->width()) > 800;
}

// These fonts serve both the measuring and the drawing, so a size changed here keeps the two in
// step. The meta line is the one that grows when narrow, from 14 to 16.
QFont titleFont(bool wide) { return skin::textFont(wide ? 26 : 20, QFont::ExtraBold); }
QFont metaFont(bool wide) { return skin::textFont(wide ? 14 : 16); }
QFont genreFont() { return skin::textFont(14, QFont::Bold); }
QFont watchFont(bool wide) { return skin::textFont(wide ? 16 : 14, QFont::Bold); }

// A button's look, drawn once per size (and key) and kept across pages: a turn moves the
// buttons at every step and binds pages to other slides as it goes.
void paintLook(QWidget* w, qreal opacity, const QString& key, const std::function<void(QPainter&)>& draw) {
  // A kept look is reused without calling `draw`, so the drawing must depend on nothing but the
  // key, the size and the pixel ratio. The opacity is therefore applied to the copy below, and a
  // fade needs no new drawing.
  const QPixmap look = vireo::sharedLayer(key, w->size(), w->devicePixelRatioF(), [&](QPainter& lp) {
    ++gLooks;
    lp.setRenderHint(QPainter::TextAntialiasing);
    draw(lp);
  });
  QPainter p(w);
  p.setOpacity(opacity);
  p.drawPixmap(0, 0, look);
}

// An inert "+" on a dark grey box.
class AddBox : public QWidget {
 public:
  explicit AddBox(SlideItemWidget* page) : QWidget(page), page_(page) {
    setObjectName(QStringLiteral("slideAdd"));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (page_->opacity() <= 0.0) return;
    paintLook(this, page_->opacity(), QStringLiteral("slide add"), [this](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(66, 66, 66));
      p.drawRoundedRect(QRectF(rect()), 12, 12);
      vireo::paintIcon(p, QRectF(rect()).adjusted(8, 8, -8, -8), vireo::icons::add, Qt::white);
    });
  }
  // Accepting press and release keeps them from passing on to the page, so a tap on the "+" does
  // nothing.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

 private:
  SlideItemWidget* page_;
};
}  // namespace

// The buttons have the page as their Qt parent and are deleted with it; their own pointer back to
// it owns nothing.
SlideItemWidget::SlideItemWidget(QWidget* parent)
    : skin::SlidePage(skinParams(), parent),
      picture_(this, {kLoading, true, 8, skin::black(80), skin::black(20)}),
      watch_(new WatchNowButton(this)),
      add_(new AddBox(this)) {}

SlideItemWidget::SlideItemWidget(const Slide& slide, QWidget* parent) : SlideItemWidget(parent) { setSlide(slide); }

void SlideItemWidget::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  // A slide without an image still replaces the source, since the page may have been bound to
  // another slide before.
  picture_.setSource(slide.image.value_or(QString()));
  layoutButtons();
}

QWidget* SlideItemWidget::addButton() const { return add_; }

bool SlideItemWidget::wide() const { return wideWindow(this); }

// Insets the sides only: a page 1000 wide has a frame from 48 to 952, at full height.
QRectF SlideItemWidget::frameRect() const { return QRectF(rect()).adjusted(kSideClear, 0, -kSideClear, 0); }

QString SlideItemWidget::titleText() const { return slide_.title.value_or(QString()); }

// Absent facts are written as "null" rather than left out: year 2020 without a duration gives
// "2020", the rating, then "null". A slide without a poster has an empty line.
QString SlideItemWidget::metaLineOf(const Slide& slide) {
  if (!slide.poster) return QString();
  const Poster& p = *slide.poster;
  const QString null = QStringLiteral("null");
  return (p.year ? QString::number(*p.year) : null) + QStringLiteral(" •  ") + skin::ratingText(p.rating) +
         QStringLiteral(" •  ") + p.duration.value_or(null) + QStringLiteral(" ");
}

QString SlideItemWidget::metaLine() const { return metaLineOf(slide_); }

// A poster's genres win over a channel's categories when the slide has both.
QString SlideItemWidget::genreLine() const {
  if (!wide()) return QString();
  if (slide_.poster) return slide_.poster->getGenresList().value_or(QString());
  return slide_.channel ? slide_.channel->getCategoriesList().value_or(QString()) : QString();
}

qreal SlideItemWidget::textTop() const {
  // From the foot up: the button row, the genre line (wide), the meta line, the title.
  const bool w = wide();
  const QRectF f = frameRect();
  qreal h = watch_->sizeHint().height() + 8;
  // Reserved by width alone: a wide page whose slide has no genres keeps the gap, so the title
  // stays at the same height.
  if (w) h += QFontMetricsF(genreFont()).height() + 4;
  h += QFontMetricsF(metaFont(w)).height() + 4;
  h += QFontMetricsF(titleFont(w)).height() + 4;
  return f.bottom() - kPad - h;
}

// Wide pages start the row at the left padding, narrow ones centre it. With a button 200 wide the
// row is 200 + 16 + 40 = 256; around a centre of 300 it runs from 172 to 428, the "+" starting at
// 388.
void SlideItemWidget::layoutButtons() {
  const QRectF f = frameRect();
  const QSize s = watch_->sizeHint();
  const bool w = wide();
  const qreal rowWidth = s.width() + 16 + kAddSize;
  const qreal left = w ? f.left() + kPad : f.center().x() - rowWidth / 2;
  const qreal top = f.bottom() - kPad - s.height();
  watch_->setGeometry(QRectF(left, top, s.width(), s.height()).toRect());
  add_->setGeometry(QRectF(left + s.width() + 16, top + (s.height() - kAddSize) / 2.0, kAddSize, kAddSize).toRect());
}

void SlideItemWidget::resizeEvent(QResizeEvent* e) {
  skin::SlidePage::resizeEvent(e);
  layoutButtons();
}

void SlideItemWidget::drawTexts(QPainter& p, const QRectF& box) const {
  const bool w = wide();
  const int align = w ? Qt::AlignLeft : Qt::AlignHCenter;
  // textTop() is in page coordinates, while `box` has the frame's corner as its origin, hence the
  // subtraction.
  const QRectF text(kPad, textTop() - frameRect().top(), box.width() - 2 * kPad, box.height());
  qreal y = text.top();
  // Each line moves `y` on by what was drawn plus 4, the same 4 that textTop() adds per line;
  // change both together.
  y += skin::paintText(p, QRectF(text.left(), y, text.width(), 60), titleText(), titleFont(w), Qt::white, 1, align) + 4;
  y += skin::paintText(p, QRectF(text.left(), y, text.width(), 40), metaLine(), metaFont(w), kMeta, 1, align) + 4;
  if (w) skin::paintText(p, QRectF(text.left(), y, text.width(), 40), genreLine(), genreFont(), Qt::white, 1, align);
}

void SlideItemWidget::paintEvent(QPaintEvent*) {
  if (opacity() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(opacity());
  // The texts sit at the picture's foot, from where the buttons are: drawn with it, once
  // per slide and size. Their place follows from the drawing's size, which its key holds
  // already; naming it here too would make every step of a turn a new picture, drawn
  // afresh instead of the last drawing stretched.
  picture_.setOverlay([this](QPainter& ip, const QRectF& box) { drawTexts(ip, box); },
                      titleText() + QLatin1Char('\n') + metaLine() + QLatin1Char('\n') + genreLine() +
                          QLatin1Char('\n') + (wide() ? QLatin1Char('w') : QLatin1Char('n')));
  // The key ends in the width mode because the same texts are left-aligned when wide and centred,
  // in other sizes, when narrow.
  picture_.paint(p, frameRect());
}

qint64 SlideItemWidget::looksDrawn() { return gLooks; }

void SlideItemWidget::tapWatch() { openAfter({kOpenStepMs, kOpenStepMs}); }

WatchNowButton::WatchNowButton(SlideItemWidget* page) : QWidget(page), page_(page) {
  setObjectName(QStringLiteral("watchNowButton"));
  setCursor(Qt::PointingHandCursor);
}

// Icon 20, gap 6 and the text, with padding on both sides, rounded up so nothing is cut. Wide with
// a text 90 across: 2 * 80 + 116 = 276.
QSize WatchNowButton::sizeHint() const {
  const bool wide = page_->wide();
  const QFontMetricsF fm(watchFont(wide));
  const qreal padX = wide ? 80 : 60;
  const qreal padY = wide ? 12 : 8;
  const qreal content = 20 + 6 + fm.horizontalAdvance(QStringLiteral("Watch Now"));
  return QSize(static_cast<int>(std::ceil(2 * padX + content)),
               static_cast<int>(std::ceil(2 * padY + std::max<qreal>(20, fm.height()))));
}

void WatchNowButton::paintEvent(QPaintEvent*) {
  if (page_->opacity() <= 0.0) return;
  const bool wide = page_->wide();
  // Wide and narrow have separate keys because their fonts differ.
  paintLook(this, page_->opacity(), wide ? QStringLiteral("slide watch now wide") : QStringLiteral("slide watch now"),
            [this, wide](QPainter& p) {
              QLinearGradient g(0, 0, width(), 0);
              g.setColorAt(0, kFrom);
              g.setColorAt(1, kTo);
              p.setPen(Qt::NoPen);
              p.setBrush(g);
              p.drawRoundedRect(QRectF(rect()), 10, 10);
              const QFont f = watchFont(wide);
              const qreal textWidth = QFontMetricsF(f).horizontalAdvance(QStringLiteral("Watch Now"));
              // Centres icon, gap and text using sizeHint()'s figures: at 276 wide with a text of
              // 90, x is 80 and the text starts at 106.
              const qreal x = (width() - (20 + 6 + textWidth)) / 2.0;
              vireo::paintIcon(p, QRectF(x, (height() - 20) / 2.0, 20, 20), vireo::icons::playArrow, Qt::white);
              p.setFont(f);
              p.setPen(Qt::white);
              p.drawText(QRectF(x + 26, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Watch Now"));
            });
}

// Accepting the press makes this button receive the release too.
void WatchNowButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void WatchNowButton::mouseReleaseEvent(QMouseEvent* e) {
  // Letting go outside the button cancels the tap.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) page_->tapWatch();
  e->accept();
}

}  // namespace Brisolt
