/*
 * Shows a slide's poster or channel as a column of text with a button, and fades between the
 * carousel and a summary of the focused tile. A slide passes from the page to its item, which sets
 * the texts, hides the parts that do not apply and lays the column out again. Pressing the button
 * builds the detail pages and leaves the push to pushLater. Page and summary each have an opacity
 * effect that is switched off at full opacity.
 */
#include "Classic/Screens/slide_widget.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <vireo/star_bar.h>

#include "skin/rating_text.h"
#include "skin/style.h"
#include "details/channel_detail.h"
#include "details/detail_parts.h"
#include "Classic/Screens/skin.h"
#include "details/movies_widget.h"

namespace {
// Left margin of the column, also taken off its width so that it ends at two thirds of the widget:
// at 1920 px it runs from 50 to 1280.
constexpr int kSide = 50;
}  // namespace

SlideItemWidget::SlideItemWidget(QColor color, Slide slide, QWidget* parent)
    : ShortDetailBase(Look{.title = 45,
                           .line = 13,
                           .description = 11,
                           .descriptionLines = 5,
                           .afterTitle = 25,
                           .beforeDescription = 25,
                           .descriptionLineHeight = 1.5,
                           .imdbBadge = QColor(0xff, 0x98, 0x00)},
                      parent) {
  setObjectName(QStringLiteral("slideItem"));
  button_->setGlyph(vireo::icons::playArrow);
  button_->setText(QStringLiteral("Watch now"));
  // 130 x 40, a 30 px icon in the 40 x 40 box at its left; the text fits what is left.
  button_->setLook({.width = 130, .radius = 5, .labelPx = 14, .icon = QRect(5, 5, 30, 30), .labelLeft = 40});
  button_->setUnfocusedWhite(30);
  // Comes last because it ends in relayout, which places the button with the look set above.
  setValues(color, slide);
}

void SlideItemWidget::setValues(QColor color, const Slide& slide) {
  color_ = color;
  slide_ = slide;
  // A slide with neither poster nor channel keeps only its title and button.
  const bool rated = slide_.poster || slide_.channel;
  title_->setText(titleOf(slide_.title));
  rating_->setVisible(rated);
  stars_->setVisible(rated);
  description_->setVisible(rated);
  imdb_->setVisible(slide_.poster.has_value());
  badge_->setVisible(slide_.poster.has_value());
  meta_->setVisible(rated);
  // The poster wins when a slide has both.
  if (slide_.poster) {
    const Poster& p = *slide_.poster;
    rating_->setText(skin::ratingText(p.rating) + QStringLiteral(" / 5"));
    stars_->setValue(p.rating);
    imdb_->setText(QStringLiteral("•  ") + skin::ratingText(p.imdb) + QStringLiteral(" / 10 "));
    // The bullets are fixed, so a missing part leaves its place empty: year 2020, no duration and
    // the genre Drama give "2020 •  • Drama".
    meta_->setText((p.year ? QString::number(*p.year) : QString()) + QStringLiteral(" • ") +
                   p.duration.value_or(QString()) + QStringLiteral(" • ") + p.getGenresList().value_or(QString()));
    description_->setText(descriptionOf(p.description));
    // The item is reused from slide to slide, so flags of an earlier channel have to be cleared.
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
  // New texts and flags need new places even when the widget's size has not changed.
  relayout();
}

void SlideItemWidget::setFocusedLook(bool focused) { button_->setFocusedLook(focused); }

void SlideItemWidget::relayout() {
  // The flags follow the categories on the channel's line; the rating line keeps its stars.
  layoutColumn(kSide, 20, width() * 2 / 3 - kSide, kButtonBottom);
  if (!slide_.channel || slide_.poster) return;
  // Reads where layoutColumn has just put the meta line, so it must follow it. With the line at x
  // 50 and a text 200 px wide, the flags start at 250.
  placeFlags(meta_->x() + meta_->textWidth(), meta_->y() + meta_->height() / 2);
}

void SlideItemWidget::openDetails() {
  std::vector<std::shared_ptr<const vireo::Screen>> pages;
  // Pages are pushed in this order, so with both present the poster's page ends on top.
  if (slide_.channel) pages.push_back(vireo::make<ChannelDetail>(*slide_.channel));
  if (slide_.poster) pages.push_back(classicPosterPage(color_, *slide_.poster));
  pushLater(std::move(pages));
}

SlideItemPage::SlideItemPage(QColor color, QWidget* parent)
    : skin::SlidePage(classic::skinParams(), parent),
      color_(color),
      item_(new SlideItemWidget(color, Slide{}, this)),
      fade_(new QGraphicsOpacityEffect(this)) {
  setGraphicsEffect(fade_);
  // Off until a fade begins, so that the page paints directly and not through an offscreen
  // picture.
  fade_->setEnabled(false);
}

void SlideItemPage::setSlide(const Slide& slide) {
  skin::SlidePage::setSlide(slide);
  item_->setValues(color_, slide);
}

void SlideItemPage::setOpacity(qreal opacity) {
  // The page's text and button fade with it, not only what the page paints itself.
  opacity_ = opacity;
  fade_->setOpacity(opacity);
  fade_->setEnabled(opacity < 1.0);
}

void SlideItemPage::resizeEvent(QResizeEvent* e) {
  skin::SlidePage::resizeEvent(e);
  item_->setGeometry(rect());
}

SlideWidget::SlideWidget(QColor color, QWidget* parent)
    : skin::SlideWidget(classic::skinParams(), color, parent),
      summary_(new MovieShortDetailWidget(std::nullopt, std::nullopt, color, this)),
      summaryFade_(new QGraphicsOpacityEffect(summary_)) {
  carousel()->setObjectName(QStringLiteral("slideCarousel"));
  summary_->setGraphicsEffect(summaryFade_);
  // Sets the starting state, summary hidden. The base constructor cannot reach this override, as
  // this class is not yet built when it runs.
  liftChanged(0.0);
}

void SlideWidget::setSummary(const std::optional<Poster>& poster, const std::optional<Channel>& channel) {
  summary_->setValues(poster, channel, color());
  // Only what shows takes taps; the carousel keeps turning while faded out.
  carousel()->setAttribute(Qt::WA_TransparentForMouseEvents, focusedRow() >= 0);
  // Exactly one of the two takes taps: the summary from row 0 on, the carousel at negative rows.
  // The row is read at the time of the call, so this must run again when the focus crosses that
  // border.
  summary_->setAttribute(Qt::WA_TransparentForMouseEvents, focusedRow() < 0);
}

void SlideWidget::liftChanged(double lift) {
  summaryFade_->setOpacity(lift);
  // Off once lifted: the window-sized picture it drew the summary into while fading would
  // otherwise stay, to be freed on a later key's frame when the summary changes.
  summaryFade_->setEnabled(lift < 1.0);
  summary_->setVisible(lift > 0.0);
}

void SlideWidget::resizeEvent(QResizeEvent* e) {
  skin::SlideWidget::resizeEvent(e);
  summary_->setGeometry(rect());
}
