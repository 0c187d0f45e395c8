#pragma once
// The slides of the classic home: the shared carousel with the classic values (one whole
// page at a time, no glow, the band 70 px down), a page that shows a slide's text and
// "Watch now" (the home shows the slide's image behind it), and a summary of the focused
// tile that takes the carousel's place while the home's focus is in its rows.
#include <QColor>
#include <optional>

#include "model/channel.h"
#include "model/poster.h"
#include "model/slide.h"
#include "skin/slide_carousel.h"
#include "Classic/Screens/movie_short_detail.h"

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

// The carousel's page: a slide item filling it, faded as a whole.
class SlideItemPage : public skin::SlidePage {
  Q_OBJECT
 public:
  SlideItemPage(QColor color, QWidget* parent);
  void setSlide(const Slide& slide) override;
  void setOpacity(qreal opacity) override;
  void setCarouselFocused(bool focused) override { item_->setFocusedLook(focused); }
  SlideItemWidget* item() const { return item_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QColor color_;
  SlideItemWidget* item_;
  QGraphicsOpacityEffect* fade_;
};

class SlideWidget : public skin::SlideWidget {
  Q_OBJECT
 public:
  SlideWidget(QColor color, QWidget* parent = nullptr);

  // The tile the summary shows while the focus is in the rows.
  void setSummary(const std::optional<Poster>& poster, const std::optional<Channel>& channel);
  bool summaryShown() const { return focusedRow() >= 0; }
  MovieShortDetailWidget* summary() const { return summary_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  skin::SlidePage* makePage(QWidget* parent) override { return new SlideItemPage(color(), parent); }
  void liftChanged(double lift) override;
  // The summary.
  bool showsInContent() const override { return true; }

 private:
  MovieShortDetailWidget* summary_;
  QGraphicsOpacityEffect* summaryFade_;
};
