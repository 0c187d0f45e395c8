/*
 * Stacks a slide carousel, its page dots and a summary of the focused tile, and crossfades between
 * them as the home's focus enters or leaves its rows. The home passes its values to
 * SlideWidget::setValues, which updates the pages, dots and summary and animates rows_ towards 0
 * or 1. That one value drives both the geometry in relayout and the opacities in applyFades. Page
 * turns come back from the carousel through pageChanged, which moves the wide dot and reports the
 * index. SlideItemWidget fills one page from a poster, a channel or just a title.
 */
#include "widget/slide_widget.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <vireo/star_bar.h>

#include "skin/rating_text.h"
#include "skin/style.h"
#include "details/channel_detail.h"
#include "details/detail_parts.h"
#include "ui/movie/movies_widget.h"

namespace {
constexpr int kSide = 50;

// The page dots, one per slide; the wide one stands for the page shown.
class Dots : public QWidget {
 public:
  // Both pointers are borrowed from the SlideWidget, so the dots see a new list or position
  // without a setter and need only an update() to redraw.
  Dots(const QList<Slide>* slides, const vireo::AnimatedValue* active, QWidget* parent)
      : QWidget(parent), slides_(slides), active_(active) {
    setObjectName(QStringLiteral("slideDots"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const int n = static_cast<int>(slides_->size());
    if (n == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Dots of 7, 8 apart; the active one three times as wide, its width moving with the page.
    qreal x = width() - (n * 7 + (n - 1) * 8 + 14);
    for (int i = 0; i < n; ++i) {
      // Closeness of this dot to the active position, from 0 to 1. At 1.25, dot 1 gets 0.75 and is
      // 17.5 wide, dot 2 gets 0.25 and is 10.5 wide. The two shares add up to 1, so the row keeps
      // its total width while the wide dot travels.
      const qreal near = std::max(0.0, 1.0 - std::abs(active_->value() - i));
      const qreal w = 7 + 14 * near;
      QColor c = skin::white(24);
      const QColor purple(0x9c, 0x27, 0xb0);
      // Each channel moves by the same share, from faint white at 0 to opaque purple at 1.
      c.setRedF(c.redF() + (purple.redF() - c.redF()) * near);
      c.setGreenF(c.greenF() + (purple.greenF() - c.greenF()) * near);
      c.setBlueF(c.blueF() + (purple.blueF() - c.blueF()) * near);
      c.setAlphaF(c.alphaF() + (1.0 - c.alphaF()) * near);
      p.setBrush(c);
      p.drawRoundedRect(QRectF(x, height() - 7, w, 7), 3.5, 3.5);
      x += w + 8;
    }
  }

 private:
  const QList<Slide>* slides_;
  const vireo::AnimatedValue* active_;
};
}  // namespace

SlideItemWidget::SlideItemWidget(QColor color, Slide slide, QWidget* parent)
    : ShortDetailBase(Look{45, 13, 11, 5}, parent) {
  setObjectName(QStringLiteral("slideItem"));
  button_->setGlyph(vireo::icons::playArrow);
  button_->setText(QStringLiteral("Watch now"));
  setValues(color, slide);
}

void SlideItemWidget::setValues(QColor color, const Slide& slide) {
  color_ = color;
  slide_ = slide;
  // A slide with neither poster nor channel keeps only its title and button. Visibility is set
  // both ways because the carousel's delegate fills a page after creating it with an empty slide,
  // and setValues may run on it again.
  const bool rated = slide_.poster || slide_.channel;
  title_->setText(titleOf(slide_.title));
  rating_->setVisible(rated);
  stars_->setVisible(rated);
  description_->setVisible(rated);
  imdb_->setVisible(slide_.poster.has_value());
  badge_->setVisible(slide_.poster.has_value());
  meta_->setVisible(rated);
  // A poster takes precedence when the slide has a channel too; relayout follows the same order.
  if (slide_.poster) {
    const Poster& p = *slide_.poster;
    rating_->setText(skin::ratingText(p.rating) + QStringLiteral(" / 5"));
    stars_->setValue(p.rating);
    imdb_->setText(QStringLiteral("•  ") + skin::ratingText(p.imdb) + QStringLiteral(" / 10 "));
    // The separators stay when a part is missing: year 2020 and genre Drama without a duration
    // give "2020 •  • Drama".
    meta_->setText((p.year ? QString::number(*p.year) : QString()) + QStringLiteral(" • ") +
                   p.duration.value_or(QString()) + QStringLiteral(" • ") + p.getGenresList().value_or(QString()));
    description_->setText(descriptionOf(p.description));
    // Clears flags that an earlier channel may have left on this page.
    setFlags({});
  } else if (slide_.channel) {
    const Channel& c = *slide_.channel;
    rating_->setText(skin::ratingText(c.rating) + QStringLiteral(" / 5"));
    stars_->setValue(c.rating);
    meta_->setText(QStringLiteral(" ") + c.classification.value_or(QString()) + QStringLiteral("  ") +
                   c.getCategoriesList().value_or(QString()));
    description_->setText(descriptionOf(c.description));
    setFlags(c.countries);
  } else {
    setFlags({});
  }
  relayout();
}

void SlideItemWidget::setFocusedLook(bool focused) { button_->setFocusedLook(focused); }

void SlideItemWidget::relayout() {
  // The flags follow the categories on the channel's line; the rating line keeps its stars.
  layoutColumn(kSide, 20, width() * 2 / 3 - kSide, kButtonBottom);
  if (!slide_.channel || slide_.poster) return;
  // Must come after layoutColumn, since it reads the position that the meta line has just been
  // given.
  placeFlags(meta_->x() + meta_->textWidth(), meta_->y() + meta_->height() / 2);
}

void SlideItemWidget::openDetails() {
  std::vector<std::shared_ptr<const vireo::Screen>> pages;
  // A slide with both records yields two pages, the channel's first, unlike the text on the slide,
  // which shows the poster alone.
  if (slide_.channel) pages.push_back(vireo::make<ChannelDetail>(*slide_.channel));
  if (slide_.poster) pages.push_back(classicPosterPage(color_, *slide_.poster));
  pushLater(std::move(pages));
}

SlideWidget::SlideWidget(vireo::CarouselController* controller, int focusedRow, int slideIndex,
                         const QList<Slide>& slides, std::function<void(int)> onPageChanged,
                         std::optional<Poster> poster, std::optional<Channel> channel, QColor color, QWidget* parent)
    : QWidget(parent),
      color_(color),
      focusedRow_(focusedRow),
      slideIndex_(slideIndex),
      carousel_(new vireo::Carousel(this)),
      summary_(new MovieShortDetailWidget(poster, channel, color, this)),
      rows_(focusedRow >= 0 ? 1.0 : 0.0, this),
      dot_(slideIndex, this) {
  setObjectName(QStringLiteral("slideWidget"));
  dots_ = new Dots(&slides_, &dot_, this);
  carousel_->setObjectName(QStringLiteral("slideCarousel"));
  vireo::CarouselOptions o;
  o.viewportFraction = 1.0;
  o.enableInfiniteScroll = true;
  o.autoPlay = true;
  o.autoPlayIntervalMs = kIntervalMs;
  o.autoPlayAnimationMs = kAutoTurnMs;
  o.autoPlayCurve = vireo::curves::fastOutSlowIn;
  o.enlargeCenterPage = false;
  o.pauseAutoPlayOnTouch = true;
  carousel_->setOptions(o);
  carousel_->setDelegate([this](QWidget* parent) -> QWidget* { return new SlideItemWidget(color_, Slide{}, parent); },
                         [this](QWidget* w, int index) {
                           // An index outside the present list leaves the page as it is.
                           if (index < 0 || index >= slides_.size()) return;
                           auto* page = static_cast<SlideItemWidget*>(w);
                           page->setValues(color_, slides_.at(index));
                           // The loop in setValues reaches only pages that exist at that moment,
                           // so a page filled later takes its focused look here.
                           page->setFocusedLook(focusedRow_ == -1);
                         });
  carousel_->setOnPageChanged([this](int index) { pageChanged(index); });
  carouselFade_ = new QGraphicsOpacityEffect(carousel_);
  carousel_->setGraphicsEffect(carouselFade_);
  dotsFade_ = new QGraphicsOpacityEffect(dots_);
  dots_->setGraphicsEffect(dotsFade_);
  summaryFade_ = new QGraphicsOpacityEffect(summary_);
  summary_->setGraphicsEffect(summaryFade_);
  // One value moves the area and fades its layers, so the two cannot drift apart.
  rows_.setOnChange([this](double) {
    relayout();
    applyFades();
  });
  dot_.setOnChange([this](double) { dots_->update(); });
  // slides_ is still empty here, so a list with entries counts as changed and sets the item count,
  // while slideIndex_ already matches and the dot does not animate.
  setValues(controller, focusedRow, slideIndex, slides, std::move(onPageChanged), poster, channel);
}

void SlideWidget::setValues(vireo::CarouselController* controller, int focusedRow, int slideIndex,
                            const QList<Slide>& slides, std::function<void(int)> onPageChanged,
                            const std::optional<Poster>& poster, const std::optional<Channel>& channel) {
  carousel_->setController(controller);
  onPageChanged_ = std::move(onPageChanged);
  focusedRow_ = focusedRow;
  // The home calls this at every rebuild; the carousel is refreshed only when the list really
  // differs.
  if (slides != slides_) {
    slides_ = slides;
    carousel_->setItemCount(static_cast<int>(slides_.size()));
    carousel_->refresh();
  }
  // After a turn of the carousel, pageChanged has already stored the index, so getting the same
  // one back from the home does not restart the dot.
  if (slideIndex != slideIndex_) {
    slideIndex_ = slideIndex;
    dot_.animateTo(slideIndex_, kDotsMs, vireo::curves::easeInOut);
  }
  dots_->setVisible(!slides_.isEmpty());
  for (auto* page : carousel_->findChildren<SlideItemWidget*>()) page->setFocusedLook(focusedRow_ == -1);
  summary_->setValues(poster, channel, color_);
  const double target = focusedRow_ >= 0 ? 1.0 : 0.0;
  // A single animation serves the move and the fade, so it lasts as long as the longer of the two.
  if (rows_.target() != target) rows_.animateTo(target, std::max(kMoveMs, kFadeMs), vireo::curves::linear);
  // Needed even when no animation starts, because who takes taps depends on focusedRow_ at once
  // and not on the animated value.
  applyFades();
}

// For a parent 1080 high, the area is at y 70 and 535 high above the rows, and at y 40 and 495
// high in them. A very low parent gives height 0, never a negative one.
QRect SlideWidget::areaFor(QSize size, bool inRows) {
  const int top = inRows ? 40 : 70;
  const int h = size.height() / 2 - (inRows ? 45 : 5);
  return QRect(0, top, size.width(), std::max(0, h));
}

void SlideWidget::relayout() {
  if (!parentWidget()) return;
  const QRect above = areaFor(parentWidget()->size(), false);
  const QRect in = areaFor(parentWidget()->size(), true);
  // Blends the two boxes: halfway, at 0.5, a parent 1080 high gives y 55 and height 515.
  const double t = rows_.value();
  setGeometry(0, static_cast<int>(above.y() + (in.y() - above.y()) * t), parentWidget()->width(),
              static_cast<int>(above.height() + (in.height() - above.height()) * t));
}

void SlideWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  carousel_->setGeometry(rect());
  summary_->setGeometry(rect());
  // Dots paints against the right and bottom edges of its box, so these margins place the row 50
  // from the right and 10 from the bottom.
  dots_->setGeometry(0, 0, std::max(0, width() - 50), std::max(0, height() - 10));
}

void SlideWidget::applyFades() {
  const double t = rows_.value();
  carouselFade_->setOpacity(1.0 - t);
  dotsFade_->setOpacity(1.0 - t);
  summaryFade_->setOpacity(t);
  // Only what shows takes taps; the carousel keeps turning while faded out.
  carousel_->setAttribute(Qt::WA_TransparentForMouseEvents, focusedRow_ >= 0);
  // Tested on the animated value, so the summary stays visible while it fades out and is hidden
  // only once it reaches 0.
  summary_->setVisible(t > 0.0);
  summary_->setAttribute(Qt::WA_TransparentForMouseEvents, focusedRow_ < 0);
}

void SlideWidget::pageChanged(int index) {
  // Stored before the callback runs, so a setValues call made from inside it with this index finds
  // nothing to change.
  slideIndex_ = index;
  dot_.animateTo(index, kDotsMs, vireo::curves::easeInOut);
  if (onPageChanged_) onPageChanged_(index);
}
