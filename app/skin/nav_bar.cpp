/*
 * Draws the top bar and turns its keys and taps into page changes. barKey is the key logic alone:
 * it moves a column and reports what the caller should do. NavBar owns a row of BarItem widgets,
 * and setFocusPair gives it the screen's focus, from which it slides in or out, picks up a changed
 * logo and restyles the pills. layoutItems places the items at fractional positions, and each
 * BarItem paints itself within the box it was given. A tapped pill looks focused at once and opens
 * its page after a short delay.
 */
#include "skin/nav_bar.h"

#include <QFontMetricsF>
#include <cmath>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <vireo/navigator.h>
#include <vireo/preferences.h>
#include <vireo/timers.h>

#include "skin/style.h"

namespace skin {

// Changes column in place and reports the rest in the result. Right stops at the bar's last column
// and Left at lowestColumn, where moved stays false so the caller can tell that nothing changed.
// Down asks to leave the bar without touching the column.
BarKeyResult barKey(const BarParams& bar, int lowestColumn, int& column, vireo::LogicalKey key) {
  BarKeyResult r;
  switch (key) {
    case vireo::LogicalKey::ArrowRight:
      if (column < bar.lastColumn()) {
        ++column;
        r.moved = true;
      }
      break;
    case vireo::LogicalKey::ArrowLeft:
      if (column > lowestColumn) {
        --column;
        r.moved = true;
      }
      break;
    case vireo::LogicalKey::ArrowDown:
      r.leave = true;
      break;
    case vireo::LogicalKey::Enter:
    case vireo::LogicalKey::Select:
      // The search column is tested before the pills; a column that is neither leaves enter unset.
      if (column == bar.searchColumn) r.enter = BarTarget::Search;
      else if (const BarPill* p = bar.pillAt(column)) r.enter = p->target;
      break;
    default:
      break;
  }
  return r;
}

BarItem::BarItem(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  if (kind == Kind::Pill || kind == Kind::SearchPill || kind == Kind::Back || kind == Kind::Icon)
    setCursor(Qt::PointingHandCursor);
}

void BarItem::setText(const QString& text, qreal px) {
  text_ = text;
  textPx_ = px;
  update();
}

bool BarItem::logoLoaded() const { return !logo_.source().isEmpty() && !vireo::assetImage(logo_.source()).isNull(); }

void BarItem::setLogo(const QString& asset) {
  logo_.setAsset(asset);
  update();
}

void BarItem::setLogoSource(const QString& url) {
  logo_.setSource(url);
  update();
}

void BarItem::setLook(bool current, bool focused) {
  // refreshLooks calls this for every pill at each focus change, so unchanged pills must not
  // repaint.
  if (current == current_ && focused == focused_) return;
  current_ = current;
  focused_ = focused;
  update();
}

// current marks the pill of the page being shown, focused the one under the remote. A plain
// current pill gets the same fill as a focused one, and foreground tells the two apart by a dimmer
// text. The search pill and bright bars use a stronger fill instead, with black text, so these two
// methods have to change together.
QColor BarItem::background() const {
  if (current_ && focused_) return Qt::white;
  if (current_) return kind_ == Kind::SearchPill || brightCurrent_ ? white(70) : white(24);
  if (focused_) return white(24);
  return Qt::transparent;
}

QColor BarItem::foreground() const {
  if (current_ && focused_) return Qt::black;
  if (current_) return kind_ == Kind::SearchPill || brightCurrent_ ? QColor(Qt::black) : white(60);
  if (focused_) return Qt::white;
  return white(60);
}

// The width before rounding to pixels. A label 57.6 wide with padding 16 takes 89.6, or 57 + 32 =
// 89 when whole_ is set. For a labelled search pill the floor applies to the sum of label, glyph
// and gap, not to each part.
qreal BarItem::preferredWidth(int rowHeight) const {
  auto whole = [this](qreal w) { return whole_ ? std::floor(w) : w; };
  switch (kind_) {
    case Kind::Pill:
      return whole(QFontMetricsF(textFont(textPx_, QFont::Medium)).horizontalAdvance(text_)) + 2 * padding_;
    case Kind::SearchPill:
      if (text_.isEmpty()) return whole(glyphPx_) + 2 * padding_;
      return whole(QFontMetricsF(textFont(textPx_, QFont::Medium)).horizontalAdvance(text_) + glyphPx_ + 6) +
             2 * padding_;
    default:
      return preferredSize(rowHeight).width();
  }
}

QSize BarItem::preferredSize(int rowHeight) const {
  switch (kind_) {
    case Kind::Back:
    case Kind::Icon:
      return QSize(40, 40);
    // The logo keeps its picture's proportions: 300 by 100 in a row of 40 is 120 wide. A picture
    // that is not there reserves three times the height, also 120, and max(1, ...) keeps the
    // division off zero.
    case Kind::Logo: {
      const QImage img = vireo::assetImage(logo_.source());
      const int h = rowHeight;
      const int w = img.isNull() ? h * 3 : img.width() * h / std::max(1, img.height());
      return QSize(w, h);
    }
    case Kind::Pill:
    case Kind::SearchPill:
      // Rounded up so that the label fits: 89.6 becomes 90.
      return QSize(static_cast<int>(std::ceil(preferredWidth(rowHeight))), 40);
    case Kind::Slot:
      return QSize(slot_.width, rowHeight);
  }
  return QSize(40, 40);
}

// Fills the box with a top-to-bottom gradient. The same draw function serves the direct path and
// the stored picture, so both give the same shape.
void BarItem::paintRoundedBox(QPainter& p, const QRectF& box, qreal radius, QColor top, QColor bottom) const {
  auto draw = [&](QPainter& lp) {
    lp.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, box.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    lp.setPen(Qt::NoPen);
    lp.setBrush(g);
    lp.drawRoundedRect(box, radius, radius);
  };
  // A copy lands on whole device pixels: where the item sits between them (a fractional
  // scale), it is filled in place as before.
  const QPointF origin = p.deviceTransform().map(QPointF());
  // At a scale of 1.25 an item at x 10 starts at 12.5 and is drawn in place, while one at x 8
  // starts at 10 and can be copied.
  if (origin != QPointF(std::round(origin.x()), std::round(origin.y()))) {
    p.save();
    draw(p);
    p.restore();
    return;
  }
  // Copied from a picture drawn once per look: a rounded box filled afresh is blended span
  // by span, which Qt splits over its helper threads and waits for, inside a key's frame.
  const auto exact = [](qreal v) { return QString::number(v, 'g', 17); };
  const QString key = QStringLiteral("bar box %1,%2 %3x%4 r%5 %6 %7")
                          .arg(exact(box.x()), exact(box.y()), exact(box.width()), exact(box.height()), exact(radius),
                               QString::number(top.rgba()), QString::number(bottom.rgba()));
  vireo::copyLayer(p, vireo::sharedLayer(key, size(), devicePixelRatioF(), draw));
}

void BarItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Without a paint box from layoutItems the item fills its whole widget.
  const QRectF r = box_.isNull() ? QRectF(rect()) : box_;
  switch (kind_) {
    case Kind::Back: {
      p.setPen(Qt::NoPen);
      // The back arrow has no focus position: it answers a pointer only.
      p.setBrush(black(50));
      p.drawEllipse(r.adjusted(1, 1, -1, -1));
      vireo::paintIcon(p, r.adjusted(9, 9, -9, -9), vireo::icons::arrowBack, Qt::white);
      break;
    }
    case Kind::Icon:
      if (!logo_.source().isEmpty()) logo_.paint(p, r.adjusted(4, 4, -4, -4), vireo::ImageFit::Contain, this);
      else vireo::paintIcon(p, r.adjusted(8, 8, -8, -8), glyph_, Qt::white, glyphSet_);
      break;
    case Kind::Slot: {
      paintRoundedBox(p, r, slot_.radius, slot_.top, slot_.bottom);
      const QImage img = vireo::assetImage(logo_.source());
      if (!img.isNull()) {
        // The picture at its height, its own shape filled with the tint.
        const qreal h = std::min<qreal>(slot_.assetHeight, r.height());
        const qreal w = std::min<qreal>(r.width(), img.width() * h / std::max(1, img.height()));
        const qreal dpr = devicePixelRatioF();
        // Made in device pixels so the picture stays sharp: 48 by 24 at a ratio of 2 is 96 by 48.
        // With the ratio set on the image, the painter below still works in logical units.
        QImage tinted(QSizeF(QSizeF(w, h) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(dpr);
        tinted.fill(Qt::transparent);
        QPainter tp(&tinted);
        tp.setRenderHint(QPainter::SmoothPixmapTransform);
        tp.drawImage(QRectF(0, 0, w, h), img);
        // SourceIn keeps the alpha already in the image and replaces its colour, so the picture
        // has to be drawn before the tint is filled in.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(QRectF(0, 0, w, h), slot_.assetTint);
        tp.end();
        p.drawImage(QPointF(r.center().x() - w / 2, r.center().y() - h / 2), tinted);
      }
      break;
    }
    case Kind::Logo:
      logo_.paint(p, r, vireo::ImageFit::Contain, this);
      break;
    case Kind::Pill:
    case Kind::SearchPill: {
      const QColor bg = background();
      // A pill that is neither current nor focused has a transparent background and skips the box.
      if (bg.alpha() > 0) paintRoundedBox(p, r, 20, bg, bg);
      if (kind_ == Kind::Pill) {
        p.setFont(textFont(textPx_, QFont::Medium));
        p.setPen(foreground());
        p.drawText(r, Qt::AlignCenter, text_);
      } else if (text_.isEmpty()) {
        const QRectF icon(r.center().x() - glyphPx_ / 2, r.center().y() - glyphPx_ / 2, glyphPx_, glyphPx_);
        vireo::paintIcon(p, icon, vireo::icons::search, foreground());
      } else {
        QRectF text = r.adjusted(padding_, 0, -padding_, 0);
        vireo::paintIcon(p, QRectF(text.left(), r.center().y() - glyphPx_ / 2, glyphPx_, glyphPx_),
                         vireo::icons::search, foreground());
        // The glyph and the gap of 6 are the ones preferredWidth adds up; if they differ, the
        // label no longer fits its pill.
        text.setLeft(text.left() + glyphPx_ + 6);
        p.setFont(textFont(textPx_, QFont::Medium));
        p.setPen(foreground());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, text_);
      }
      break;
    }
  }
}

// An ignored press goes on to the parent widget, so items without a tap handler do not swallow it.
void BarItem::mousePressEvent(QMouseEvent* e) {
  if (onTap_ && e->button() == Qt::LeftButton) e->accept();
  else e->ignore();
}

void BarItem::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside the item cancels the tap.
  if (onTap_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    e->accept();
    onTap_();
    return;
  }
  e->ignore();
}

// shift_ says how far the bar is moved up, so its y is the negated value. With shownTop 12 the
// shown bar starts at shift -12, which is y 12; with hiddenShift 80 the hidden one sits at y -80.
// A row below 0 means shown.
NavBar::NavBar(const SkinParams& params, int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent)
    : QWidget(parent),
      params_(params),
      focusedRow_(focusedRow),
      focusedColumn_(focusedColumn),
      page_(page),
      color_(color),
      shift_(focusedRow < 0 ? -params.bar.shownTop : params.bar.hiddenShift, this) {
  setObjectName(QStringLiteral("navigationBar"));
  const BarParams& b = params.bar;
  if (b.backArrow) {
    back_ = new BarItem(BarItem::Kind::Back, this);
    back_->setObjectName(QStringLiteral("barBack"));
    back_->setOnTap([this] { tapBack(); });
  }
  logo_ = new BarItem(BarItem::Kind::Logo, this);
  logo_->setObjectName(QStringLiteral("barLogo"));
  logo_->setLogo(b.logoAsset);
  for (const BarPill& pill : params.bar.pills) {
    auto* item = new BarItem(BarItem::Kind::Pill, this);
    // The name carries the column: pill() looks items up by it and refreshLooks reads the number
    // back, so its form has to stay the same in all these places.
    item->setObjectName(QStringLiteral("pill-%1").arg(pill.column));
    item->setPillShape(b.pillPadding, b.wholePillWidths, b.brightOwnPill);
    item->setText(pill.label, params_.fontPx(pill.fontPt));
    const int column = pill.column;
    item->setOnTap([this, column] { tapPill(column); });
    pills_.append(item);
  }
  auto* search = new BarItem(BarItem::Kind::SearchPill, this);
  search->setObjectName(QStringLiteral("pill-%1").arg(params.bar.searchColumn));
  search->setPillShape(b.pillPadding, b.wholePillWidths, b.brightOwnPill);
  search->setGlyph(vireo::icons::search, params.bar.searchIconPx);
  if (!b.searchLabel.isEmpty()) search->setText(b.searchLabel, params_.fontPx(b.searchLabelPt));
  const int searchColumn = params.bar.searchColumn;
  search->setOnTap([this, searchColumn] { tapPill(searchColumn); });
  // Search has to be appended last, because layoutItems takes the last entry as the search pill
  // and the others as ordinary ones.
  pills_.append(search);
  if (params.bar.slot) {
    slot_ = new BarItem(BarItem::Kind::Slot, this);
    slot_->setObjectName(QStringLiteral("barSlot"));
    slot_->setSlot(*params.bar.slot);
  }
  for (const BarIcon& icon : params.bar.rightIcons) {
    auto* item = new BarItem(BarItem::Kind::Icon, this);
    item->setObjectName(icon.name);
    if (!icon.asset.isEmpty()) item->setLogo(icon.asset);
    else item->setGlyph(icon.glyph, 24, icon.set);
    // The icons take taps and do nothing with them.
    item->setOnTap([] {});
    icons_.append(item);
  }
  shift_.setOnChange([this](double s) { move(x(), -static_cast<int>(std::lround(s))); });
  // The first position is set directly, so the bar opens in place without a slide.
  move(0, -static_cast<int>(std::lround(shift_.value())));
  takeTapsWhileShown();
  refreshLogo();
  refreshLooks();
}

// Lets taps through to what lies beneath while the bar is hidden. The attribute covers the child
// items as well. It depends on the focused row, so it is called after that has changed.
void NavBar::takeTapsWhileShown() { setAttribute(Qt::WA_TransparentForMouseEvents, !isShown()); }

void NavBar::refreshLogo() {
  const BarParams& b = params_.bar;
  if (b.logoPreference.isEmpty()) return;
  const QString value = vireo::Preferences::instance().getString(b.logoPreference).value_or(QString());
  // setFocusPair comes here at each focus change; an unchanged value costs no reload and no new
  // layout.
  if (value == logoValue_) return;
  logoValue_ = value;
  // A value that starts with "http" is loaded as the logo's source. Any other value, an empty one
  // included, brings back the skin's own asset.
  networkLogo_ = value.startsWith(QStringLiteral("http"));
  if (networkLogo_) logo_->setLogoSource(value);
  else logo_->setLogo(b.logoAsset);
  layoutItems();
}

int NavBar::barHeight() const { return params_.bar.topMargin + params_.bar.rowHeight + params_.bar.bottomMargin; }

BarItem* NavBar::pill(int column) const {
  for (BarItem* p : pills_)
    if (p->objectName() == QStringLiteral("pill-%1").arg(column)) return p;
  return nullptr;
}

void NavBar::setFocusPair(int focusedRow, int focusedColumn) {
  // Read before the new row is stored, since the slide depends on the change between the two.
  const bool wasShown = focusedRow_ < 0;
  focusedRow_ = focusedRow;
  focusedColumn_ = focusedColumn;
  refreshLogo();
  const bool shown = focusedRow_ < 0;
  const double target = shown ? shownShift() : params_.bar.hiddenShift;
  // Going from row -2 to -1 keeps the bar shown and starts no new slide; going from -1 to 0 hides
  // it. A changed target starts one even when the bar stays shown.
  if (shown != wasShown || shift_.target() != target) shift_.animateTo(target, params_.bar.slideMs, vireo::curves::linear);
  takeTapsWhileShown();
  refreshLooks();
}

void NavBar::refreshLooks() {
  for (BarItem* item : pills_) {
    // Skips the five characters of "pill-" to get the column.
    const int column = item->objectName().mid(5).toInt();
    item->setLook(column == page_, focusedRow_ == -2 && focusedColumn_ == column);
  }
}

// Places the items from the left while x runs on as a fraction, so rounding errors do not add up
// along the row. Each step returns the right edge of its item, and the gap is added to that.
void NavBar::layoutItems() {
  const auto& b = params_.bar;
  const int rowTop = b.topMargin;
  const int rowH = b.rowHeight;
  // An item between pixels takes the pixels it touches and draws at its true place.
  auto placeAt = [&](BarItem* item, qreal x, qreal w, int h) {
    const int left = static_cast<int>(std::floor(x));
    const int right = static_cast<int>(std::ceil(x + w));
    item->setGeometry(left, rowTop + (rowH - h) / 2, right - left, h);
    item->setPaintBox(QRectF(x - left, 0, w, h));
    return x + w;
  };
  auto place = [&](BarItem* item, qreal x) {
    return placeAt(item, x, item->preferredWidth(rowH), item->preferredSize(rowH).height());
  };
  BarItem* search = pills_.last();
  // Search stands before the pills when its column is lower than the first pill's, so the order on
  // screen follows the order of the columns.
  const bool searchLeads = !b.pills.isEmpty() && b.searchColumn < b.pills.first().column;
  qreal x = b.sideMargin;
  if (back_) x = place(back_, x) + 14;
  const int logoH = std::min(b.logoHeight, rowH);
  // Without a fixed box the logo takes its picture's width; with one, a network logo has its own
  // width.
  const int logoW = !b.logoBoxWidth ? logo_->preferredSize(logoH).width()
                    : networkLogo_  ? b.networkLogoWidth
                                    : *b.logoBoxWidth;
  placeAt(logo_, x, logoW, logoH);
  // The step uses the box, not the drawn width: with a box of 120 and a gap of 10 the next item
  // starts 130 on, even if a network logo is 90 wide.
  x += (b.logoBoxWidth ? *b.logoBoxWidth : logoW) + b.logoGap;
  if (searchLeads) x = place(search, x) + 6;
  for (int i = 0; i + 1 < pills_.size(); ++i) x = place(pills_[i], x) + 6;
  if (slot_) {
    // Takes back the 6 that follows the last pill, so a gapBefore of 20 leaves exactly 20 between
    // pill and slot.
    x += b.slot->gapBefore - 6;
    const QWidget* win = window();
    const int h = static_cast<int>(std::lround(b.slot->heightFor(win ? win->size() : size(), rowH)));
    placeAt(slot_, x, b.slot->width, h);
    x += b.slot->width + 6;
  }
  // The search pill and the icons sit at the right end, after a gap that shrinks to
  // nothing on a narrow window; then they run on past the edge, in their order, rather
  // than over each other.
  qreal tail = searchLeads ? 0 : search->preferredWidth(rowH) + 10;
  for (int i = 0; i < icons_.size(); ++i) tail += icons_[i]->preferredSize(rowH).width() + (i > 0 ? 6 : 0);
  qreal at = std::max(x, width() - b.sideMargin - tail);
  if (!searchLeads) at = place(search, at) + 10;
  for (BarItem* icon : icons_) at = place(icon, at) + 6;
}

void NavBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutItems();
}

// The slot's height depends on the window's size, which can change without the bar being resized,
// so the window is watched too. The filter moves along when the bar turns up in another window. A
// bar that is its own window needs none, as resizeEvent covers it.
void NavBar::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!slot_ || watchedWindow_ == window()) return;
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = window();
  if (watchedWindow_ != this) watchedWindow_->installEventFilter(this);
  layoutItems();
}

bool NavBar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watchedWindow_ && e->type() == QEvent::Resize) layoutItems();
  // The event is passed on, so watching does not keep the window from handling its resize.
  return QWidget::eventFilter(watched, e);
}

void NavBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const auto& stops = params_.bar.background;
  if (params_.bar.diagonalBackground) {
    const QRect behind(0, 0, width(), barHeight());
    QLinearGradient d(behind.topLeft(), behind.bottomRight());
    // Spreads the colours evenly: three sit at 0, 0.5 and 1. A single colour goes to 0, which
    // avoids dividing by zero.
    for (int i = 0; i < stops.size(); ++i) d.setColorAt(stops.size() == 1 ? 0.0 : qreal(i) / (stops.size() - 1), stops[i]);
    p.fillRect(behind, d);
    return;
  }
  // The gradient runs over the filled area's height, so this choice also changes how fast the
  // colours blend.
  const QRect area = params_.bar.backgroundBehindRowOnly ? QRect(0, 0, width(), barHeight()) : rect();
  QLinearGradient g(0, 0, 0, area.height());
  for (int i = 0; i < stops.size(); ++i) g.setColorAt(stops.size() == 1 ? 0.0 : qreal(i) / (stops.size() - 1), stops[i]);
  p.fillRect(area, g);
}

void NavBar::tapPill(int column) {
  // The tapped pill shows focused at once; the screen's own focus is not touched.
  focusedRow_ = -2;
  focusedColumn_ = column;
  refreshLooks();
  vireo::Timer::singleShot(this, 200, [this, column] { open(column); });
}

// Runs after the tap's delay, so it first checks that the screen is still on top; a tap overtaken
// by another page is dropped. Search is pushed and leaves this page beneath it, while a pill
// replaces the page. The pill of the page already shown does nothing.
void NavBar::open(int column) {
  vireo::State* state = stateOf(this);
  if (!stillOnTop(state)) return;
  vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
  if (!nav) return;
  if (column == params_.bar.searchColumn) {
    nav->push(params_.routes.forBar(BarTarget::Search, color_), vireo::Transition::ZeroLength);
    return;
  }
  const BarPill* pill = params_.bar.pillAt(column);
  if (!pill || column == page_) return;
  // A target without a screen leaves the current page in place.
  if (ScreenPtr next = params_.routes.forBar(pill->target, color_))
    nav->pushReplacement(std::move(next), vireo::Transition::ZeroLength);
}

// Replaces the page with the launcher; when the routes give none, the tap has no effect.
void NavBar::tapBack() {
  vireo::State* state = stateOf(this);
  vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
  ScreenPtr launcher = params_.routes.launcherScreen();
  if (nav && launcher) nav->pushReplacement(launcher, vireo::Transition::Default);
}

}  // namespace skin
