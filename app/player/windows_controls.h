#pragma once
// The touch overlays of the domain-replaced player page: one for movies (skips, speed)
// and one for series (skips, screen lock, next episode). Each covers the whole video and
// takes every tap on it. Their buttons are ordinary controls, so the arrows, Enter and
// Select reach them too; a key on hidden controls shows them as a tap does.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/curves.h>
#include <vireo/dialog.h>
#include <vireo/timers.h>
#include <vireo/traversal.h>

#include "model/poster.h"
#include "model/season.h"

class ActionButton;
class LoadingIndicator;
class PlayerSlider;
class QLabel;
class QGraphicsOpacityEffect;
namespace vireo {
class VideoPlayer;
}  // namespace vireo

// The play/pause button: a pause symbol scaled by the animation's value and a play symbol
// scaled by the rest, on top of each other. The value runs over 300 ms towards the pause
// symbol while the engine plays and towards the play symbol while it does not.
class PlayPauseButton : public vireo::Control {
  Q_OBJECT
 public:
  explicit PlayPauseButton(QWidget* parent);
  void setPlaying(bool playing);
  // 1: the pause symbol shows; 0: the play symbol.
  double animation() const { return value_.value(); }
  void setOnPressed(std::function<void()> f) { onPressed_ = std::move(f); }
  void activate() override {
    if (onPressed_) onPressed_();
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  vireo::AnimatedValue value_;
  std::function<void()> onPressed_;
};

// What both overlays share: the player's streams, the 5 s hide timer, the skips, the
// play/pause button, the slider, and the keys.
class PlayerOverlay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHideMs = 5000;
  static constexpr int kSkipSeconds = 10;

  PlayerOverlay(vireo::VideoPlayer* player, QWidget* parent);
  ~PlayerOverlay() override;

  vireo::VideoPlayer* const player;
  bool panelVisible = true;
  bool isBuffering = false;
  qint64 position = 0;  // microseconds
  qint64 duration = 0;  // microseconds; 0 while unknown

  // Cancels the hide timer and starts a new 5 s one.
  void initializeTimer();
  bool hideTimerActive() const;
  virtual void showPanel();
  virtual void hidePanel();
  void _seekRelative(int seconds);
  // The slider's position, sought as it moves: one seek at a time, each to the newest
  // position asked meanwhile, so a drag never queues up the engine and ends where it ended.
  void seekFromSlider(qint64 ms);
  // The slider's change ended (let go, or stepped by a key) at `ms`.
  void sliderSettled(qint64 ms);
  bool seekingFromSlider() const { return soughtNow_.has_value(); }
  virtual void _togglePlayPause();

  ActionButton* backButton() const { return back_; }
  ActionButton* replayButton() const { return replay_; }
  ActionButton* forwardButton() const { return forward_; }
  PlayPauseButton* playPauseButton() const { return playPause_; }
  LoadingIndicator* spinner() const { return spinner_; }
  PlayerSlider* slider() const { return slider_; }
  // The controls' parent; shown and hidden as one.
  QWidget* controls() const { return controls_; }
  // Whether the controls can be seen and reached now.
  virtual bool controlsShown() const = 0;
  // The keys' way in: the shown controls, else the overlay itself.
  void takeFocus();

 protected:
  // Made by subclasses after their own parts: the controls take the keys' timer restart.
  void watchKeys(QWidget* control);
  void focusControls();
  void keepFocusOutOfHiddenControls();
  void refreshCommon();
  virtual void tapped() = 0;
  // A key on the overlay itself (its controls are hidden or locked).
  virtual void hiddenKey() = 0;
  // One seek of the engine for the slider, awaited before the next one is asked.
  virtual QCoro::Task<void> seekEngine(qint64 ms);

  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  virtual void place();

  QWidget* controls_;
  ActionButton* back_;
  ActionButton* replay_;
  PlayPauseButton* playPause_;
  LoadingIndicator* spinner_;
  ActionButton* forward_;
  PlayerSlider* slider_;
  QPointer<vireo::Timer> hideTimer_;
  QPointer<QWidget> lastFocused_;

 private:
  QCoro::Task<void> followSlider();
  std::optional<qint64> sliderTarget_;  // asked for while another seek runs
  std::optional<qint64> soughtNow_;     // while a seek runs
  std::optional<qint64> lastMoved_;     // where the slider's press or last move asked to seek
};

class WindowsMovieControlsWidget : public PlayerOverlay {
  Q_OBJECT
 public:
  static constexpr int kVeilMs = 500;
  static constexpr int kVeilPercent = 38;

  explicit WindowsMovieControlsWidget(vireo::VideoPlayer* player, QWidget* parent = nullptr);

  double playbackRate = 1.0;

  void hideOrShowControlPanel();
  void showPanel() override;
  void hidePanel() override;
  void showSpeedDialog();
  void _setSpeed(double rate);
  // hh:mm:ss, hours not wrapped.
  static QString _formatDuration(qint64 us);
  // The speed dialog's lines.
  static const QList<double>& rates();

  bool controlsShown() const override { return panelVisible; }
  ActionButton* speedButton() const { return speed_; }
  QLabel* positionText() const { return positionText_; }
  QLabel* durationText() const { return durationText_; }
  vireo::Dialog* speedDialog() const { return dialog_; }
  // The veil's opacity now, 0 to 1 of its 38 %.
  double veil() const { return veil_.value(); }

 protected:
  void tapped() override { hideOrShowControlPanel(); }
  void hiddenKey() override;
  void paintEvent(QPaintEvent*) override;
  void place() override;

 private:
  void refresh();
  vireo::AnimatedValue veil_;
  QWidget* bottom_;
  QLabel* positionText_;
  QLabel* durationText_;
  ActionButton* speed_;
  QPointer<vireo::Dialog> dialog_;
};

class WindowsSeriesControlsWidget : public PlayerOverlay {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 300;
  static constexpr int kUnlockMs = 3000;

  WindowsSeriesControlsWidget(vireo::VideoPlayer* player, Poster poster, QList<Season> seasons,
                              std::optional<int> episode, int season, QString videoId, QWidget* parent = nullptr);

  const Poster poster;
  const QList<Season> seasons;
  const std::optional<int> episode;
  const int season;
  const QString videoId;

  bool hasNext = false;
  int nextEpisodeIndex = 0;
  int nextSeasonIndex = 0;
  bool isLocked = false;
  bool showUnlockIcon = false;

  void hidePanel() override;
  void _lockScreen();
  void _unlockScreen();
  void _prepareNext();
  void _updateNext(int episodeIndex, int seasonIndex);
  void _goToNextEpisode();
  // mm:ss, minutes not wrapped; none reads "00:00".
  static QString _printDuration(std::optional<qint64> us);

  bool controlsShown() const override { return panelVisible && !isLocked; }
  bool unlockTimerActive() const;
  ActionButton* lockButton() const { return lock_; }
  ActionButton* nextButton() const { return next_; }
  QLabel* timeLine() const { return time_; }
  QWidget* unlockPanel() const { return unlock_; }
  // The controls' opacity now (they fade over 300 ms).
  double opacity() const { return fade_.value(); }

 protected:
  void tapped() override;
  void hiddenKey() override;
  void place() override;

 private:
  void refresh();
  void showUnlockPanel();
  void setPanel(bool visible);
  vireo::AnimatedValue fade_;
  QGraphicsOpacityEffect* effect_;
  QWidget* bottom_;
  QLabel* time_;
  ActionButton* lock_;
  ActionButton* next_;
  vireo::Control* unlock_;
  QPointer<vireo::Timer> unlockTimer_;
  bool durationKnown_ = false;
};
