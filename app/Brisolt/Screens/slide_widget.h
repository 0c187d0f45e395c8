#pragma once
// The Brisolt carousel and its page: the slide's picture under a shade, and at its foot the
// title, the meta line, the genres (wide only) and "Watch Now" with an inert "+".
#include "Brisolt/Screens/skin.h"
#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"

namespace Brisolt {

class SlideWidget : public skin::SlideWidget {
  Q_OBJECT
 public:
  SlideWidget(QColor color, QWidget* parent = nullptr) : skin::SlideWidget(skinParams(), color, parent) {}
  SlideWidget(vireo::CarouselController* controller, int focusedRow, int slideIndex, const QList<Slide>& slides,
              std::function<void(int)> onPageChanged, QColor color, QWidget* parent = nullptr)
      : skin::SlideWidget(skinParams(), controller, focusedRow, slideIndex, slides, std::move(onPageChanged), color,
                          parent) {}
};

class WatchNowButton;
class AddButton;

class SlideItemWidget : public skin::SlidePage {
  Q_OBJECT
 public:
  static constexpr int kOpenStepMs = 50;
  static constexpr qreal kSideClear = 48;

  explicit SlideItemWidget(QWidget* parent = nullptr);
  SlideItemWidget(const Slide& slide, QWidget* parent = nullptr);

  void setSlide(const Slide& slide) override;
  QRectF frameRect() const override;
  const skin::SlidePicture* picture() const override { return &picture_; }

  // Wide when the window is more than 800 wide.
  bool wide() const;
  // The texts as the page shows them.
  QString titleText() const;
  QString metaLine() const;
  QString genreLine() const;  // empty while narrow
  static QString metaLineOf(const Slide& slide);
  WatchNowButton* watchButton() const { return watch_; }
  QWidget* addButton() const;
  // A tap on "Watch Now": 50 ms, 50 ms more, then the slide's detail opens.
  void tapWatch();
  // The buttons' looks drawn so far in the process.
  static qint64 looksDrawn();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void layoutButtons();
  qreal textTop() const;
  void drawTexts(QPainter& p, const QRectF& box) const;
  skin::SlidePicture picture_;
  WatchNowButton* watch_;
  QWidget* add_;
};

// "Watch Now": a white play icon and text on the blue-to-pink gradient.
class WatchNowButton : public QWidget {
  Q_OBJECT
 public:
  explicit WatchNowButton(SlideItemWidget* page);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  SlideItemWidget* page_;
};

}  // namespace Brisolt
