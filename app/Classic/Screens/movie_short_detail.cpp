/*
 * Shows a title, rating line, details, description and button for a poster or channel, in a large
 * and a compact form. ShortDetailBase owns the parts and their layout; its two subclasses fill in
 * the texts, call relayout and choose the pages to open. LinesText measures and paints the text,
 * with heights kept in a shared cache. For the large form, `prepare` has a worker draw and measure
 * the texts of likely next items, and the UI thread then stores them in the caches under the keys
 * that painting and layout look up.
 */
#include "Classic/Screens/movie_short_detail.h"

#include <QApplication>
#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/star_bar.h>
#include <vireo/timers.h>
#include <vireo/worker.h>

#include "skin/rating_text.h"
#include "skin/style.h"
#include "details/channel_detail.h"
#include "details/detail_parts.h"
#include "details/movies_widget.h"

namespace {
constexpr char32_t kInfo = 0xe88e;

// The small "IMDb" badge.
class ImdbBadge : public QWidget {
 public:
  ImdbBadge(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setObjectName(QStringLiteral("imdbBadge"));
    setFixedSize(36, 18);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setPen(Qt::black);
    p.setFont(skin::textFont(11, QFont::Black));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("IMDb"));
  }

 private:
  QColor fill_;
};

QString orEmpty(const std::optional<QString>& s) { return s.value_or(QString()); }
// Missing parts leave their bullets in place: with no year or duration, a poster rated PG reads "
// • PG •  " followed by its genres.
QString posterMeta(const Poster& p, const QString& genres) {
  return (p.year ? QString::number(*p.year) : QString()) + QStringLiteral(" • ") + orEmpty(p.classification) +
         QStringLiteral(" • ") + orEmpty(p.duration) + QStringLiteral(" ") + genres;
}
}  // namespace

// The pages are built now but pushed after kOpenMs, and dropped if this widget's screen is no
// longer on top by then. They are pushed in list order, so the last one ends up in front; null
// entries are skipped. Without an enclosing state, the current navigator is used.
void ShortDetailBase::pushLater(std::vector<std::shared_ptr<const vireo::Screen>> screens) {
  vireo::Timer::singleShot(this, ShortDetailBase::kOpenMs, [this, screens = std::move(screens)] {
    vireo::State* state = skin::stateOf(this);
    if (state && !skin::stillOnTop(state)) return;
    vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
    if (!nav) return;
    for (const auto& screen : screens)
      if (screen) nav->push(screen, vireo::Transition::ZeroLength);
  });
}

// A title of blanks counts as missing, but a real one is returned with its own spaces untouched.
QString ShortDetailBase::titleOf(const std::optional<QString>& t) {
  return t && !t->trimmed().isEmpty() ? *t : noTitle();
}

QString ShortDetailBase::descriptionOf(const QString& d) { return d.trimmed().isEmpty() ? noDescription() : d; }

LinesText::LinesText(qreal pixelSize, int weight, QColor color, int lines, QWidget* parent)
    : QWidget(parent), font_(skin::textFont(pixelSize, weight)), color_(color), lines_(lines) {
  // Lets clicks fall through to whatever lies beneath the text.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LinesText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void LinesText::setLineHeight(qreal factor) {
  lineHeight_ = factor;
  update();
}

int LinesText::lineHeight() const { return static_cast<int>(std::ceil(skin::lineStep(font_, lineHeight_))); }

int LinesText::widthOf(const QString& text) const {
  return static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(text)));
}

// Gathers all that decides how the text is drawn, so that drawing ahead and measuring can work
// from a plain value instead of the widget.
skin::TextLook LinesText::lookOf(const QString& text, int width) const {
  skin::TextLook look{text, font_, color_, static_cast<qreal>(width), lines_};
  look.lineHeight = lineHeight_;
  look.dpr = devicePixelRatioF();
  return look;
}

namespace {
// Wrapping a long description costs as much as drawing it: each is measured once.
QCache<QString, int>& heights() {
  // Holds up to 4000 heights at the default cost of one each and drops the least recently used.
  // QCache has no locking, so it is touched on the UI thread alone.
  static QCache<QString, int> cache(4000);
  return cache;
}
qint64 measuredHere = 0;
qint64 drawnHere = 0;
}  // namespace

// Must include each field measureHeight reads, or a height for another look would be returned.
// Colour and pixel ratio are left out because they don't affect the measurement. The control
// character keeps the end of the text apart from the font key.
QString LinesText::heightKey(const skin::TextLook& look) {
  return look.text + QLatin1Char('\x1f') + look.font.key() + QLatin1Char('/') + QString::number(look.width) +
         QLatin1Char('/') + QString::number(look.lines) + QLatin1Char('/') + QString::number(look.lineHeight);
}

// Runs on the worker as well as the UI thread, so it uses its argument alone and leaves the cache
// to its callers.
int LinesText::measureHeight(const skin::TextLook& look) {
  if (look.text.isEmpty()) return 0;
  const QFont font = skin::detachedFont(look.font);
  // With a line height set, the wrapped lines are counted and multiplied: 3 lines at a step of
  // 15.4 make 46.2, rounded up to 47.
  if (look.lineHeight > 0)
    return static_cast<int>(
        std::ceil(skin::textLines(look.text, font, look.width, look.lines) * skin::lineStep(font, look.lineHeight)));
  const QFontMetricsF fm(font);
  const QRectF r = fm.boundingRect(QRectF(0, 0, look.width, 1e6), Qt::TextWordWrap, look.text);
  const int line = static_cast<int>(std::ceil(fm.height()));
  // Caps the wrapped height at the allowed lines. With a line of 16 and a limit of 1, text that
  // wraps to 46 gets 16.
  return std::min(static_cast<int>(std::ceil(r.height())), line * look.lines);
}

// The cache takes ownership of the new int and deletes it on eviction or when the same key is
// inserted again.
void LinesText::holdHeight(const QString& key, int height) { heights().insert(key, new int(height)); }

qint64 LinesText::heightsMeasuredHere() { return measuredHere; }

qint64 LinesText::textsDrawnInPaint() { return drawnHere; }

// Counts and stores a measurement only on a cache miss, so heights brought in by `prepare` cost
// nothing here. Empty text is 0 high and isn't stored.
int LinesText::heightOf(const QString& text, int width) const {
  if (text.isEmpty()) return 0;
  const skin::TextLook look = lookOf(text, width);
  if (const int* h = heights().object(heightKey(look))) return *h;
  ++measuredHere;
  const int h = measureHeight(look);
  holdHeight(heightKey(look), h);
  return h;
}

void LinesText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qint64 before = skin::textsDrawnInPaint();
  skin::paintText(p, QRectF(rect()), text_, font_, color_, lines_, Qt::AlignLeft, lineHeight_);
  // The shared counter moves only if paintText had to draw the text itself, so this counts the
  // paints that found nothing ready.
  if (skin::textsDrawnInPaint() != before) ++drawnHere;
}

ShortDetailBase::ShortDetailBase(const Look& look, QWidget* parent)
    : QWidget(parent),
      look_(look),
      title_(new LinesText(look.title, QFont::Black, Qt::white, 1, this)),
      rating_(new LinesText(look.line, QFont::Normal, Qt::white, 1, this)),
      stars_(new vireo::StarBar(this)),
      imdb_(new LinesText(look.line - 2, QFont::Normal, Qt::white, 1, this)),
      badge_(new ImdbBadge(look.imdbBadge, this)),
      meta_(new LinesText(look.line, QFont::Normal, Qt::white, 1, this)),
      description_(new LinesText(look.description, QFont::Normal, skin::white(60), look.descriptionLines, this)),
      button_(new detail::DetailButton(kInfo, false, this)) {
  title_->setObjectName(QStringLiteral("shortTitle"));
  meta_->setObjectName(QStringLiteral("shortMeta"));
  description_->setObjectName(QStringLiteral("shortDescription"));
  description_->setLineHeight(look.descriptionLineHeight);
  stars_->setObjectName(QStringLiteral("shortStars"));
  stars_->setStarSize(15);
  stars_->setReadOnly(true);
  stars_->setOnChanged(vireo::printValue);
  button_->setObjectName(QStringLiteral("moreDetails"));
  button_->setText(QStringLiteral("More details"));
  button_->setOnTap([this] { openDetails(); });
}

void ShortDetailBase::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

// Keeps flags_ and flagBullets_ the same length, as placeFlags indexes both together. Existing
// widgets are reused and just given a new source; a country without an image gets an empty one.
void ShortDetailBase::setFlags(const QList<Country>& countries) {
  while (flags_.size() > countries.size()) {
    delete flags_.takeLast();
    delete flagBullets_.takeLast();
  }
  while (flags_.size() < countries.size()) {
    auto* bullet = new LinesText(20, QFont::Normal, Qt::white, 1, this);
    bullet->setObjectName(QStringLiteral("flagBullet"));
    bullet->setText(QStringLiteral(" • "));
    // Qt leaves a child hidden when it is added to a parent that is already visible, so new
    // bullets and flags must be shown explicitly.
    bullet->show();
    flagBullets_.append(bullet);
    auto* flag = new vireo::NetworkImage(this);
    flag->setFit(vireo::ImageFit::Contain);
    flag->setFadeMs(500);
    flag->setObjectName(QStringLiteral("countryFlag"));
    flag->show();
    flags_.append(flag);
  }
  for (int i = 0; i < countries.size(); ++i) flags_[i]->setSource(orEmpty(countries[i].image));
}

// Lays bullet and flag pairs from x rightwards, centred on midY. With a bullet 20 wide and x at
// 200, the first flag starts at 220 and the next bullet at 245.
void ShortDetailBase::placeFlags(int x, int midY) {
  constexpr int kFlagWidth = 25, kFlagHeight = 16;
  for (int i = 0; i < flags_.size(); ++i) {
    LinesText* bullet = flagBullets_[i];
    const int bh = bullet->lineHeight();
    bullet->setGeometry(x, midY - bh / 2, bullet->textWidth() + 1, bh);
    x += bullet->width();
    flags_[i]->setGeometry(x, midY - kFlagHeight / 2, kFlagWidth, kFlagHeight);
    x += kFlagWidth;
  }
}

// Stacks the parts downwards from (x, y), while the button is anchored to the bottom right. The
// description comes last and takes what room is left between the two, so the order of the steps
// matters.
void ShortDetailBase::layoutColumn(int x, int y, int width, int buttonBottom) {
  // The compact form's width formula goes negative below 68 pixels: at 60 it gives 40 - 45 = -5.
  width = std::max(0, width);
  const int th = title_->heightIn(width);
  title_->setGeometry(x, y, width, th);
  y += th + look_.afterTitle;
  // At least 20 high, so that a small font still leaves room for the 18-pixel badge.
  const int lh = std::max(rating_->lineHeight(), 20);
  int cx = x;
  rating_->setGeometry(cx, y, rating_->textWidth() + 2, lh);
  cx += rating_->width() + 6;
  const QSize ss = stars_->sizeHint();
  stars_->setGeometry(cx, y + (lh - ss.height()) / 2, ss.width(), ss.height());
  cx += ss.width() + 10;
  // isVisibleTo ignores whether this widget itself is shown. With isVisible, a layout done while
  // the panel is hidden would leave the IMDb part out, and the flags would land on top of it
  // later.
  if (imdb_->isVisibleTo(this)) {
    imdb_->setGeometry(cx, y, imdb_->textWidth() + 2, lh);
    cx += imdb_->width() + 4;
    badge_->move(cx, y + (lh - badge_->height()) / 2);
  }
  placeFlags(cx, y + lh / 2);
  y += lh + 10;
  meta_->setGeometry(x, y, width, meta_->lineHeight());
  y += meta_->lineHeight() + look_.beforeDescription;
  // The lowest point the description may reach, 10 above the button. With a height of 300, a
  // button 40 high and buttonBottom 20, that is 230, so a description starting at 150 gets at most
  // 80; one starting below 230 gets 0.
  const int bottom = height() - buttonBottom - button_->height() - 10;
  description_->setGeometry(x, y, width, std::max(0, std::min(description_->heightIn(width), bottom - y)));
  // Leaves the same margin x on the right as the column has on the left, without going past the
  // left edge.
  button_->move(std::max(0, this->width() - button_->width() - x), height() - buttonBottom - button_->height());
}

MovieShortDetailWidget::MovieShortDetailWidget(std::optional<Poster> poster, std::optional<Channel> channel,
                                               QColor color, QWidget* parent)
    : ShortDetailBase(Look{45, 13, 11, 5}, parent) {
  setObjectName(QStringLiteral("movieShortDetail"));
  setValues(poster, channel, color);
}

// Called on the worker too, so it must depend on its arguments alone. A poster wins over a
// channel, and with neither the texts stay empty.
ShortDetailBase::Texts MovieShortDetailWidget::textsOf(const std::optional<Poster>& poster,
                                                       const std::optional<Channel>& channel) {
  Texts t;
  if (poster) {
    t.title = titleOf(poster->title);
    t.rating = skin::ratingText(poster->rating) + QStringLiteral("/5");
    t.imdb = QStringLiteral("  • ") + skin::ratingText(poster->imdb) + QStringLiteral(" / 10 ");
    t.imdbShown = true;
    t.meta = posterMeta(*poster, poster->getGenresList().value_or(QString()));
    t.description = descriptionOf(poster->description);
  } else if (channel) {
    t.title = titleOf(channel->title);
    t.rating = skin::ratingText(channel->rating) + QStringLiteral("/5");
    t.meta = QStringLiteral(" ") + orEmpty(channel->classification) + QStringLiteral("  ") +
             channel->getCategoriesList().value_or(QString());
    t.description = descriptionOf(channel->description);
  }
  return t;
}

void ShortDetailBase::showTexts(const Texts& t) {
  title_->setText(t.title);
  rating_->setText(t.rating);
  imdb_->setText(t.imdb);
  meta_->setText(t.meta);
  description_->setText(t.description);
}

// Read on the UI thread, because the worker may not ask widgets for fonts or pixel ratio. The
// rating and IMDb looks carry width 0 until drawAhead works out the real one from the text.
ShortDetailBase::PartLooks ShortDetailBase::partLooks(int width) const {
  return {title_->lookOf(QString(), width), rating_->lookOf(QString(), 0), imdb_->lookOf(QString(), 0),
          meta_->lookOf(QString(), width), description_->lookOf(QString(), width)};
}

// Runs on the worker and writes to `out` alone. The looks have to equal those used on screen,
// width included, or the keys won't match and the work is wasted.
void ShortDetailBase::drawAhead(const PartLooks& looks, const Texts& t, Drawn& out) {
  auto draw = [&](skin::TextLook look, const QString& text, bool natural) {
    if (text.isEmpty()) return;
    look.text = text;
    // As layoutColumn sizes the rating and IMDb parts: their text's width and 2.
    if (natural)
      look.width = std::ceil(QFontMetricsF(skin::detachedFont(look.font)).horizontalAdvance(text)) + 2;
    if (look.width <= 0) return;
    out.texts.append({skin::textKey(look), skin::drawText(look)});
  };
  auto measure = [&](skin::TextLook look, const QString& text) {
    if (text.isEmpty()) return;
    look.text = text;
    out.heights.append({LinesText::heightKey(look), LinesText::measureHeight(look)});
  };
  draw(looks.title, t.title, false);
  draw(looks.rating, t.rating, true);
  if (t.imdbShown) draw(looks.imdb, t.imdb, true);
  draw(looks.meta, t.meta, false);
  draw(looks.description, t.description, false);
  // Just these two are measured, since layoutColumn asks for a wrapped height for the title and
  // the description alone.
  measure(looks.title, t.title);
  measure(looks.description, t.description);
}

void MovieShortDetailWidget::setValues(const std::optional<Poster>& poster, const std::optional<Channel>& channel,
                                       QColor color) {
  // Stored before the early return, because openDetails uses the colour even when the item hasn't
  // changed.
  color_ = color;
  // bound_ lets the first call through: with neither poster nor channel, the values would equal
  // the initial ones and the parts would not be hidden.
  if (bound_ && poster == poster_ && channel == channel_) return;
  bound_ = true;
  poster_ = poster;
  channel_ = channel;
  // The poster's section is drawn over the channel's when both are given.
  const bool any = poster_ || channel_;
  for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(rating_), static_cast<QWidget*>(stars_),
                     static_cast<QWidget*>(meta_), static_cast<QWidget*>(description_)})
    w->setVisible(any);
  imdb_->setVisible(poster_.has_value());
  badge_->setVisible(poster_.has_value());
  if (any) showTexts(textsOf(poster_, channel_));
  if (poster_) stars_->setValue(poster_->rating);
  else if (channel_) stars_->setValue(channel_->rating);
  // Flags belong to a channel shown without a poster; an empty list removes those left by the item
  // before.
  setFlags(!poster_ && channel_ ? channel_->countries : QList<Country>{});
  // Comes last, as text widths, the IMDb part's visibility and the number of flags all shape the
  // layout.
  relayout();
}

namespace {
// Changed on the UI thread only: raised when a batch starts and lowered when its result arrives,
// even if the widget is gone by then.
int underWay = 0;
}  // namespace

int MovieShortDetailWidget::drawingsAhead() { return underWay; }

// A newer list replaces one still waiting, so quick focus moves don't queue up. If a batch is
// running, its completion picks up the latest list.
void MovieShortDetailWidget::prepare(QList<Item> items) {
  waiting_ = std::move(items);
  if (!preparing_) startPreparing();
}

void MovieShortDetailWidget::startPreparing() {
  if (!waiting_) return;
  const QList<Item> items = std::move(*waiting_);
  // Moving from an optional leaves it engaged, so without the reset the next call would take the
  // emptied list for waiting work.
  waiting_.reset();
  const int width = columnWidth();
  if (width <= 0) return;
  // Only what is not drawn already goes to the worker; the texts are made there too.
  QList<Item> fresh;
  for (const Item& item : items) {
    if (!item.poster && !item.channel) continue;
    // Poster 12 in a column 600 wide becomes "p12/", its title and "/600". The title separates
    // items without an id, which share -1, and the width makes a resized column draw again.
    const QString id = (item.poster ? QStringLiteral("p%1/").arg(item.poster->id.value_or(-1)) + titleOf(item.poster->title)
                                    : QStringLiteral("c%1/").arg(item.channel->id.value_or(-1)) + titleOf(item.channel->title)) +
                       QLatin1Char('/') + QString::number(width);
    // Ids are entered before the drawing starts, so an item listed twice is drawn once. A hit
    // keeps its place, which makes the list drop by age of first request, not by last use.
    if (recent_.contains(id)) continue;
    // Fewer than the text cache holds: one drawn ahead is still there when it shows.
    recent_.prepend(id);
    while (recent_.size() > 8) recent_.removeLast();
    fresh.append(item);
  }
  if (fresh.isEmpty()) return;
  preparing_ = true;
  QPointer<MovieShortDetailWidget> self(this);
  ++underWay;
  vireo::startAheadOfNeed("summaries", [self, looks = partLooks(width), fresh = std::move(fresh)] {
    Drawn drawn;
    for (const Item& item : fresh) drawAhead(looks, textsOf(item.poster, item.channel), drawn);
    // Handed to the UI thread, the only one that keeps texts and reads `self`.
    QMetaObject::invokeMethod(
        qApp,
        [self, drawn = std::move(drawn)]() mutable {
          // The results are stored even when the widget has been destroyed, since the caches are
          // shared and don't belong to it.
          for (auto& [key, text] : drawn.texts) skin::holdText(key, std::move(text));
          for (const auto& [key, height] : drawn.heights) LinesText::holdHeight(key, height);
          --underWay;
          if (!self) return;
          self->textsPrepared_ += static_cast<int>(drawn.texts.size());
          // Cleared before the next start: if nothing fresh is waiting, startPreparing returns
          // early and a later `prepare` must find the way open.
          self->preparing_ = false;
          self->startPreparing();
        },
        Qt::QueuedConnection);
  });
}

void MovieShortDetailWidget::relayout() { layoutColumn(50, 20, columnWidth()); }

// If both are set, the channel page is pushed first and the poster's page ends up on top. With
// neither, the list is empty and nothing opens.
void MovieShortDetailWidget::openDetails() {
  std::vector<std::shared_ptr<const vireo::Screen>> pages;
  if (channel_) pages.push_back(vireo::make<ChannelDetail>(*channel_));
  if (poster_) pages.push_back(classicPosterPage(color_, *poster_));
  pushLater(std::move(pages));
}

MovieShortDetailMiniWidget::MovieShortDetailMiniWidget(QColor color, Poster poster, QWidget* parent)
    : ShortDetailBase(Look{25, 12, 11, 4}, parent) {
  setObjectName(QStringLiteral("movieShortDetailMini"));
  setValues(color, poster);
}

// Unlike the large form, this one has no check for an unchanged item: each call sets the texts and
// lays out again. It shows no flags and its IMDb part stays visible.
void MovieShortDetailMiniWidget::setValues(QColor color, const Poster& poster) {
  color_ = color;
  poster_ = poster;
  genresText_.clear();
  // Each genre brings its own leading bullet, so two genres give " • Drama • Comedy", and no
  // genres add nothing.
  for (const Genre& g : poster_.genres) genresText_ += QStringLiteral(" • ") + g.title.value_or(QString());
  title_->setText(titleOf(poster_.title));
  rating_->setText(skin::ratingText(poster_.rating) + QStringLiteral(" / 5"));
  stars_->setValue(poster_.rating);
  imdb_->setText(QStringLiteral("  •   ") + skin::ratingText(poster_.imdb) + QStringLiteral(" / 10"));
  meta_->setText(posterMeta(poster_, genresText_));
  description_->setText(descriptionOf(poster_.description));
  relayout();
}

// The column ends at two thirds of the width: at 1920 it is 1280 - 45 = 1235 wide and, starting at
// 45, reaches 1280.
void MovieShortDetailMiniWidget::relayout() { layoutColumn(45, 0, width() * 2 / 3 - 45); }

void MovieShortDetailMiniWidget::openDetails() { pushLater({classicPosterPage(color_, poster_)}); }
