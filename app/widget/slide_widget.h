#pragma once
// The slides area of the classic home: a 16:9 carousel of slides that turns every 4 s,
// with page dots, giving way to a summary of the focused tile while the home's focus is
// in its rows. A slide draws no picture: the home shows the slide's image behind it.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <vireo/carousel.h>
#include <vireo/curves.h>

#include "model/slide.h"
#include "ui/movie/movie_short_detail.h"

class QGraphicsOpacityEffect;

// One slide: title, rating, meta line, description and "Watch now".
class SlideItemWidget : public ShortDetailBase {
  Q_OBJECT
 public:
  static constexpr int kButtonBottom = 40;
  SlideItemWidget(QColor color, Slide slide, QWidget* parent = nullptr);
  void setValues(QColor color, const Slide& slide);
  const Slide& slide() const { return slide_; }
  detail::DetailButton* watchNow() const { return button_; }
  // "Watch now" shows focused while the home's focus is on the carousel.
  void setFocusedLook(bool focused);

 protected:
  void openDetails() override;
  void relayout() override;

 private:
  QColor color_;
  Slide slide_;
};

class SlideWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMoveMs = 200;
  static constexpr int kFadeMs = 200;
  static constexpr int kDotsMs = 300;
  static constexpr int kTurnMs = 300;
  static constexpr int kIntervalMs = 4000;
  static constexpr int kAutoTurnMs = 800;

  SlideWidget(vireo::CarouselController* controller, int focusedRow, int slideIndex, const QList<Slide>& slides,
              std::function<void(int)> onPageChanged, std::optional<Poster> poster, std::optional<Channel> channel,
              QColor color, QWidget* parent = nullptr);

  // The home's values, handed in at every rebuild.
  void setValues(vireo::CarouselController* controller, int focusedRow, int slideIndex, const QList<Slide>& slides,
                 std::function<void(int)> onPageChanged, const std::optional<Poster>& poster,
                 const std::optional<Channel>& channel);
  // Places the area in its parent for the present focus row (call on resize).
  void relayout();

  int slideIndex() const { return slideIndex_; }
  bool summaryShown() const { return focusedRow_ >= 0; }
  vireo::Carousel* carousel() const { return carousel_; }
  MovieShortDetailWidget* summary() const { return summary_; }
  QWidget* dots() const { return dots_; }
  // The area's box in its parent for a parent of `size`.
  static QRect areaFor(QSize size, bool inRows);
  double activeDot() const { return dot_.value(); }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void pageChanged(int index);
  void applyFades();

  QColor color_;
  int focusedRow_;
  int slideIndex_;
  QList<Slide> slides_;
  std::function<void(int)> onPageChanged_;
  vireo::Carousel* carousel_;
  QWidget* dots_;
  MovieShortDetailWidget* summary_;
  QGraphicsOpacityEffect* carouselFade_;
  QGraphicsOpacityEffect* dotsFade_;
  QGraphicsOpacityEffect* summaryFade_;
  vireo::AnimatedValue rows_;  // 0 above the rows, 1 in them
  vireo::AnimatedValue dot_;   // where the wide dot is
};
