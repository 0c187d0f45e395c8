#pragma once
// A carousel of pages: the centre page in full and its neighbours at the sides, endless
// when asked, turned by a controller, by a pointer drag or by itself at an interval.
// Pages are widgets made for the pages in view only.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "vireo/curves.h"

namespace vireo {

class Carousel;
class Timer;

struct CarouselOptions {
  double height = 0.0;             // wanted page height; 0 or more than the widget: the widget's
  double viewportFraction = 0.8;   // page width as a share of the carousel's
  int initialPage = 0;
  bool enableInfiniteScroll = true;
  bool autoPlay = false;
  int autoPlayIntervalMs = 4000;
  int autoPlayAnimationMs = 800;
  Curve autoPlayCurve = curves::fastOutSlowIn;
  bool enlargeCenterPage = false;
  double enlargeFactor = 0.3;
  bool pauseAutoPlayOnTouch = true;
  int snapMs = 300;  // settling after a drag
};

class CarouselController : public QObject {
  Q_OBJECT
 public:
  explicit CarouselController(QObject* parent = nullptr) : QObject(parent) {}
  void nextPage(int durationMs = 300, Curve curve = curves::linear);
  void previousPage(int durationMs = 300, Curve curve = curves::linear);
  void animateToPage(int page, int durationMs = 300, Curve curve = curves::linear);
  void jumpToPage(int page);
  bool isAttached() const { return carousel_ != nullptr; }
  Carousel* carousel() const { return carousel_; }

 private:
  friend class Carousel;
  QPointer<Carousel> carousel_;
};

class Carousel : public QWidget {
  Q_OBJECT
 public:
  using Make = std::function<QWidget*(QWidget* parent)>;
  using Bind = std::function<void(QWidget* page, int index)>;
  // Paints behind page `index`, whose widget `page` fills `box` (glows, frames).
  using PaintBehind = std::function<void(QPainter& p, const QRectF& box, int index, QWidget* page)>;
  // Whether the painting behind the pages shows anything now.
  using PaintsBehind = std::function<bool()>;

  explicit Carousel(QWidget* parent = nullptr);
  ~Carousel() override;

  void setOptions(const CarouselOptions& o);
  const CarouselOptions& options() const { return options_; }
  void setController(CarouselController* c);
  void setItemCount(int n);
  int itemCount() const { return count_; }
  void setDelegate(Make make, Bind bind);
  // Without `shows`, the painting behind always shows: a turn repaints the whole carousel.
  // While `shows` says no, a turn repaints only where its pages were and are.
  void setPaintBehind(PaintBehind fn, PaintsBehind shows = {}) {
    paintBehind_ = std::move(fn);
    paintsBehind_ = std::move(shows);
    update();
  }
  void setOnPageChanged(std::function<void(int)> fn) { onPageChanged_ = std::move(fn); }
  // Binds every page in view again.
  void refresh();

  // Whether a touch holds the carousel (its autoplay waits meanwhile).
  bool touched() const { return pressed_; }

  // The page in the centre (0..n-1) and the exact position in pages.
  int currentPage() const { return current_; }
  double position() const { return pos_.value(); }
  bool isTurning() const { return pos_.isRunning(); }
  void nextPage(int durationMs, Curve curve);
  void previousPage(int durationMs, Curve curve);
  void animateToPage(int page, int durationMs, Curve curve);
  void jumpToPage(int page);
  // While offstage (its owner shows none of it, faded out) the carousel is hidden and keeps
  // turning, each turn a jump: it comes back on the page it would have reached, and costs
  // no frame meanwhile.
  void setOffstage(bool offstage);
  bool offstage() const { return offstage_; }

  // The box of the page at slot `slot` (a page position, unbounded when endless).
  QRectF pageBox(double slot) const;
  // The size of the page in the middle once a turn is over: the largest a page stands at.
  QSize restingPageSize() const;
  // Page widgets in view, by index (several slots may show one index).
  std::vector<int> visibleIndexes() const;
  QWidget* pageWidgetAtSlot(int slot) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The box of a page `offset` pages from the middle.
  QRectF boxAt(double offset) const;
  void turnTo(double slot, int ms, Curve curve, bool byController);
  void onPosition();
  void layoutPages();
  void restartAutoPlay();
  void autoTick();
  void watchPointer(bool on);
  // A touch holds the carousel from a press on it, its pages' buttons included ...
  void beginTouch(double x);
  // ... to its release wherever that goes: the pages settle and a fresh period starts.
  void endTouch();
  int indexOfSlot(int slot) const;
  double clampSlot(double s) const;

  CarouselOptions options_;
  QPointer<CarouselController> controller_;
  int count_ = 0;
  int current_ = 0;
  Make make_;
  Bind bind_;
  PaintBehind paintBehind_;
  PaintsBehind paintsBehind_;
  std::function<void(int)> onPageChanged_;
  AnimatedValue pos_;
  std::map<int, QWidget*> live_;  // slot -> page
  std::vector<QWidget*> spare_;
  QPointer<Timer> autoTimer_;
  bool pressed_ = false;
  bool watching_ = false;  // the application's events pass through eventFilter
  bool controllerTurn_ = false;
  bool offstage_ = false;
  double pressX_ = 0.0;
  double pressPos_ = 0.0;
};

}  // namespace vireo
