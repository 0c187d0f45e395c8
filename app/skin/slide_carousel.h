#pragma once
// The carousel at the top of a skin home: the slides as pages with the centre page
// enlarged, turning every 4 s, page dots, a glow while the carousel has the focus, and a
// fade and move up while the focus is in the content rows. Each skin draws its pages
// with its own SlidePage.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <vireo/carousel.h>
#include <vireo/curves.h>

#include "model/slide.h"
#include "skin/skin_params.h"

namespace skin {

class SlidePicture;

class SlidePage : public QWidget {
  Q_OBJECT
 public:
  SlidePage(const SkinParams& params, QWidget* parent);
  virtual void setSlide(const Slide& slide);
  const Slide& slide() const { return slide_; }
  // The carousel's fade, applied by the page when it paints.
  virtual void setOpacity(qreal opacity);
  // Whether the home's focus is on the carousel (for a page that shows it).
  virtual void setCarouselFocused(bool focused) { Q_UNUSED(focused); }
  qreal opacity() const { return opacity_; }
  // The page's box inside its widget (the glow frames it).
  virtual QRectF frameRect() const { return QRectF(rect()); }
  // The frame's size once the page stands in the middle of its carousel: the largest it is
  // shown at while nothing moves (the insets around the frame do not scale).
  QSizeF restingFrameSize() const;
  // Has the picture of a slide at `url` decoded as this page would draw it, for a slide
  // that is not in view yet.
  void fetchAhead(const QString& url);
  virtual qreal cornerRadius() const { return 8; }
  // The slide's picture as the page draws it, when it draws one.
  virtual const SlidePicture* picture() const { return nullptr; }
  // Opens the slide after each delay in turn: a poster's page (a series in black), else a
  // channel's; a slide with neither opens nothing.
  void openAfter(QList<int> delaysMs);

 protected:
  const SkinParams& params_;
  Slide slide_;

 private:
  void openLater(Slide slide, QList<int> delaysMs);

 protected:
  qreal opacity_ = 1.0;
};

class SlideWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMoveMs = 200;
  static constexpr int kDotsMs = 300;
  static constexpr int kTurnMs = 300;

  SlideWidget(const SkinParams& params, QColor color, QWidget* parent = nullptr);
  SlideWidget(const SkinParams& params, vireo::CarouselController* carouselController, int focusedRow, int slideIndex,
              const QList<Slide>& slides, std::function<void(int)> onPageChanged, QColor color,
              QWidget* parent = nullptr);

  // The home's values, handed in at every rebuild.
  void setValues(vireo::CarouselController* carouselController, int focusedRow, int slideIndex,
                 const QList<Slide>& slides, std::function<void(int)> onPageChanged);

  int focusedRow() const { return focusedRow_; }
  int slideIndex() const { return slideIndex_; }
  const QList<Slide>& slides() const { return slides_; }
  bool glowing() const { return focusedRow_ == -1 && params_.carousel.glowRoom > 0; }
  // 1 fully shown, 0 faded out.
  double visibility() const { return 1.0 - lift_.value(); }
  vireo::Carousel* carousel() const { return carousel_; }
  QColor color() const { return color_; }

  // The band for a screen of `screen` size: below the bar while the focus is above the
  // content, higher up and smaller while it is in the content, as the skin places it.
  QRectF bandFor(QSize screen, bool inContent) const { return params_.carouselBand.rectFor(screen, inContent); }
  // Places the band in its parent (call when the parent's size changes).
  void relayout();
  // Where the page dots may be drawn.
  QRect dotsRect() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent*) override;
  // A page for the carousel; the skin's page unless a binding makes its own. Called only
  // once the slides are in, never while this is constructed.
  virtual SlidePage* makePage(QWidget* parent);
  // The move towards the content went on (0 above it, 1 in it).
  virtual void liftChanged(double lift) { Q_UNUSED(lift); }
  // Whether the band shows anything while the focus is in the content. Faded out, it takes
  // no taps: what lies under its box (the up arrow) does.
  virtual bool showsInContent() const { return false; }

 private:
  void pageChanged(int index);
  void applyFade();
  void markPages();
  void fetchAhead();

  const SkinParams& params_;
  QColor color_;
  int focusedRow_ = -2;
  int slideIndex_ = 0;
  QList<Slide> slides_;
  std::function<void(int)> onPageChanged_;
  vireo::Carousel* carousel_;
  vireo::AnimatedValue lift_;  // 0 above the content, 1 in it
  vireo::AnimatedValue dot_;   // where the wide dot is
};

}  // namespace skin
