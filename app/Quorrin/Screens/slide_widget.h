#pragma once
// The Quorrin carousel (a red glow) and its page: the slide's picture under a shade, its title
// and three buttons, of which only "Watch" acts.
#include "Quorrin/Screens/skin.h"
#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"

namespace Quorrin {

class SlideWidget : public skin::SlideWidget {
  Q_OBJECT
 public:
  SlideWidget(QColor color, QWidget* parent = nullptr) : skin::SlideWidget(skinParams(), color, parent) {}
};

class SlideButton;

class SlideItemWidget : public skin::SlidePage {
  Q_OBJECT
 public:
  static constexpr int kOpenMs = 50;
  static constexpr int kSideInset = 48;

  explicit SlideItemWidget(QWidget* parent = nullptr);

  void setSlide(const Slide& slide) override;
  QRectF frameRect() const override;
  const skin::SlidePicture* picture() const override { return &picture_; }
  // Wider than 800: the wide sizes and texts.
  bool wide() const;
  qreal windowHeight() const;
  // A tap on "Watch": 50 ms, then the slide's page opens.
  void tapWatch();
  SlideButton* myList() const { return buttons_[0]; }
  SlideButton* watch() const { return buttons_[1]; }
  SlideButton* share() const { return buttons_[2]; }
  // Where the title is drawn and how, as laid out for the present size.
  QRectF titleRect() const { return titleRect_; }
  Qt::Alignment titleAlignment() const { return titleAlign_; }
  QFont titleFont() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void layoutContent();
  skin::SlidePicture picture_;
  SlideButton* buttons_[3];
  QRectF titleRect_;
  Qt::Alignment titleAlign_ = Qt::AlignHCenter;
};

// One of the page's three buttons: an icon above its text, or side by side in a bordered
// black box ("Watch").
class SlideButton : public QWidget {
  Q_OBJECT
 public:
  SlideButton(char32_t glyph, bool boxed, SlideItemWidget* page);
  void setLook(const QString& text, qreal textPx, qreal iconPx);
  QString text() const { return text_; }
  qreal textPx() const { return textPx_; }
  qreal iconPx() const { return iconPx_; }
  bool boxed() const { return boxed_; }
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  SlideItemWidget* page_;
  char32_t glyph_;
  bool boxed_;
  QString text_;
  qreal textPx_ = 12;
  qreal iconPx_ = 16;
  std::function<void()> onTap_;
};

}  // namespace Quorrin
