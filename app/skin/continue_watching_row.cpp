/*
 * Draws the row of started titles: a heading and a horizontal list of cards with cover, texts and
 * a progress bar. ContinueWatchingRow keeps the records and focus; setValues stores them and
 * refreshes the list, whose delegate passes each record to a ContinueWatchingCard. A card renders
 * itself into a pixmap and reuses it until something in it changes, so moving the focus only
 * redraws the border. Sizes depend on the window, with a wide layout above 800 px, and layoutList
 * applies them. Clicks are caught by the row's event filter.
 */
#include "skin/continue_watching_row.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "skin/style.h"

namespace skin {
namespace {
const QColor kGrey800(0x42, 0x42, 0x42);
const QColor kRed(0xf4, 0x43, 0x36);

// Pads to two digits but cuts nothing off: 5 becomes 05, 125 stays 125.
QString twoDigits(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QSize cardSize(const RowParams& r, bool wide) { return wide ? r.cwCardWide : r.cwCardNarrow; }
int endPadding(bool wide) { return wide ? 30 : 16; }
constexpr int kGap = 16;

qreal headingSize(QSize screen, bool wide) { return wide ? screen.height() * 0.03 : 20; }
qreal headingInset(QSize screen, bool wide) { return screen.width() * (wide ? 0.035 : 0.04); }
qreal headingGap(QSize screen, bool wide) { return screen.height() * (wide ? 0.02 : 0.016); }
// preferredHeight, layoutList and paintEvent all measure the heading with this, so the text and
// the list below it stay apart.
qreal headingLine(QSize screen, bool wide) { return QFontMetricsF(textFont(headingSize(screen, wide), QFont::Bold)).height(); }

QSize screenOf(const QWidget* w) {
  const QWidget* top = w->window();
  return top ? top->size() : w->size();
}
}  // namespace

// Minutes are not folded into hours: 3725 seconds reads 62:05.
QString formatDuration(qint64 seconds) {
  // Whole minutes and the rest, each at least two digits.
  return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

// An unknown or zero duration counts as no progress, which also avoids dividing by zero. A
// position past the end gives 1.0, so the bar stays inside its track.
double progressValue(qint64 position, qint64 duration) {
  if (duration <= 0) return 0.0;
  return std::clamp(double(position) / double(duration), 0.0, 1.0);
}

ContinueWatchingCard::ContinueWatchingCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("continueWatchingCard"));
  setCursor(Qt::PointingHandCursor);
}

void ContinueWatchingCard::setEntry(const ContinueWatchingEntry& entry, bool wide, bool focused) {
  const QString cover = entry.poster.cover.value_or(QString());
  // The source is set again only for a new cover or while the painter has none, so a refresh of
  // the list does not restart the picture.
  if (cover != image_.source() || image_.status() == vireo::ImagePainter::Status::None) image_.setSource(cover);
  // Compared before entry_ and wide_ are overwritten, since episodeLine() reads the old entry.
  const bool same = wide == wide_ && entry.poster.title == entry_.poster.title && entry.position == entry_.position &&
                    entry.duration == entry_.duration && episodeLineOf(entry) == episodeLine() && !cache_.isNull();
  entry_ = entry;
  wide_ = wide;
  if (!same) cache_ = QPixmap();
  // A change of focus alone repaints but keeps the pixmap, because the border is not part of it.
  if (!same || focused != focused_) {
    focused_ = focused;
    update();
  }
}

QString ContinueWatchingCard::titleText() const { return entry_.poster.title.value_or(QString()); }

// Empty without an episode. An episode without a season still gets the separator in front of its
// title.
QString ContinueWatchingCard::episodeLineOf(const ContinueWatchingEntry& e) {
  if (!e.episode) return QString();
  const QString season = e.season ? e.season->title.value_or(QString()) : QString();
  return season + QStringLiteral(" • ") + e.episode->title.value_or(QString());
}

QString ContinueWatchingCard::episodeLine() const { return episodeLineOf(entry_); }

QRectF ContinueWatchingCard::cardRect() const { return QRectF(0, 0, cardSize(sizes_, wide_).width(), height()); }

namespace {
constexpr qreal kPanelPad = 12;
QFont cardTitleFont(bool wide) { return textFont(wide ? 20 : 16, QFont::Bold); }
QFont episodeLineFont(bool wide) { return textFont(wide ? 16 : 12); }
QFont timeLineFont(bool wide) { return textFont(wide ? 14 : 10); }
}  // namespace

// Works out the text block's height so that it can sit on the card's bottom edge. The sums must
// follow the steps of y in renderCard: 8 above the track, 4 for the track and 4 below it, plus 4
// before an episode line.
QRectF ContinueWatchingCard::panelRect() const {
  const QRectF card = cardRect();
  const QFontMetricsF tm(timeLineFont(wide_)), em(episodeLineFont(wide_)), fm(cardTitleFont(wide_));
  const qreal inner = card.width() - 2 * kPanelPad;
  // A title wider than the panel counts as two lines, the most that renderCard lets it take.
  const int titleLines = fm.horizontalAdvance(titleText()) > inner ? 2 : (titleText().isEmpty() ? 0 : 1);
  qreal h = titleLines * fm.height() + 8 + 4 + 4 + tm.height();
  if (hasEpisodeLine()) h += 4 + em.height();
  return QRectF(card.left(), card.bottom() - h - 2 * kPanelPad, card.width(), h + 2 * kPanelPad);
}

void ContinueWatchingCard::setSizes(const RowParams& sizes) {
  sizes_ = sizes;
  // The pixmap has to go here, as the check in paintEvent does not notice a change of shade style.
  cache_ = QPixmap();
  update();
}

void ContinueWatchingCard::renderCard(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF card = cardRect();
  QPainterPath path;
  path.addRoundedRect(card, 8, 8);
  p.save();
  p.setClipPath(path);
  p.fillRect(card, kGrey800);
  // The grey fill shows until a picture can be drawn; the error icon appears only once loading has
  // failed.
  const bool drawn = image_.paint(p, card, vireo::ImageFit::Cover, this);
  if (!drawn && image_.status() == vireo::ImagePainter::Status::Failed)
    vireo::paintIcon(p, QRectF(card.center().x() - 16, card.top() + 22, 32, 32), vireo::icons::error, Qt::white);

  // Texts from the bottom up, over a shade that darkens towards the bottom edge.
  const qreal pad = kPanelPad;
  const QFont titleFont = cardTitleFont(wide_);
  const QFont episodeFont = episodeLineFont(wide_);
  const QFont timeFont = timeLineFont(wide_);
  const QFontMetricsF tm(timeFont), em(episodeFont), fm(titleFont);
  const qreal inner = card.width() - 2 * pad;
  const QRectF panel = panelRect();
  // Unless the shade is limited to the panel, it starts at the higher of the panel's top and a
  // fifth of the way down. On a card 200 high with its panel at 110, that is 40.
  const qreal shadeTop =
      sizes_.cwShadePanelOnly ? panel.top() : std::min(panel.top(), card.top() + card.height() * 0.2);
  const QRectF shade(card.left(), shadeTop, card.width(), card.bottom() - shadeTop);
  // Runs from bottom to top, so stop 0 is the card's lower edge.
  QLinearGradient g(shade.bottomLeft(), shade.topLeft());
  g.setColorAt(0, black(90));
  if (!sizes_.cwShadePanelOnly) g.setColorAt(0.6, black(72));
  g.setColorAt(1, black(0));
  p.fillRect(shade, g);
  qreal y = panel.top() + pad;
  y += paintText(p, QRectF(pad, y, inner, fm.height() * 2), titleText(), titleFont, Qt::white, 2);
  if (hasEpisodeLine()) {
    y += 4;
    y += paintText(p, QRectF(pad, y, inner, em.height()), episodeLine(), episodeFont, white(70), 1);
  }
  y += 8;
  const QRectF track(pad, y, inner, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(kGrey800);
  p.drawRoundedRect(track, 2, 2);
  p.setBrush(kRed);
  p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * progress(), track.height()), 2, 2);
  y += 4 + 4;
  // Both times share one rectangle: the position stands at the left, the duration at the right.
  paintText(p, QRectF(pad, y, inner, tm.height()), formatDuration(entry_.position), timeFont, white(70), 1);
  paintText(p, QRectF(pad, y, inner, tm.height()), formatDuration(entry_.duration), timeFont, white(70), 1,
            Qt::AlignRight);
  p.restore();
}

void ContinueWatchingCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = cardRect();
  const qreal dpr = devicePixelRatioF();
  // The card is drawn whole into a pixmap and copied until its record, size or picture
  // changes; the focus border goes over it.
  const int status = static_cast<int>(image_.status());
  if (cache_.isNull() || cachedSize_ != card.size().toSize() || cachedStatus_ != status) {
    image_.ensure(this);
    // Sized in device pixels: a 200 by 120 card at a ratio of 2 gets a 400 by 240 image. Setting
    // the ratio lets renderCard go on drawing in logical units.
    QImage img((card.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter ip(&img);
    renderCard(ip);
    // The painter must be finished before the image is converted.
    ip.end();
    cache_ = QPixmap::fromImage(img);
    cachedSize_ = card.size().toSize();
    // Read again because drawing may have moved the status on; keeping the older one would force
    // another render at the next paint.
    cachedStatus_ = static_cast<int>(image_.status());
  }
  p.drawPixmap(card.topLeft(), cache_);
  if (focused_) {
    const qreal b = sizes_.cwFocusBorder;
    p.setPen(QPen(kRed, b));
    p.setBrush(Qt::NoBrush);
    // Moved in by half the line width so that the border stays within the card. A border of 4 is
    // inset by 2 and has a radius of 7.
    p.drawRoundedRect(card.adjusted(b / 2, b / 2, -b / 2, -b / 2), 8 - b / 4, 8 - b / 4);
  }
}

ContinueWatchingRow::ContinueWatchingRow(QWidget* parent)
    : QWidget(parent), list_(new vireo::ItemList(vireo::Axis::Horizontal, this)) {
  setObjectName(QStringLiteral("continueWatchingRow"));
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        auto* card = new ContinueWatchingCard(parent);
        card->setSizes(sizes_);
        card->installEventFilter(this);
        return card;
      },
      [this](QWidget* w, int index) {
        w->setProperty("index", index);
        // An index past the end of records_ leaves the card as it was. The border needs
        // focusedRow_ to be -3, this row's number, and focusedColumn_ to match the index.
        if (index < records_.size())
          static_cast<ContinueWatchingCard*>(w)->setEntry(records_.at(index), wideLayout_,
                                                          focusedRow_ == -3 && focusedColumn_ == index);
      });
}

void ContinueWatchingRow::setSizes(const RowParams& sizes) {
  sizes_ = sizes;
  layoutList();
}

bool ContinueWatchingRow::isWide() const { return screenOf(this).width() > 800; }

// Zero without records, so the row takes no space. Otherwise it adds up the same parts as
// layoutList: a heading line of 40 and a gap of 21.6 make 62, plus the card.
int ContinueWatchingRow::preferredHeight(QSize screen) const {
  if (records_.isEmpty()) return 0;
  const bool wide = screen.width() > 800;
  return static_cast<int>(std::ceil(headingLine(screen, wide) + headingGap(screen, wide))) + cardSize(sizes_, wide).height();
}

void ContinueWatchingRow::setValues(const QList<ContinueWatchingEntry>& records, int focusedRow, int focusedColumn,
                                    vireo::ScrollController* scrollController) {
  records_ = records;
  focusedRow_ = focusedRow;
  focusedColumn_ = focusedColumn;
  list_->setScrollController(scrollController);
  if (list_->itemCount() != records_.size()) list_->setItemCount(static_cast<int>(records_.size()));
  // Needed even when the count is unchanged, so that the cards pick up new records and focus from
  // the members set above.
  list_->refresh();
}

ContinueWatchingCard* ContinueWatchingRow::cardAt(int index) const {
  return qobject_cast<ContinueWatchingCard*>(list_->itemWidget(index));
}

void ContinueWatchingRow::layoutList() {
  const QSize screen = screenOf(this);
  // Set before the refresh below, because the delegate hands it to the cards.
  wideLayout_ = screen.width() > 800;
  const int top = static_cast<int>(std::ceil(headingLine(screen, wideLayout_) + headingGap(screen, wideLayout_)));
  // Each item is the card's width plus the gap, so a card 300 wide takes 316.
  list_->setItemExtent(cardSize(sizes_, wideLayout_).width() + kGap);
  list_->setPadding(endPadding(wideLayout_), endPadding(wideLayout_));
  list_->setGeometry(0, top, width(), cardSize(sizes_, wideLayout_).height());
  list_->refresh();
}

void ContinueWatchingRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutList();
}

void ContinueWatchingRow::paintEvent(QPaintEvent*) {
  if (records_.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QSize screen = screenOf(this);
  const bool wide = screen.width() > 800;
  paintText(p, QRectF(headingInset(screen, wide), 0, width(), headingLine(screen, wide)),
            QStringLiteral("Continue Watching"), textFont(headingSize(screen, wide), QFont::Bold), Qt::white, 1);
}

// Takes left presses and releases away from the cards; other buttons and events pass through. The
// tap fires on a release inside the card, so dragging off it cancels.
bool ContinueWatchingRow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* card = qobject_cast<ContinueWatchingCard*>(o);
    if (me->button() == Qt::LeftButton && card) {
      if (e->type() == QEvent::MouseButtonRelease && card->rect().contains(me->position().toPoint()) && onTap_)
        onTap_(card->entry());
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace skin
