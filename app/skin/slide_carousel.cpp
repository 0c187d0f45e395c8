/*
 * Shows slides as a looping, self-turning carousel with a row of dots, and slides and fades the
 * whole between two bands of its parent. The owner pushes state in through setValues; the carousel
 * reports turns through pageChanged, which passes them on to the owner's callback. Two animated
 * values drive the rest: lift_ runs from 0 to 1 and sets geometry and opacity, dot_ holds the
 * possibly fractional position of the wide dot. Pages are built and bound by the carousel's
 * delegate, and each one opens its slide's target itself, after optional delays.
 */
#include "skin/slide_carousel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/timers.h>

#include "skin/slide_picture.h"
#include "skin/style.h"

namespace skin {

SlidePage::SlidePage(const SkinParams& params, QWidget* parent) : QWidget(parent), params_(params) {
  setObjectName(QStringLiteral("slidePage"));
}

void SlidePage::setSlide(const Slide& slide) {
  slide_ = slide;
  update();
}

// Adds to the present frame whatever the page still has to grow to reach its resting size. A frame
// 300 wide in a page 320 wide, with a resting width of 400, gives 300 + 400 - 320 = 380. A page
// already larger than that keeps its present frame, and so does one whose parent is not a
// carousel.
QSizeF SlidePage::restingFrameSize() const {
  const auto* carousel = qobject_cast<const vireo::Carousel*>(parentWidget());
  const QSizeF frame = frameRect().size();
  if (!carousel) return frame;
  const QSize resting = carousel->restingPageSize();
  return QSizeF(std::max(frame.width(), frame.width() + resting.width() - width()),
                std::max(frame.height(), frame.height() + resting.height() - height()));
}

void SlidePage::fetchAhead(const QString& url) {
  if (picture()) SlidePicture::fetchAhead(url, restingFrameSize(), devicePixelRatioF(), this);
}

// The delays run one after another: {100, 200} opens after 300 ms in total, an empty list opens at
// once.
void SlidePage::openAfter(QList<int> delaysMs) { openLater(slide_, std::move(delaysMs)); }

void SlidePage::openLater(Slide slide, QList<int> delaysMs) {
  if (!delaysMs.isEmpty()) {
    // The slide as it was tapped, even if the carousel binds this page to another meanwhile.
    const int first = delaysMs.takeFirst();
    vireo::Timer::singleShot(this, first,
                             [this, slide = std::move(slide), rest = std::move(delaysMs)] { openLater(slide, rest); });
    return;
  }
  // Looked up only when the delays are over, so the check judges the moment of the push and not
  // that of the tap.
  vireo::State* state = stateOf(this);
  if (!stillOnTop(state)) return;
  vireo::Navigator* nav = state && state->navigator() ? state->navigator() : vireo::Navigator::current();
  if (!nav) return;
  ScreenPtr next;
  // A poster wins over a channel; a slide with neither leaves next null and nothing is pushed.
  if (slide.poster) next = params_.routes.posterTarget(Qt::black, *slide.poster);
  else if (slide.channel && params_.routes.channelDetail) next = params_.routes.channelDetail(*slide.channel);
  if (next) nav->push(std::move(next), vireo::Transition::ZeroLength);
}

void SlidePage::setOpacity(qreal opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
  for (QWidget* child : findChildren<QWidget*>()) child->update();
}

SlideWidget::SlideWidget(const SkinParams& params, QColor color, QWidget* parent)
    : QWidget(parent),
      params_(params),
      color_(color),
      carousel_(new vireo::Carousel(this)),
      lift_(0.0, this),
      dot_(0.0, this) {
  setObjectName(QStringLiteral("slideWidget"));
  vireo::CarouselOptions o;
  o.height = 0;  // 70 % of the screen, held to the band: the band is always the smaller
  o.viewportFraction = params_.carousel.viewportFraction;
  o.enableInfiniteScroll = true;
  o.autoPlay = true;
  o.autoPlayIntervalMs = 4000;
  o.autoPlayAnimationMs = 800;
  o.autoPlayCurve = vireo::curves::fastOutSlowIn;
  o.enlargeCenterPage = params_.carousel.enlargeCentre;
  o.enlargeFactor = 0.3;
  carousel_->setOptions(o);
  carousel_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        SlidePage* page = makePage(parent);
        // applyFade reaches only pages that exist when it runs, so a page built later takes the
        // current opacity here.
        page->setOpacity(visibility());
        return page;
      },
      [this](QWidget* w, int index) {
        if (index < 0 || index >= slides_.size()) return;
        auto* page = static_cast<SlidePage*>(w);
        page->setSlide(slides_.at(index));
        // A focusedRow_ of -1 means that the carousel itself has the focus. markPages runs only
        // when that flips, so pages bound in between get the flag here.
        page->setCarouselFocused(focusedRow_ == -1);
      });
  carousel_->setPaintBehind([this](QPainter& p, const QRectF& box, int, QWidget* w) {
    if (!glowing() || visibility() <= 0.0) return;
    auto* page = qobject_cast<SlidePage*>(w);
    // frameRect is in the page's own coordinates, hence the shift by the box's corner.
    const QRectF frame =
        page && !params_.carousel.glowAroundClearSides ? page->frameRect().translated(box.topLeft()) : box;
    QColor glow = params_.carouselGlow;
    glow.setAlphaF(glow.alphaF() * visibility());
    vireo::paintShadow(p, frame, page ? page->cornerRadius() : 8, glow, 50);
  }, [this] { return glowing() && visibility() > 0.0; });
  carousel_->setOnPageChanged([this](int index) { pageChanged(index); });
  lift_.setOnChange([this](double lift) {
    relayout();
    applyFade();
    liftChanged(lift);
  });
  dot_.setOnChange([this](double) {
    if (visibility() > 0.0) update(dotsRect());
  });
}

SlideWidget::SlideWidget(const SkinParams& params, vireo::CarouselController* carouselController, int focusedRow,
                         int slideIndex, const QList<Slide>& slides, std::function<void(int)> onPageChanged,
                         QColor color, QWidget* parent)
    : SlideWidget(params, color, parent) {
  // Puts the lift at its end before setValues looks at it, so a widget created with a row focused
  // starts in place instead of animating there.
  lift_.jumpTo(focusedRow >= 0 ? 1.0 : 0.0);
  setValues(carouselController, focusedRow, slideIndex, slides, std::move(onPageChanged));
}

// Any focusedRow from 0 up counts as being in the content and lifts the widget. Only -1 gives the
// carousel the focus, so a change from -1 to -2 drops the focus mark but leaves the lift alone.
void SlideWidget::setValues(vireo::CarouselController* carouselController, int focusedRow, int slideIndex,
                            const QList<Slide>& slides, std::function<void(int)> onPageChanged) {
  onPageChanged_ = std::move(onPageChanged);
  carousel_->setController(carouselController);
  // Must be worked out before focusedRow_ is overwritten below.
  const bool glowChanged = (focusedRow_ == -1) != (focusedRow == -1);
  const bool inContent = focusedRow >= 0;
  focusedRow_ = focusedRow;
  // Compares the shared buffer, not the slides: the same list passed again costs nothing, while an
  // equal list in another buffer counts as new. As slides_ shares the buffer, a caller editing its
  // copy detaches it and the change is noticed.
  if (slides.constData() != slides_.constData() || slides.size() != slides_.size()) {
    slides_ = slides;
    carousel_->setItemCount(0);
    carousel_->setItemCount(static_cast<int>(slides_.size()));
    carousel_->refresh();
    fetchAhead();
  }
  // A turn already recorded by pageChanged comes back with an equal index and starts no second
  // animation.
  if (slideIndex != slideIndex_) {
    slideIndex_ = slideIndex;
    dot_.animateTo(slideIndex_, kDotsMs, vireo::curves::easeInOut);
  }
  // Compares with the target, not the current value, so repeated calls during a move do not
  // restart it.
  if (lift_.target() != (inContent ? 1.0 : 0.0)) lift_.animateTo(inContent ? 1.0 : 0.0, kMoveMs, vireo::curves::linear);
  setAttribute(Qt::WA_TransparentForMouseEvents, inContent && !showsInContent());
  if (glowChanged) {
    markPages();
    carousel_->update();
  }
}

SlidePage* SlideWidget::makePage(QWidget* parent) {
  return params_.views.slidePage ? params_.views.slidePage(parent) : new SlidePage(params_, parent);
}

void SlideWidget::markPages() {
  for (QWidget* w : carousel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (auto* page = qobject_cast<SlidePage*>(w)) page->setCarouselFocused(focusedRow_ == -1);
}

// Blends the two bands linearly by the lift: heights of 400 and 200 at 0.25 give 350. The glow
// room is then added above and below, so code working from height() has to take it off again.
void SlideWidget::relayout() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  const QRectF a = bandFor(parent->size(), false);
  const QRectF b = bandFor(parent->size(), true);
  const double t = lift_.value();
  const QRectF r(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                 a.height() + (b.height() - a.height()) * t);
  const int room = params_.carousel.glowRoom;
  const QRect g = r.toRect().adjusted(0, -room, 0, room);
  if (geometry() != g) setGeometry(g);
}

void SlideWidget::applyFade() {
  const qreal v = visibility();
  carousel_->setOffstage(v <= 0.0);
  for (QWidget* w : carousel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (auto* page = qobject_cast<SlidePage*>(w)) page->setOpacity(v);
  carousel_->update();
  update();
}

void SlideWidget::fetchAhead() {
  // The slides two pages away come into view with the next turn: their pictures are
  // decoded now, so that the turn ends on pictures that are there and none arrives to be
  // painted after it.
  if (slides_.isEmpty()) return;
  // Any visible page with a size will do to make the requests, since it only supplies the picture
  // size; the loop ends after the first.
  for (QWidget* w : carousel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    auto* page = qobject_cast<SlidePage*>(w);
    if (!page || !page->isVisible() || page->size().isEmpty()) continue;
    const int n = static_cast<int>(slides_.size());
    // The remainder keeps the sign in C++, so n is added before the second one: with 5 slides at
    // index 1, two back is -1, which becomes 4.
    for (const int ahead : {2, -2})
      page->fetchAhead(slides_.at(((slideIndex_ + ahead) % n + n) % n).image.value_or(QString()));
    return;
  }
}

void SlideWidget::pageChanged(int index) {
  // Stored first, because fetchAhead counts from it and the callback at the end may lead back into
  // setValues.
  slideIndex_ = index;
  fetchAhead();
  // Faded out, the dots show nothing: they move without frames.
  if (visibility() > 0.0) {
    dot_.animateTo(index, kDotsMs, vireo::curves::easeInOut);
    update(dotsRect());
  } else {
    dot_.jumpTo(index);
  }
  if (onPageChanged_) onPageChanged_(index);
}

void SlideWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The carousel asks for 70 % of the screen's height; the band holds it to its own. The
  // widget reaches past the band so that the glow is not cut at its edges.
  const QWidget* top = window();
  const int want = static_cast<int>((top ? top->height() : height()) * 0.7);
  vireo::CarouselOptions o = carousel_->options();
  // With a window 1000 high the wish is 700; a widget 500 high with a glow room of 20 allows 460,
  // which wins. The lower bound of 1 keeps the height positive while the widget is still tiny.
  o.height = std::max(1, std::min(height() - 2 * params_.carousel.glowRoom, want));
  carousel_->setOptions(o);
  carousel_->setGeometry(rect());
  // The frame size the pictures are decoded for depends on the layout, so they are requested
  // again.
  fetchAhead();
}

namespace {
constexpr qreal kDot = 7;
constexpr qreal kDotGap = 8;
constexpr qreal kDotsRight = 50;
}  // namespace

// Three dots take 3 * 7 + 14 + 2 * 8 = 51. The extra pixel on each side covers antialiased edges.
// The position must match the one in paintEvent, as updates are limited to this rectangle.
QRect SlideWidget::dotsRect() const {
  // The dots' widest: each at its own width, one of them wide (the widths add up to that
  // while the wide one moves).
  const qreal n = static_cast<qreal>(slides_.size());
  const qreal total = n * kDot + 2 * kDot + std::max<qreal>(0, n - 1) * kDotGap;
  const qreal y = height() - params_.carousel.glowRoom - 10 - kDot;
  return QRectF(width() - kDotsRight - total, y, total, kDot).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void SlideWidget::paintEvent(QPaintEvent* e) {
  if (slides_.isEmpty() || visibility() <= 0.0 || !e->rect().intersects(dotsRect())) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(visibility());
  const int n = static_cast<int>(slides_.size());
  const qreal dot = kDot, gap = kDotGap;
  const double at = dot_.value();
  std::vector<qreal> widths(static_cast<size_t>(n));
  qreal total = 0;
  for (int i = 0; i < n; ++i) {
    // The weight falls from 1 to 0 over one dot's distance. At position 1.25, dot 1 has 0.75 and
    // is 17.5 wide, dot 2 has 0.25 and is 10.5 wide; together they stay at 28.
    const qreal weight = std::max(0.0, 1.0 - std::abs(i - at));
    widths[static_cast<size_t>(i)] = dot + 2 * dot * weight;
    total += widths[static_cast<size_t>(i)] + (i ? gap : 0);
  }
  // The row is anchored at its right end, so x starts from the summed width.
  qreal x = width() - kDotsRight - total;
  const qreal y = height() - params_.carousel.glowRoom - 10 - dot;
  for (int i = 0; i < n; ++i) {
    const qreal weight = std::max(0.0, 1.0 - std::abs(i - at));
    const QColor faint = white(24);
    const QColor purple(0x9c, 0x27, 0xb0);
    // Colour and alpha follow the same weight as the width, from faint white at 0 to opaque purple
    // at 1.
    QColor c(faint.red() + (purple.red() - faint.red()) * weight, faint.green() + (purple.green() - faint.green()) * weight,
             faint.blue() + (purple.blue() - faint.blue()) * weight, faint.alpha() + (255 - faint.alpha()) * weight);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(x, y, widths[static_cast<size_t>(i)], dot), dot / 2, dot / 2);
    x += widths[static_cast<size_t>(i)] + gap;
  }
}

}  // namespace skin
