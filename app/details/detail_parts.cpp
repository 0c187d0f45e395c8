/*
 * Supplies the building blocks of the detail pages: a poster header, its buttons, a scrolling
 * column of rows, row titles, a blurred backdrop and helpers for taps and genres. The header takes
 * its content once, in its constructor, while setLook can restyle it later and must then have its
 * layout measured again. The column holds no scroll position of its own: keys and wheel change the
 * page's animated value, whose change callback moves the content. Delayed taps hang on the page as
 * named timers, which is how a repeated tap is recognised.
 */
#include "details/detail_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QtMath>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <vireo/blur.h>
#include <vireo/item_scroll.h>
#include <vireo/label.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>
#include <vireo/star_bar.h>
#include <vireo/timers.h>

#include "skin/rating_text.h"
#include "skin/style.h"

namespace detail {

namespace {
// Between the items of the ratings line.
constexpr int kRatingSpacing = 8;

// Plain text wrapped to its width, each line `lineHeight` times its font's size high (0: the
// font's own line, as a label draws it). An empty text still takes one line.
class DescriptionLabel : public QLabel {
 public:
  // Plain text format keeps any markup in the description from being interpreted.
  DescriptionLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
  }
  // The factor changes the height the text needs, so the layout is told as well as the painter.
  // The minimum of one line keeps an empty description from collapsing.
  void setLook(const QColor& color, qreal lineHeight) {
    color_ = color;
    lineHeight_ = lineHeight;
    setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    setMinimumHeight(qCeil(lineStep()));
    updateGeometry();
    update();
  }
  bool hasHeightForWidth() const override { return true; }
  // With a factor, the line count times the step is rounded up: 3 lines of 20.5 px give 62, so the
  // last line is not cut. Without one, QLabel's own height is used, but never less than one line.
  int heightForWidth(int width) const override {
    if (lineHeight_ <= 0) return std::max(QLabel::heightForWidth(width), qCeil(lineStep()));
    return qCeil(std::max(1, lines(width)) * lineStep());
  }
  QSize sizeHint() const override {
    if (lineHeight_ <= 0) return QLabel::sizeHint();
    // A width of 0 cannot wrap text, so QLabel's preferred width stands in for it.
    const int w = width() > 0 ? width() : QLabel::sizeHint().width();
    return {QLabel::sizeHint().width(), heightForWidth(w)};
  }
  QSize minimumSizeHint() const override {
    // A minimum width of 0 lets the column narrow the label and wrap the text instead of being
    // held open by it.
    return lineHeight_ <= 0 ? QLabel::minimumSizeHint() : QSize(0, qCeil(lineStep()));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (lineHeight_ <= 0) return QLabel::paintEvent(e);
    QPainter p(this);
    // Uses the same line count and factor as heightForWidth, so the drawn text matches the height
    // that was reserved.
    skin::paintText(p, QRectF(0, 0, width(), height()), text(), font(), color_, std::max(1, lines(width())),
                    Qt::AlignLeft, lineHeight_);
  }

 private:
  static constexpr int kAllLines = 1000;
  // Without a factor, the label's own spacing, as QLabel spaces its lines.
  qreal lineStep() const {
    return lineHeight_ > 0 ? skin::lineStep(font(), lineHeight_) : QFontMetrics(font()).lineSpacing();
  }
  // Wrapping the text costs a layout: the header paints on every scroll frame and asks its
  // height as often, so the count is kept until the width, text or font changes.
  int lines(int width) const {
    // The initial width of -1 makes the first call count. The cache fields are mutable because the
    // const size queries fill them too.
    if (width != linesWidth_ || font() != linesFont_ || text() != linesText_) {
      linesWidth_ = width;
      linesFont_ = font();
      linesText_ = text();
      lines_ = skin::textLines(linesText_, font(), width, kAllLines);
    }
    return lines_;
  }
  QColor color_ = Qt::white;
  qreal lineHeight_ = 0;
  mutable int linesWidth_ = -1;
  mutable QFont linesFont_;
  mutable QString linesText_;
  mutable int lines_ = 0;
};
}  // namespace

void playSound() { vireo::print(QStringLiteral("play sound")); }

// Does nothing for a null row or one not attached yet, so callers may scroll before the list
// exists.
void scrollRowTo(vireo::ItemScrollController* row, int index, double alignment) {
  if (row && row->isAttached()) row->scrollTo(index, 500, vireo::curves::easeInOutQuart, alignment);
}

// Runs the action once, ms after the first tap. Another tap on the same target during the wait is
// dropped and does not restart it: with 200 ms, a second tap at 100 ms changes nothing. Different
// targets wait independently, since the timer's name carries the target.
void afterTap(vireo::State* page, const QString& target, int ms, std::function<void()> action) {
  // The waiting tap is its own timer, named after its target; it stops being active as it fires.
  const QString name = QStringLiteral("tap:") + target;
  for (const vireo::Timer* waiting : page->findChildren<vireo::Timer*>(name, Qt::FindDirectChildrenOnly))
    if (waiting->isActive()) return;
  vireo::Timer::singleShot(page, ms, [page, action = std::move(action)] {
    // Checked when the timer fires, not at the tap, because the page may have been covered during
    // the wait.
    if (skin::stillOnTop(page)) action();
  })->setObjectName(name);
}

// The separator comes before each title, so Drama and Comedy give " • Drama • Comedy" and the
// result can be appended to the facts line as it is. No genres give an empty text.
QString genresText(const Poster& poster) {
  QString out;
  for (const Genre& g : poster.genres) out += QStringLiteral(" • ") + g.title.value_or(QString());
  return out;
}

QString genresIds(const Poster& poster) {
  QStringList ids;
  // A missing id becomes 0 and keeps its place: ids 3, none and 7 give "3,0,7".
  for (const Genre& g : poster.genres) ids.append(QString::number(g.id.value_or(0)));
  return ids.join(QLatin1Char(','));
}

// A glyph of 0 means a button without an icon. Only the height is fixed here; the width follows in
// setText or setLook.
DetailButton::DetailButton(char32_t glyph, bool fontAwesome, QWidget* parent)
    : QWidget(parent), glyph_(glyph), iconSet_(fontAwesome ? vireo::IconSet::FontAwesome : vireo::IconSet::Material) {
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(look_.height);
}

void DetailButton::setText(const QString& text) {
  text_ = text;
  // The width is fixed from the new text, so a changed label resizes the button at once.
  setFixedWidth(sizeHint().width());
  update();
}

void DetailButton::setGlyph(char32_t glyph) {
  if (glyph == glyph_) return;
  glyph_ = glyph;
  update();
}

void DetailButton::setIconSet(vireo::IconSet set) {
  if (set == iconSet_) return;
  iconSet_ = set;
  update();
}

void DetailButton::setFocusedLook(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  update();
}

void DetailButton::setUnfocusedWhite(int percent) {
  unfocusedWhite_ = percent;
  update();
}

void DetailButton::setLook(const skin::DetailButtonLook& look) {
  look_ = look;
  setFixedHeight(look_.height);
  // Measured again because the look's font, left inset and own width all feed sizeHint.
  setFixedWidth(sizeHint().width());
  update();
}

QFont DetailButton::labelFont() const { return skin::textFont(look_.labelPx, look_.labelWeight); }

QRectF DetailButton::labelBox() const {
  const qreal h = QFontMetricsF(labelFont()).height();
  // Centred on a whole pixel: a 17 px line in a 40 px button starts at 12, not 11.5. The 10 px
  // taken off at the end keeps text away from the right edge.
  return QRectF(look_.labelLeft, std::round((height() - h) / 2), width() - look_.labelLeft - 10, h);
}

// A look with a width wins over the text. Otherwise the text counts for at most 600 px: 80 px of
// text with a left inset of 45 gives 147, of which labelBox leaves 92 for the text, 12 more than
// it needs.
QSize DetailButton::sizeHint() const {
  if (look_.width > 0) return {look_.width, look_.height};
  const QFontMetrics fm(labelFont());
  return {std::min(fm.horizontalAdvance(text_), 600) + look_.labelLeft + 22, look_.height};
}

void DetailButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(focused_ ? QColor(Qt::white) : skin::white(unfocusedWhite_));
  const QRectF box(rect());
  p.drawRoundedRect(box, look_.radius, look_.radius);
  if (look_.border > 0) {
    // Inside the button's edge, as its fill's own border.
    const qreal h = look_.border / 2;
    p.setPen(QPen(Qt::white, look_.border));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(h, h, -h, -h), std::max<qreal>(0, look_.radius - h),
                      std::max<qreal>(0, look_.radius - h));
  }
  const QColor fg = focused_ ? QColor(Qt::black) : QColor(Qt::white);
  // The shift cancels the icon's own top and centres it vertically. In a 40 px button, a 20 px
  // icon with top 8 moves by (40 - 16 - 20) / 2 = 2 and lands at 10; its left stays as the look
  // says.
  const QRect icon = look_.icon;
  if (glyph_)
    vireo::paintIcon(p, QRectF(icon.translated(0, (height() - 2 * icon.top() - icon.height()) / 2)), glyph_, fg,
                     iconSet_);
  skin::paintText(p, labelBox(), text_, labelFont(), fg, 1);
}

void DetailButton::mouseReleaseEvent(QMouseEvent* e) {
  // Acts on release inside the button, so dragging off before letting go cancels the tap. A button
  // with no handler ignores it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// Builds the poster picture and, beside it, a text column of title, ratings, facts, description
// and buttons. The texts are set here, with absent standing in for a missing year, classification
// or duration; sizes and gaps are left to setLook.
DetailHeader::DetailHeader(const Poster& poster, const QString& genresText, bool upperTitle, QWidget* parent,
                           const QString& absent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("detailHeader"));
  image_ = new vireo::NetworkImage(this);
  image_->setObjectName(QStringLiteral("posterImage"));
  image_->setFit(vireo::ImageFit::Cover);
  image_->setPlaceholderColor(skin::white(10));
  image_->setErrorIcon(true);
  image_->setSource(poster.image.value_or(QString()));

  right_ = new QWidget(this);
  right_->setObjectName(QStringLiteral("headerText"));
  auto* col = new QVBoxLayout(right_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // The stretch on top takes the spare height, so the text sits at the bottom like the picture.
  col->addStretch(1);
  auto gap = [&](int i) {
    col->addSpacing(look_.gaps.at(i));
    // The spacer just added is kept so that setLook can resize it. The layout owns it, and setLook
    // walks all four slots, so each must be filled here.
    gaps_.at(i) = col->itemAt(col->count() - 1)->spacerItem();
  };
  // An empty title is shown empty; only a missing one has a stand-in.
  const QString title = poster.title.value_or(QStringLiteral("Untitled"));
  title_ = vireo::plainLabel(upperTitle ? title.toUpper() : title, right_);
  title_->setObjectName(QStringLiteral("title"));
  title_->setWordWrap(true);
  col->addWidget(title_);
  gap(0);

  auto* ratings = new QHBoxLayout();
  ratings->setSpacing(kRatingSpacing);
  rating_ = vireo::plainLabel(skin::ratingText(poster.rating) + QStringLiteral("/5"), right_);
  rating_->setObjectName(QStringLiteral("rating"));
  stars_ = new vireo::StarBar(right_);
  stars_->setObjectName(QStringLiteral("stars"));
  stars_->setStarSize(18);
  // Fixed on these pages whatever the poster says.
  stars_->setValue(3.5);
  // Widened by setLook to the look's gap (a spacer takes no spacing of its own).
  starGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  imdb_ = vireo::plainLabel(QStringLiteral(" •  ") + skin::ratingText(poster.imdb) + QStringLiteral(" / 10 "), right_);
  imdb_->setObjectName(QStringLiteral("imdb"));
  badge_ = vireo::plainLabel(QStringLiteral("IMDb"), right_);
  badge_->setObjectName(QStringLiteral("imdbBadge"));
  for (QWidget* w : {static_cast<QWidget*>(rating_), static_cast<QWidget*>(stars_), static_cast<QWidget*>(imdb_),
                     static_cast<QWidget*>(badge_)})
    ratings->addWidget(w);
  // Index 2 falls between the stars and the IMDb text, because the loop has already placed the
  // rating at 0 and the stars at 1.
  ratings->insertItem(2, starGap_);
  ratings->addStretch(1);
  col->addLayout(ratings);
  gap(1);

  const QString year = poster.year ? QString::number(*poster.year) : absent;
  meta_ =
      vireo::plainLabel(year + QStringLiteral(" • ") + poster.classification.value_or(absent) + QStringLiteral(" • ") +
                            poster.duration.value_or(absent) + QStringLiteral(" ") + genresText,
                        right_);
  meta_->setObjectName(QStringLiteral("meta"));
  col->addWidget(meta_);
  gap(2);
  description_ = new DescriptionLabel(poster.description, right_);
  description_->setObjectName(QStringLiteral("description"));
  col->addWidget(description_);
  gap(3);
  buttons_ = new QHBoxLayout();
  buttons_->setSpacing(12);
  col->addLayout(buttons_);
  // The badge and the description are left out, as setLook gives them their own colours.
  for (QLabel* l : {title_, rating_, imdb_, meta_}) l->setStyleSheet(QStringLiteral("color: white;"));
  // Must come last: it touches the labels, gaps and spacers created above.
  setLook(look_);
}

// Applies measures, fonts and colours to the existing widgets and leaves their texts alone, so it
// can be called again at any time after construction.
void DetailHeader::setLook(const skin::DetailHeaderLook& look) {
  look_ = look;
  image_->setCornerRadius(look_.posterRadius);
  for (int i = 0; i < 4; ++i) gaps_.at(i)->changeSize(0, look_.gaps.at(i), QSizePolicy::Minimum, QSizePolicy::Fixed);
  // The row's own 8 px spacing is already there, so a gap of 20 needs a 12 px spacer; gaps of 8 or
  // less need none.
  starGap_->changeSize(std::max(0, look_.starGap - kRatingSpacing), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  // A size of 0 leaves the label's own font at that weight.
  auto font = [](QLabel* l, qreal px, int weight) {
    QFont f = px > 0 ? skin::textFont(px, weight) : l->font();
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
  };
  font(title_, look_.titlePx, look_.titleWeight);
  font(rating_, look_.ratingPx, look_.ratingWeight);
  // Passing the label's current weight back changes its size alone.
  font(imdb_, look_.imdbPx, imdb_->font().weight());
  font(badge_, look_.badgePx, look_.badgeWeight);
  badge_->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:3px;padding:1px 5px;")
                            .arg(look_.badgeFill.name(QColor::HexArgb), look_.badgeText.name(QColor::HexArgb)));
  font(meta_, look_.factsPx, look_.factsWeight);
  auto* description = static_cast<DescriptionLabel*>(description_);
  description->setFont(skin::textFont(look_.descriptionPx));
  description->setLook(skin::white(look_.descriptionWhite), look_.descriptionLineHeight);
  // A maximum of 0 means no limit, so the description may grow with its text.
  description->setMaximumHeight(look_.descriptionMaxHeight > 0 ? look_.descriptionMaxHeight : QWIDGETSIZE_MAX);
  // A spacer changed after it joined a layout is not noticed until the layout is invalidated.
  if (right_->layout()) right_->layout()->invalidate();
}

// The picture takes a sixth of the width after a 40 px margin, then 30 px of space. For 1280 px
// that is 213, so the text starts at 283 and is 957 wide, leaving 40 px on the right.
QRect DetailHeader::textBox(QSize size) const {
  const int w = size.width() / 6;
  return {40 + w + 30, 10, size.width() - w - 110, size.height() - 20};
}

// Measures the column at the width textBox will give it, since wrapped text gets taller as it
// narrows. The 20 px restore the 10 px that textBox leaves above and below; its height argument
// does not matter here.
int DetailHeader::neededHeight(int width) const {
  const int textWidth = textBox(QSize(width, 0)).width();
  QLayout* col = right_->layout();
  return (col && col->hasHeightForWidth() ? col->heightForWidth(textWidth) : col->sizeHint().height()) + 20;
}

void DetailHeader::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width() / 6;
  // Keeps a 2:3 poster shape until the header is too low: at 1280 px wide the picture would be 213
  // by 319, but a 300 px header limits it to 280. It stays 10 px above the bottom.
  const int h = std::min(height() - 20, w * 3 / 2);
  image_->setGeometry(40, height() - h - 10, w, h);
  right_->setGeometry(textBox(size()));
}

// The scroll value is handed in by the page. Setting its change callback here ties its movement to
// place, so scrolling needs no call into this widget.
DetailRows::DetailRows(vireo::AnimatedValue* scrollController, QWidget* parent)
    : QWidget(parent), content_(new QWidget(this)), layout_(new QVBoxLayout(content_)), offset_(scrollController) {
  layout_->setContentsMargins(0, 0, 0, 30);
  layout_->setSpacing(14);
  offset_->setOnChange([this](double) { place(); });
}

DetailRows::~DetailRows() {
  // The callback captures this widget, and the value may outlive it, so it is taken off before the
  // widget goes.
  if (offset_) offset_->setOnChange(nullptr);
}

void DetailRows::addRow(QWidget* row) { layout_->addWidget(row); }

double DetailRows::offset() const { return offset_->value(); }
double DetailRows::targetOffset() const { return offset_->target(); }

// Brings a row to the top, or as near as the end of the content allows: with 1500 px of content in
// a 700 px view, a row at 1000 stops at 800. An index out of range is ignored.
void DetailRows::scrollToRow(int index) {
  if (index < 0 || index >= layout_->count()) return;
  // Sizing the content and activating its layout first gives newly added rows their real
  // positions; otherwise y could be out of date.
  content_->resize(width(), std::max(height(), content_->sizeHint().height()));
  layout_->activate();
  QWidget* row = layout_->itemAt(index)->widget();
  offset_->animateTo(std::clamp<double>(row ? row->y() : 0, 0, maxOffset()), 500, vireo::curves::easeInOutQuart);
}

// Content that fits the view gives 0, so there is nothing to scroll.
double DetailRows::maxOffset() const { return std::max(0, content_->sizeHint().height() - height()); }

void DetailRows::wheelEvent(QWheelEvent* e) {
  // The page's column is a list of rows like any other: a vertical turn that no row took
  // scrolls it, and one it cannot take goes on.
  e->ignore();
  // Counts from the target rather than the current value, so a turn during a running scroll
  // continues from where that scroll was heading.
  if (const std::optional<double> next =
          vireo::wheelTarget(*e, vireo::Axis::Vertical, offset_->target(), maxOffset())) {
    offset_->jumpTo(*next);
    e->accept();
  }
}

void DetailRows::place() {
  // The content moves up by the offset, rounded to whole pixels, and is never shorter than the
  // view.
  content_->setGeometry(0, -qRound(offset_->value()), width(), std::max(height(), content_->sizeHint().height()));
}

void DetailRows::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The content's width and least height depend on this widget's size, so it is placed again even
  // when the offset has not moved.
  place();
}

vireo::BlurredImage* backdrop(const Poster& poster, double sigma, QWidget* parent) {
  auto* b = new vireo::BlurredImage(parent);
  b->setObjectName(QStringLiteral("backdrop"));
  b->setSigma(sigma);
  b->setVeil(0.5);
  b->setFadeMs(300);
  // A cover that is missing or empty falls back to the placeholder picture.
  if (poster.cover && !poster.cover->isEmpty()) b->setSource(*poster.cover);
  else b->setAsset(skin::placeholderPicture());
  return b;
}

// The height of 34 is the 26 px text box of paintEvent with 4 px above and below.
RowTitle::RowTitle(const QString& text, QWidget* parent) : QWidget(parent), text_(text) { setFixedHeight(34); }

void RowTitle::setLook(qreal pixelSize, int weight, int restWhite) {
  pixelSize_ = pixelSize;
  weight_ = weight;
  restWhite_ = restWhite;
  update();
}

QFont RowTitle::textFont() const { return skin::textFont(pixelSize_, weight_); }

// The highlight overrides the look's resting white, which applies again once it is off.
QColor RowTitle::color() const { return on_ ? QColor(Qt::white) : skin::white(restWhite_); }

void RowTitle::setHighlighted(bool on) {
  if (on == on_) return;
  on_ = on;
  update();
}

void RowTitle::setText(const QString& text) {
  text_ = text;
  update();
}

void RowTitle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The 50 px on either side line the text up inside the row, and the title is held to one line.
  skin::paintText(p, QRectF(50, 4, width() - 100, 26), text_, textFont(), color(), 1);
}

}  // namespace detail
