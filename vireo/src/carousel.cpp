/*
 * Shows a row of page widgets around one animated position, counted in slots: whole numbers that
 * may run past either end and map to page indexes by modulo. Controller calls, autoplay ticks and
 * the snap after a drag go through turnTo, while a drag moves the position directly. Each change
 * of position lays the pages out again and reports the centre page when it differs from the last
 * one. Widgets leaving the view are hidden and kept as spares, to be bound to another page later.
 */
#include "vireo/carousel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "vireo/timers.h"

namespace vireo {

void CarouselController::nextPage(int durationMs, Curve curve) {
  if (carousel_) carousel_->nextPage(durationMs, curve);
}
void CarouselController::previousPage(int durationMs, Curve curve) {
  if (carousel_) carousel_->previousPage(durationMs, curve);
}
void CarouselController::animateToPage(int page, int durationMs, Curve curve) {
  if (carousel_) carousel_->animateToPage(page, durationMs, curve);
}
void CarouselController::jumpToPage(int page) {
  if (carousel_) carousel_->jumpToPage(page);
}

Carousel::Carousel(QWidget* parent) : QWidget(parent), pos_(0.0, this) {
  pos_.setOnChange([this](double) { onPosition(); });
  // Also fires when a jump cuts a running turn short, so a drag over a controller's turn lets
  // autoplay start again.
  pos_.setOnFinished([this] {
    if (controllerTurn_) {
      controllerTurn_ = false;
      restartAutoPlay();
    }
  });
}

Carousel::~Carousel() {
  if (watching_ && qApp) qApp->removeEventFilter(this);
}

void Carousel::setOptions(const CarouselOptions& o) {
  // Applying the same autoplay settings again must not push the next turn back by a whole period.
  const bool restart = o.autoPlay != options_.autoPlay || o.autoPlayIntervalMs != options_.autoPlayIntervalMs;
  options_ = o;
  if (count_ > 0 && pos_.value() == 0.0 && o.initialPage != 0) pos_.jumpTo(clampSlot(o.initialPage));
  if (restart) restartAutoPlay();
  layoutPages();
}

void Carousel::setController(CarouselController* c) {
  // The controller may have been given to another carousel since; its pointer is cleared only if
  // it still leads here.
  if (controller_ && controller_->carousel_ == this) controller_->carousel_ = nullptr;
  controller_ = c;
  if (c) c->carousel_ = this;
}

void Carousel::setItemCount(int n) {
  n = std::max(0, n);
  if (n == count_) return;
  const bool first = count_ == 0;
  count_ = n;
  // A new count changes which page a slot shows (slot 5 is page 2 of 3, but page 1 of 4), so the
  // widgets all become spares and layoutPages binds each one afresh when it takes it.
  for (auto& [slot, w] : live_) {
    w->hide();
    spare_.push_back(w);
  }
  live_.clear();
  if (first && n > 0) {
    pos_.jumpTo(clampSlot(options_.initialPage));
    current_ = indexOfSlot(static_cast<int>(std::lround(pos_.value())));
  }
  restartAutoPlay();
  layoutPages();
}

void Carousel::setDelegate(Make make, Bind bind) {
  make_ = std::move(make);
  bind_ = std::move(bind);
  layoutPages();
}

// Rebinds only the pages laid out now; a spare is bound when it is next taken.
void Carousel::refresh() {
  if (!bind_) return;
  for (auto& [slot, w] : live_) bind_(w, indexOfSlot(slot));
  update();
}

int Carousel::indexOfSlot(int slot) const {
  if (count_ == 0) return 0;
  // The remainder of a negative slot is negative in C++, hence the added count: with 5 pages, slot
  // -1 gives -1 + 5 = 4, the last page.
  return ((slot % count_) + count_) % count_;
}

// Without infinite scroll a slot stays within the first and last page, so a turn past the end
// rests on the last one.
double Carousel::clampSlot(double s) const {
  if (options_.enableInfiniteScroll || count_ == 0) return s;
  return std::clamp(s, 0.0, double(count_ - 1));
}

void Carousel::nextPage(int ms, Curve curve) {
  if (count_ == 0) return;
  // Counts from the target and not the present position, so that quick calls add up: asked again
  // on the way from 2 to 3, it heads for 4.
  turnTo(std::round(pos_.target()) + 1, ms, curve, true);
}

void Carousel::previousPage(int ms, Curve curve) {
  if (count_ == 0) return;
  turnTo(std::round(pos_.target()) - 1, ms, curve, true);
}

void Carousel::animateToPage(int page, int ms, Curve curve) {
  if (count_ == 0) return;
  // The nearest slot that shows `page`.
  const int base = static_cast<int>(std::lround(pos_.target()));
  int delta = page - indexOfSlot(base);
  if (options_.enableInfiniteScroll) {
    // Goes the short way round. With 5 pages, from slot 4 to page 0, delta is -4; below -2, it
    // becomes 1, and the turn runs on to slot 5, not back through every page.
    if (delta > count_ / 2) delta -= count_;
    if (delta < -count_ / 2) delta += count_;
  }
  turnTo(base + delta, ms, curve, true);
}

void Carousel::jumpToPage(int page) {
  if (count_ == 0) return;
  pos_.jumpTo(clampSlot(page));
}

void Carousel::turnTo(double slot, int ms, Curve curve, bool byController) {
  slot = clampSlot(slot);
  if (byController) {
    // A turn asked for stops the autoplay; a fresh period starts after it.
    controllerTurn_ = true;
    if (autoTimer_) autoTimer_->cancel();
  }
  pos_.animateTo(slot, offstage_ ? 0 : ms, curve);
  // The turn may be over already, or never have begun because the position was on its target. In
  // that last case the finished handler does not run, and the flag would hold autoplay off for
  // good.
  if (!pos_.isRunning() && controllerTurn_) {
    controllerTurn_ = false;
    restartAutoPlay();
  }
}

void Carousel::setOffstage(bool offstage) {
  if (offstage == offstage_) return;
  offstage_ = offstage;
  // Ends the turn at its target before hiding; the finished handler still runs, so a controller's
  // turn does not stay pending.
  if (offstage && pos_.isRunning()) pos_.jumpTo(pos_.target());
  setVisible(!offstage);
}

void Carousel::onPosition() {
  layoutPages();
  if (count_ == 0) return;
  // The nearest slot counts as the current page, so a turn from 2 to 3 reports page 3 from 2.5 on,
  // not at its end.
  const int page = indexOfSlot(static_cast<int>(std::lround(pos_.value())));
  if (page != current_) {
    current_ = page;
    if (onPageChanged_) onPageChanged_(page);
  }
}

QRectF Carousel::pageBox(double slot) const { return boxAt(slot - pos_.value()); }

QSize Carousel::restingPageSize() const { return boxAt(0).toAlignedRect().size(); }

// The box of a page `offset` slots from the centre. In a width of 1000 with a viewport fraction of
// 0.8, pages are 800 wide; at offset 1 the centre is at 1300 and the left edge at 900, so 100
// pixels show. Enlarging shrinks the pages beside the centre about their own middle and leaves the
// distance between centres alone.
QRectF Carousel::boxAt(double offset) const {
  const double pageW = width() * options_.viewportFraction;
  const double pageH = options_.height > 0 ? std::min<double>(options_.height, height()) : height();
  const double cx = width() / 2.0 + offset * pageW;
  const double cy = height() / 2.0;
  double scale = 1.0;
  if (options_.enlargeCenterPage) {
    const double d = std::abs(offset);
    scale = curves::easeOut.transform(std::clamp(1.0 - options_.enlargeFactor * d, 0.0, 1.0));
  }
  const double w = pageW * scale;
  const double h = pageH * scale;
  return QRectF(cx - w / 2, cy - h / 2, w, h);
}

std::vector<int> Carousel::visibleIndexes() const {
  std::vector<int> out;
  for (const auto& [slot, w] : live_)
    if (w->isVisible()) out.push_back(indexOfSlot(slot));
  return out;
}

QWidget* Carousel::pageWidgetAtSlot(int slot) const {
  auto it = live_.find(slot);
  return it == live_.end() ? nullptr : it->second;
}

void Carousel::layoutPages() {
  if (!make_ || count_ == 0 || width() <= 0) {
    for (auto& [slot, w] : live_) {
      w->hide();
      spare_.push_back(w);
    }
    live_.clear();
    update();
    return;
  }
  const double pageW = width() * options_.viewportFraction;
  const double pos = pos_.value();
  // Half the view measured in pages, rounded up, plus one to spare. Width 1000 and pages of 800
  // give 1 + 1 = 2, so position 3.4 tries slots 1 to 6; the box test below drops those out of
  // view.
  const int reach = static_cast<int>(std::ceil((width() / 2.0) / std::max(1.0, pageW))) + 1;
  int lo = static_cast<int>(std::floor(pos)) - reach;
  int hi = static_cast<int>(std::ceil(pos)) + reach;
  if (!options_.enableInfiniteScroll) {
    lo = std::max(lo, 0);
    hi = std::min(hi, count_ - 1);
  }
  std::map<int, QWidget*> keep;
  for (int slot = lo; slot <= hi; ++slot) {
    const QRectF box = pageBox(slot);
    if (box.right() < 0 || box.left() > width() || box.width() <= 1 || box.height() <= 1) continue;
    QWidget* w = nullptr;
    auto it = live_.find(slot);
    if (it != live_.end()) {
      // A slot still in view keeps its widget without a new bind, so a moving turn costs only
      // geometry.
      w = it->second;
      live_.erase(it);
    } else {
      if (!spare_.empty()) {
        w = spare_.back();
        spare_.pop_back();
      } else {
        w = make_(this);
      }
      if (bind_) bind_(w, indexOfSlot(slot));
    }
    const QRect g = box.toAlignedRect();
    if (w->geometry() != g) w->setGeometry(g);
    if (!w->isVisible()) w->show();
    keep.emplace(slot, w);
  }
  // What is left in live_ was not claimed above and so is out of view. It turns spare only now,
  // for the next layout to use.
  for (auto& [slot, w] : live_) {
    w->hide();
    spare_.push_back(w);
  }
  live_.swap(keep);
  // A page moved or hidden repaints where it was and is; the rest of the carousel (and what
  // overlaps it) only when something is painted behind the pages.
  if (paintBehind_ && (!paintsBehind_ || paintsBehind_())) update();
}

void Carousel::paintEvent(QPaintEvent*) {
  if (!paintBehind_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (const auto& [slot, w] : live_)
    if (w->isVisible()) paintBehind_(p, QRectF(w->geometry()), indexOfSlot(slot), w);
}

void Carousel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutPages();
}

void Carousel::restartAutoPlay() {
  if (autoTimer_) autoTimer_->cancel();
  autoTimer_ = nullptr;
  if (!options_.autoPlay || count_ == 0) return;
  // The period counts from here, so each restart gives the page in view its full interval.
  autoTimer_ = Timer::periodic(this, options_.autoPlayIntervalMs, [this] { autoTick(); });
}

void Carousel::autoTick() {
  // No turn while covered, held by the pointer or turned by the controller. Offstage, the
  // carousel is hidden by its owner: covered is when the owner is.
  const bool covered = offstage_ ? !(parentWidget() && parentWidget()->isVisible()) : !isVisible();
  if (covered || (pressed_ && options_.pauseAutoPlayOnTouch) || controllerTurn_) return;
  turnTo(std::round(pos_.target()) + 1, options_.autoPlayAnimationMs, options_.autoPlayCurve, false);
}

void Carousel::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  watchPointer(true);
  layoutPages();
}

void Carousel::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Hidden or covered, the carousel may never see the touch's release.
  endTouch();
  watchPointer(false);
}

void Carousel::watchPointer(bool on) {
  // A page's button takes its own press and keeps the release, so neither reaches the
  // carousel: while it shows, it watches every press and release wherever they go.
  if (on == watching_) return;
  watching_ = on;
  if (on) qApp->installEventFilter(this);
  else qApp->removeEventFilter(this);
}

// One press can come twice, from the event filter and then from mousePressEvent; the first sets
// the start of the drag and the second is ignored.
void Carousel::beginTouch(double x) {
  if (pressed_ || count_ == 0) return;
  pressed_ = true;
  pressX_ = x;
  pressPos_ = pos_.value();
}

void Carousel::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || count_ == 0) {
    e->ignore();
    return;
  }
  beginTouch(e->position().x());
  e->accept();
}

void Carousel::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return;
  const double pageW = std::max(1.0, width() * options_.viewportFraction);
  // Dragging left moves forward: from position 2 with pages of 800, a drag of 400 to the left
  // gives 2.5. The jump also stops a turn still running.
  pos_.jumpTo(clampSlot(pressPos_ - (e->position().x() - pressX_) / pageW));
}

void Carousel::mouseReleaseEvent(QMouseEvent*) { endTouch(); }

bool Carousel::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      // A press on a page or anything on it is a press on the carousel.
      const auto* me = static_cast<QMouseEvent*>(e);
      // The application's filter also sees events sent to objects that are not widgets, so the
      // type is checked before the cast. The press is mapped from global coordinates because its
      // local ones belong to the widget pressed.
      if (!pressed_ && me->button() == Qt::LeftButton && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == this || isAncestorOf(w)) beginTouch(mapFromGlobal(me->globalPosition()).x());
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (pressed_ && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) endTouch();
      break;
    case QEvent::WindowDeactivate:  // the window lost the pointer
      if (pressed_ && watched == window()) endTouch();
      break;
    default:
      break;
  }
  // Only watches: the event goes on to its receiver, so buttons on a page still work.
  return false;
}

void Carousel::endTouch() {
  // A release may arrive through both the filter and mouseReleaseEvent, or follow a hide; only the
  // first call ends the touch.
  if (!pressed_) return;
  pressed_ = false;
  // Snaps to the page nearest to where the drag left the position.
  turnTo(std::round(pos_.value()), options_.snapMs, curves::easeOut, false);
  restartAutoPlay();
}

}  // namespace vireo
