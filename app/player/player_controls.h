#pragma once
// The main player's controls: its sliders, the bottom panel, and their assembly.
#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

#include <vireo/paint.h>
#include <vireo/traversal.h>

// A horizontal slider for the pointer: a press jumps to the pointer, a drag follows it.
// The played part, the rest and the thumb have their own colours. With the focus, Left
// and Right move it one step.
class PlayerSlider : public vireo::Control {
  Q_OBJECT
 public:
  PlayerSlider(QColor played, QColor rest, QWidget* parent = nullptr);

  void setRange(qint64 max);
  void setValue(qint64 v);
  qint64 maximum() const { return max_; }
  qint64 value() const { return value_; }
  bool isDragging() const { return dragging_; }
  // What Left and Right move it by; a slider without a step leaves them to the focus.
  void setStep(qint64 step) { step_ = step; }
  bool step(int direction) override;

  // Every change while the pointer is down; and once more when it is let go.
  void setOnChanged(std::function<void(qint64)> f) { onChanged_ = std::move(f); }
  void setOnChangeEnd(std::function<void(qint64)> f) { onChangeEnd_ = std::move(f); }

  QSize sizeHint() const override { return {200, 24}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  qint64 valueAt(double x) const;
  QColor played_, rest_;
  qint64 max_ = 1;
  qint64 value_ = 0;
  qint64 step_ = 0;
  bool dragging_ = false;
  bool hover_ = false;
  std::function<void(qint64)> onChanged_;
  std::function<void(qint64)> onChangeEnd_;
  vireo::PaintLayer layer_;
};

// The dark gradient under the bottom controls: 80 % black at the bottom edge, clear at
// the top.
class GradientPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  vireo::PaintLayer layer_;
};

class ActionButton;
class QLabel;

// The controls over the picture: the back button at the top left, and the bottom panel with
// the time row, play/pause, volume, the track and speed menus' buttons and full screen.
struct PlayerControls {
  struct Actions {
    std::function<void()> back;
    std::function<void(qint64)> seekMoved;  // ms, while the progress slider is pulled
    std::function<void(qint64)> seekEnded;  // ms, where it was let go
    std::function<void()> playPause;
    std::function<void(qint64)> volume;        // 0..100
    std::function<void(const QString&)> menu;  // "audio", "subtitle", "video", "speed"
    std::function<void()> fullScreen;
  };
  // Builds them in a layer of their own over `page`.
  static PlayerControls build(QWidget* page, Actions actions);
  // Places them over `r`, the page's rectangle.
  void layout(const QRect& r) const;

  QWidget* root = nullptr;
  ActionButton* back = nullptr;
  GradientPanel* bottom = nullptr;
  QLabel* positionText = nullptr;
  QLabel* durationText = nullptr;
  PlayerSlider* progress = nullptr;
  ActionButton* playPause = nullptr;
  QLabel* volumeIcon = nullptr;
  PlayerSlider* volumeSlider = nullptr;
  ActionButton* audioButton = nullptr;
  ActionButton* subtitleButton = nullptr;
  ActionButton* videoButton = nullptr;
  ActionButton* speedButton = nullptr;
  ActionButton* fullScreenButton = nullptr;
};
