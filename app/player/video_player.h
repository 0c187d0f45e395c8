#pragma once
// The main player screen: probes the first source's file variants, plays the first that
// answers, resumes from the stored position and saves positions and the skin's
// continue-watching list while it plays.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

#include <vireo/screen.h>
#include <vireo/step.h>
#include <vireo/video.h>

#include "model/poster.h"
#include "model/season.h"
#include "model/source.h"
#include "player/player_controls.h"

class LoadingIndicator;
class QMenu;
class SnackBar;

class VideoPlayer2 : public vireo::Screen {
 public:
  VideoPlayer2(int sourceIndex, QList<Source> sources, QString videoId, std::optional<Poster> poster = std::nullopt,
               std::optional<int> episode = std::nullopt, std::optional<int> season = std::nullopt,
               std::optional<QList<Season>> seasons = std::nullopt)
      : sources(std::move(sources)),
        poster(std::move(poster)),
        episode(episode),
        season(season),
        seasons(std::move(seasons)),
        sourceIndex(sourceIndex),
        videoId(std::move(videoId)) {}

  const QList<Source> sources;
  const std::optional<Poster> poster;
  const std::optional<int> episode;
  const std::optional<int> season;
  const std::optional<QList<Season>> seasons;
  const int sourceIndex;
  const QString videoId;

  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("VideoPlayer2"); }
};

// What the screen needs from the media engine, and its pure rules, testable alone.
namespace player {

// The failure of a play that has no candidate left.
inline constexpr char kNoPlayableMedia[] = "Exception: No playable media found.";
// What a player shows when its opening failed.
QString loadFailureText(const QString& failure);

// "mm:ss" under an hour, "hh:mm:ss" from an hour on; each part at least two digits.
QString _formatDuration(qint64 us);

QList<vireo::VideoTrack> filterVideoTracks(const QList<vireo::VideoTrack>& tracks);
// Audio and subtitles: tracks with an id and a codec (the pseudo-tracks have none).
QList<vireo::VideoTrack> filterTracks(const QList<vireo::VideoTrack>& tracks);
QString videoTrackLabel(const vireo::VideoTrack& t);
// Muted at 0, low below 50, high from 50 on.
char16_t volumeIcon(double volume);

inline const QList<double> kRates = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
QString rateLabel(double rate);

}  // namespace player

class VideoPlayerScreenState : public vireo::State {
  Q_OBJECT
 public:
  VideoPlayerScreenState() = default;

  // The controls wait for the engine to have the open, but no longer than this when
  // the probes take long.
  static constexpr int kControlsLatestMs = 100;

  const VideoPlayer2& w() const { return widget<VideoPlayer2>(); }

  vireo::VideoPlayer* _player = nullptr;
  vireo::VideoController* _videoController = nullptr;
  QList<vireo::VideoTrack> _videoTracks;
  QList<vireo::VideoTrack> _audioTracks;
  QList<vireo::VideoTrack> _subtitleTracks;
  std::optional<vireo::VideoTrack> _currentVideoTrack;
  std::optional<vireo::VideoTrack> _currentAudioTrack;
  std::optional<vireo::VideoTrack> _currentSubtitleTrack;
  bool _showControls = true;
  bool _isFullScreen = false;
  bool _isBuffering = false;
  qint64 _duration = 0;  // microseconds
  qint64 _position = 0;  // microseconds
  bool _isPlaying = false;
  bool _isDragging = false;
  qint64 _dragPosition = 0;  // milliseconds

  vireo::Step<> _initializePlayer();
  vireo::Step<> _waitUntilDurationLoaded();
  qint64 _loadLastWatchedPosition() const;
  // Starts a save of `positionUs`; callers never wait for it.
  void _saveLastWatchedPosition(qint64 positionUs);
  void _toggleControls();
  void _toggleFullScreen();
  void _setAudioTrack(const std::optional<vireo::VideoTrack>& track);
  void _setSubtitleTrack(const std::optional<vireo::VideoTrack>& track);
  void _setVideoTrack(const std::optional<vireo::VideoTrack>& track);

  // The first source's URL: the key of the stored positions.
  QString firstUrl() const;
  // True once the resume step has read the stored position; saves wait for it.
  bool resumeStepDone() const { return resumeRead_; }
  double volume() const { return volume_; }

  // The controls, for tests.
  SnackBar* snackBar() const { return snackBar_; }
  vireo::VideoView* videoView() const { return video_; }
  QMenu* openMenu() const;
  // Opens one of the menus as a press on its button would: "audio", "subtitle",
  // "video", "speed".
  void openMenuFor(const QString& which);

 protected:
  void initState() override;
  void build() override;
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void listen();
  // The back button, the bottom bar and the snack bar; built once.
  void ensureControls();
  void buildControlsNow();  // the same, traced
  void layoutChildren();
  void ensureVideoView();
  void showSnack(const QString& text);
  void onPosition(qint64 us);
  void onTracks(const vireo::VideoTracks& t);
  vireo::Step<> endDrag(qint64 ms);
  QMenu* makeMenu(const QString& name);
  void showMenuBelowOrAbove(QMenu* menu, QWidget* anchor, bool above);
  // The control that had the focus before the controls were hidden, else play/pause.
  void focusControls();

  bool resumeRead_ = false;
  bool resumeSeeking_ = false;
  bool counted_ = false;
  qint64 lastSavedSecond_ = -1;
  double volume_ = 100;
  vireo::VideoView* video_ = nullptr;
  LoadingIndicator* spinner_ = nullptr;
  PlayerControls controls_;
  SnackBar* snackBar_ = nullptr;
  QPointer<QMenu> openMenu_;
  QPointer<QWidget> lastFocusedControl_;
};
