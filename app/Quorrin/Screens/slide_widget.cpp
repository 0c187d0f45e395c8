/*
 * Lays out and paints a carousel page with a shaded picture, a title and a row of three buttons
 * along the bottom. Sizes come from the window, not the page: its width picks the wide or narrow
 * set and its height scales text and icons. A new slide or a resize runs layoutContent(), which
 * stores the title's place for paintEvent() to use. The buttons are child widgets that paint
 * themselves with the page's opacity, and only the one given a tap handler takes the mouse.
 */
#include "Quorrin/Screens/slide_widget.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <vireo/paint.h>

#include "skin/style.h"

namespace Quorrin {

namespace {
constexpr qreal kInset = 16;
constexpr qreal kButtonGap = 16;
}  // namespace

SlideItemWidget::SlideItemWidget(QWidget* parent)
    : skin::SlidePage(skinParams(), parent),
      // No fill while the picture loads and no error icon: only the shade and the texts.
      picture_(this, {std::nullopt, false, 8, skin::black(60), skin::black(0)}) {
  // The order is fixed: myList(), watch() and share() return these by index, and layoutContent()
  // gives out texts and places from left to right the same way.
  buttons_[0] = new SlideButton(vireo::icons::add, false, this);
  buttons_[0]->setObjectName(QStringLiteral("slideMyList"));
  buttons_[1] = new SlideButton(vireo::icons::playArrow, true, this);
  buttons_[1]->setObjectName(QStringLiteral("slideWatch"));
  buttons_[2] = new SlideButton(vireo::icons::share, false, this);
  buttons_[2]->setObjectName(QStringLiteral("slideShare"));
  buttons_[1]->setOnTap([this] { tapWatch(); });
}

void SlideItemWidget::setSlide(const Slide& slide) {
  // The base goes first, because layoutContent() measures the title of slide_ to choose its
  // alignment.
  skin::SlidePage::setSlide(slide);
  picture_.setSource(slide.image.value_or(QString()));
  layoutContent();
}

QRectF SlideItemWidget::frameRect() const { return QRectF(rect()).adjusted(kSideInset, 0, -kSideInset, 0); }

qreal SlideItemWidget::windowHeight() const {
  const QWidget* w = window();
  return w ? w->height() : height();
}

// Exactly 800 still counts as narrow.
bool SlideItemWidget::wide() const {
  const QWidget* w = window();
  return (w ? w->width() : width()) > 800;
}

QFont SlideItemWidget::titleFont() const { return skin::textFont(wide() ? 18 : 14, QFont::Medium); }

void SlideItemWidget::resizeEvent(QResizeEvent* e) {
  skin::SlidePage::resizeEvent(e);
  layoutContent();
}

// In a window 1280 by 720 the text is 0.03 * 720 = 21.6 px and the icons 28.8. In one 480 by 800
// the text is 12 px, the icons 16 and the "Watch" icon 12. The looks must be set before the row is
// measured, since sizeHint() depends on them.
void SlideItemWidget::layoutContent() {
  const bool w = wide();
  const qreal H = windowHeight();
  const qreal textPx = (w ? 0.03 : 0.015) * H;
  buttons_[0]->setLook(w ? QStringLiteral("Add to my list") : QStringLiteral("My List"), textPx, (w ? 0.04 : 0.02) * H);
  buttons_[1]->setLook(QStringLiteral("Watch"), textPx, (w ? 0.04 : 0.015) * H);
  buttons_[2]->setLook(QStringLiteral("Share"), textPx, (w ? 0.04 : 0.02) * H);
  const QRectF f = frameRect().adjusted(kInset, 0, -kInset, -kInset);
  // The bottom column: the title, a gap of 8, the row of buttons from its left end.
  int rowH = 0;
  for (SlideButton* b : buttons_) rowH = std::max(rowH, b->sizeHint().height());
  qreal x = f.left();
  // The row is as high as its tallest button and the others are centred in it. With the frame's
  // bottom at 344 and a row of 50, the row starts at 294 and the title ends at 286.
  const qreal rowTop = f.bottom() - rowH;
  for (SlideButton* b : buttons_) {
    const QSize s = b->sizeHint();
    b->setGeometry(static_cast<int>(x), static_cast<int>(rowTop + (rowH - s.height()) / 2), s.width(), s.height());
    x += s.width() + kButtonGap;
  }
  const QFontMetricsF fm(titleFont());
  const qreal titleH = fm.height();
  titleRect_ = QRectF(f.left(), rowTop - 8 - titleH, f.width(), titleH);
  // Centred; a title that fills the width starts at the left when wide.
  titleAlign_ = w && fm.horizontalAdvance(slide_.title.value_or(QString())) >= f.width() ? Qt::AlignLeft : Qt::AlignHCenter;
  update();
}

void SlideItemWidget::paintEvent(QPaintEvent*) {
  if (opacity() <= 0.0) return;
  QPainter p(this);
  p.setOpacity(opacity());
  picture_.paint(p, frameRect());
  const QString title = slide_.title.value_or(QString());
  if (title.isEmpty()) return;
  const QFont f = titleFont();
  // Cut with the same font and width the layout used, so a long title ends in an ellipsis inside
  // titleRect_.
  const QString shown = QFontMetricsF(f).elidedText(title, Qt::ElideRight, titleRect_.width());
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(titleRect_, titleAlign_ | Qt::AlignVCenter, shown);
}

void SlideItemWidget::tapWatch() { openAfter({kOpenMs}); }

SlideButton::SlideButton(char32_t glyph, bool boxed, SlideItemWidget* page)
    : QWidget(page), page_(page), glyph_(glyph), boxed_(boxed) {
  if (boxed_) setCursor(Qt::PointingHandCursor);
}

// The sizes are held at 1 or more, as a window height of 0 would give 0. This only repaints; the
// caller has to read sizeHint() again and set the geometry, as layoutContent() does.
void SlideButton::setLook(const QString& text, qreal textPx, qreal iconPx) {
  text_ = text;
  textPx_ = std::max<qreal>(1, textPx);
  iconPx_ = std::max<qreal>(1, iconPx);
  update();
}

// These paddings are repeated in paintEvent() and must change together. Boxed, with an icon of
// 28.8 and a text 60 wide, the width is 12 + 28.8 + 6 + 60 + 12 + 1 = 119.8, cut to 119; the extra
// 1 makes up for the lost fraction.
QSize SlideButton::sizeHint() const {
  const QFontMetricsF fm(skin::textFont(textPx_, QFont::Bold));
  const qreal tw = fm.horizontalAdvance(text_);
  if (boxed_) return QSize(static_cast<int>(12 + iconPx_ + 6 + tw + 12 + 1), static_cast<int>(std::max(iconPx_, fm.height()) + 12));
  return QSize(static_cast<int>(std::max(tw, iconPx_) + 8), static_cast<int>(iconPx_ + 2 + fm.height()));
}

void SlideButton::paintEvent(QPaintEvent*) {
  if (page_->opacity() <= 0.0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(page_->opacity());
  const QFont f = skin::textFont(textPx_, QFont::Bold);
  p.setFont(f);
  p.setPen(Qt::white);
  if (boxed_) {
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    // Pulled in by half the 1.5 px pen, so the whole border falls inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    vireo::paintIcon(p, QRectF(12, (height() - iconPx_) / 2, iconPx_, iconPx_), glyph_, Qt::white);
    p.setPen(Qt::white);
    p.drawText(QRectF(12 + iconPx_ + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
    return;
  }
  vireo::paintIcon(p, QRectF((width() - iconPx_) / 2, 0, iconPx_, iconPx_), glyph_, Qt::white);
  p.drawText(QRectF(0, iconPx_ + 2, width(), height() - iconPx_ - 2), Qt::AlignHCenter | Qt::AlignTop, text_);
}

void SlideButton::mousePressEvent(QMouseEvent* e) {
  // Only "Watch" takes the pointer; the others leave it to the carousel.
  if (onTap_) e->accept();
  else e->ignore();
}

void SlideButton::mouseReleaseEvent(QMouseEvent* e) {
  if (!onTap_) {
    e->ignore();
    return;
  }
  e->accept();
  // Letting go outside the button cancels the tap, and other mouse buttons are taken but do
  // nothing.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap_();
}

}  // namespace Quorrin
