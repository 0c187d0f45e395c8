#pragma once
// The video engine: a player over libmpv's client API and a view that shows its
// pictures through libmpv's render API (OpenGL when the platform has a GL context, the
// software renderer otherwise). libmpv runs on threads of its own; everything it reports
// reaches the UI thread as Qt signals.
#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace vireo {

// A failure of the engine (opening, seeking, a released player); what() is its text.
class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One track as the engine reports it. The pseudo-tracks "auto" and "no" carry no codec.
struct VideoTrack {
  QString id;
  QString title;
  QString language;  // ISO 639 code as the media gives it, or empty
  QString codec;
  std::optional<int> width;
  std::optional<int> height;
  bool operator==(const VideoTrack&) const = default;

  static VideoTrack autoTrack() { return VideoTrack{QStringLiteral("auto"), {}, {}, {}, {}, {}}; }
  static VideoTrack noTrack() { return VideoTrack{QStringLiteral("no"), {}, {}, {}, {}, {}}; }
};

// Every list starts with the pseudo-tracks "auto" and "no".
struct VideoTracks {
  QList<VideoTrack> video;
  QList<VideoTrack> audio;
  QList<VideoTrack> subtitle;
  bool operator==(const VideoTracks&) const = default;
};

struct SelectedVideoTracks {
  VideoTrack video = VideoTrack::autoTrack();
  VideoTrack audio = VideoTrack::autoTrack();
  VideoTrack subtitle = VideoTrack::autoTrack();
  bool operator==(const SelectedVideoTracks&) const = default;
};

using VideoHeaders = QList<QPair<QByteArray, QByteArray>>;

struct PlayerConfiguration {
  // "libmpv": a VideoView shows the pictures and the engine opens no window of its
  // own; "null" decodes without showing anything.
  QString vo = QStringLiteral("libmpv");
  // Empty: the engine's default audio output.
  QString ao;
  QString logLevel = QStringLiteral("error");
  qint64 demuxerMaxBytes = 32ll * 1024 * 1024;
  // What the engine's network layer may open on its own while it plays a web address
  // (playlist segments, keys, redirects). "file" is never among them: a playlist from the
  // network must not reach the disk.
  QStringList protocols = {QStringLiteral("udp"),  QStringLiteral("rtp"),   QStringLiteral("tcp"),
                           QStringLiteral("tls"),  QStringLiteral("data"),  QStringLiteral("http"),
                           QStringLiteral("https"), QStringLiteral("crypto")};
  bool pitchCorrection = true;
  bool libass = true;
  bool subtitlesVisible = true;
  // The picture stays on the last frame at the end instead of going blank.
  bool keepOpen = true;
  bool operator==(const PlayerConfiguration&) const = default;
};

// Starts one engine ahead, on a worker, for the next player made with `config` (it takes
// that engine instead of starting its own, so its open need not wait for a start). The
// engine is kept while a returned token lives and no player has taken it; then it is
// destroyed on a worker. A page the user may play from holds a token: an engine waiting
// for a file never wakes, but it holds some megabytes. Nothing here waits for the engine.
std::shared_ptr<void> keepSpareVideoEngine(PlayerConfiguration config = {});

// Loads the video engine's library (some two hundred media libraries, tens of
// milliseconds) on a worker, so that the first player of the process need not wait for
// it. Meant for a moment when the user is looking, not waiting: a screen that is up.
// UI thread. Where views draw through OpenGL it also keeps one view's rendering made ahead
// (a thread and an OpenGL context) from then on, for players that come with no spare.
void preloadVideoEngine();

// Loads the OpenGL driver on a worker (nothing on the offscreen platform or with
// VIREO_VIDEO_RENDERER=sw); preloadVideoEngine() starts it. finishOpenGlPreload() waits
// for it; it runs before the UI thread's first OpenGL context, and before the application
// object goes.
void startOpenGlPreload();
void finishOpenGlPreload();

// A player over one libmpv handle. Made and used on the UI thread.
class VideoPlayer : public QObject {
  Q_OBJECT
 public:
  explicit VideoPlayer(PlayerConfiguration config = {}, QObject* parent = nullptr);
  ~VideoPlayer() override;  // releases the engine if release() was not called

  // Opens one media URL with HTTP request headers. Returns once the engine has taken
  // the media (before its duration is known); playback then starts by itself. Only a web
  // address (vireo::webAddress) is handed to the engine: anything else fails with
  // notWebMessage() and leaves the player as it was.
  QCoro::Task<void> open(QString url, VideoHeaders headers = {});
  static QString notWebMessage();
  void play();
  void pause();
  void playOrPause();
  // Ends playback of the current media and closes its stream; the player stays usable.
  void stop();
  // Seeks to `ms` and waits until playback has restarted there.
  QCoro::Task<void> seek(qint64 ms);
  void setRate(double rate);
  void setVolume(double volume);  // 0..100
  void setVideoTrack(const QString& id);  // "auto", "no" or a track id
  void setAudioTrack(const QString& id);
  void setSubtitleTrack(const QString& id);

  // The duration the engine last reported, in microseconds; 0 while unknown. Every
  // state here comes from the engine's observed properties: reading it never waits.
  qint64 duration() const;

  bool isPlaying() const;
  bool isBuffering() const;
  qint64 position() const;
  double volume() const;
  double rate() const;
  bool isCompleted() const;
  const VideoTracks& tracks() const;
  const SelectedVideoTracks& selectedTracks() const;
  QString currentUrl() const;
  // The subtitle text shown at the current position, whether or not the engine draws it.
  const QString& subtitleText() const;

  // Stops playback and destroys the engine without waiting for it; the views bound to
  // this player let go of it first. Later calls do nothing; signals stop. A player
  // released before its engine has started leaves nothing behind.
  void release();
  bool isReleased() const;

  // The engine starts on a thread of its own and is handed to the UI thread when it is
  // up; nothing here waits for it. Until then, commands and property sets are held and
  // handed over in the order they were made.
  bool isStarted() const;

 signals:
  void playingChanged(bool playing);
  void positionChanged(qint64 us);
  void durationChanged(qint64 us);
  void bufferingChanged(bool buffering);
  void volumeChanged(double volume);
  void rateChanged(double rate);
  void tracksChanged(const vireo::VideoTracks& tracks);
  void selectedTracksChanged(const vireo::SelectedVideoTracks& selected);
  void completedChanged(bool completed);
  void subtitleTextChanged(const QString& text);
  void error(const QString& text);
  // The engine gave up on the media last opened before it loaded (emitted before error()).
  void openFailed(const QString& text);
  void videoSizeChanged(int width, int height);
  // An open was asked for (it reaches the engine as soon as the engine has started).
  void openRequested(const QString& url);
  // The open was handed to the engine (it has not taken the media yet).
  void openHanded(const QString& url);
  // The engine is up (or could not start: then the player counts as released); what was
  // asked meanwhile goes to it right after this signal.
  void started();
  // Emitted right before the engine goes, so that render contexts are freed first.
  void aboutToRelease();

 private:
  bool event(QEvent* e) override;
  // The engine's state and its hand-over (vireo/detail/video_engine.h reaches it).
  struct Engine;
  friend struct EngineAccess;
  std::unique_ptr<Engine> d_;
};

enum class VideoFit { Fill, Contain, Cover };

struct VideoControllerConfiguration {
  bool enableHardwareAcceleration = true;
  double scale = 1.0;
  VideoFit fit = VideoFit::Fill;
  QColor fill = Qt::black;
  bool wakelock = true;
  bool pauseInBackground = true;
};

// Binds views to a player and counts the frames they show.
class VideoController : public QObject {
  Q_OBJECT
 public:
  VideoController(VideoPlayer* player, VideoControllerConfiguration config = {}, QObject* parent = nullptr);
  VideoPlayer* player() const { return player_; }
  const VideoControllerConfiguration& configuration() const { return config_; }
  int framesRendered() const { return frames_; }
  // Called by views after they showed a new frame.
  void reportFrame();

 signals:
  void frameRendered(int count);

 private:
  QPointer<VideoPlayer> player_;
  VideoControllerConfiguration config_;
  int frames_ = 0;
};

// The widget that shows a controller's pictures. It shows no controls and no subtitle
// layer of its own: the engine draws subtitles into the picture.
class VideoView : public QWidget {
  Q_OBJECT
 public:
  enum class Backend { Software, OpenGL };
  explicit VideoView(VideoController* controller, QWidget* parent = nullptr);
  ~VideoView() override;

  VideoController* controller() const { return controller_; }
  Backend backend() const { return backend_; }
  // The last frame shown, as an image.
  QImage currentFrame() const;

  // Whether this process can show video through OpenGL (a real display with GL; never
  // on the offscreen platform). VIREO_VIDEO_RENDERER=sw or gl overrides the choice.
  static Backend preferredBackend();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPointer<VideoController> controller_;
  QPointer<QWidget> watchedWindow_;
  Backend backend_;
  QWidget* surface_ = nullptr;
};

}  // namespace vireo

Q_DECLARE_METATYPE(vireo::VideoTracks)
Q_DECLARE_METATYPE(vireo::SelectedVideoTracks)
