#include "player/video_player.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include <vireo/http.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/startup.h>
#include <vireo/timers.h>
#include <vireo/traversal.h>

#include "Components/action_button.h"
#include "Components/icons.h"
#include "Components/loading_indicator.h"
#include "Components/snack_bar.h"
#include "model/language_names.h"
#include "player/player_controls.h"
#include "player/play_rule.h"
#include "player/position_saver.h"

vireo::State* VideoPlayer2::createState() const { return new VideoPlayerScreenState(); }

namespace player {

QString loadFailureText(const QString& failure) { return QStringLiteral("Failed to load video: ") + failure; }

QString _formatDuration(qint64 us) {
  const qint64 total = std::max<qint64>(0, us) / 1000000;
  const qint64 hours = total / 3600;
  const qint64 minutes = total / 60 - hours * 60;
  const qint64 seconds = total - (total / 60) * 60;
  auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  if (hours == 0) return two(minutes) + QLatin1Char(':') + two(seconds);
  return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

QList<vireo::VideoTrack> filterVideoTracks(const QList<vireo::VideoTrack>& tracks) {
  QList<vireo::VideoTrack> out;
  QStringList seen;
  for (const auto& t : tracks) {
    if (t.id.isEmpty() || t.codec.isEmpty() || t.width.value_or(0) <= 0 || t.height.value_or(0) <= 0) continue;
    const QString key = t.codec + QLatin1Char('-') + QString::number(*t.width) + QLatin1Char('x') +
                        QString::number(*t.height);
    if (seen.contains(key)) continue;
    seen.append(key);
    out.append(t);
  }
  return out;
}

QList<vireo::VideoTrack> filterTracks(const QList<vireo::VideoTrack>& tracks) {
  QList<vireo::VideoTrack> out;
  for (const auto& t : tracks)
    if (!t.id.isEmpty() && !t.codec.isEmpty()) out.append(t);
  return out;
}

QString videoTrackLabel(const vireo::VideoTrack& t) {
  return t.codec + QStringLiteral(" (") + QString::number(t.width.value_or(0)) + QLatin1Char('x') +
         QString::number(t.height.value_or(0)) + QLatin1Char(')');
}

char16_t volumeIcon(double volume) {
  if (volume <= 0) return icons::kVolumeOff;
  if (volume < 50) return icons::kVolumeDown;
  return icons::kVolumeUp;
}

QString rateLabel(double rate) {
  QString n = QString::number(rate, 'g', 6);
  if (!n.contains(QLatin1Char('.'))) n += QStringLiteral(".0");
  return n + QLatin1Char('x');
}

}  // namespace player

namespace {

const char* kMenuStyle =
    "QMenu { background: rgba(28,28,30,245); color: white; border: 1px solid rgba(255,255,255,40);"
    " border-radius: 10px; padding: 6px; font-size: 14px; }"
    "QMenu::item { padding: 8px 28px 8px 16px; border-radius: 6px; }"
    "QMenu::item:selected { background: rgba(255,255,255,40); }";

std::optional<QString> languageOf(const vireo::VideoTrack& t) {
  if (t.language.isEmpty()) return std::nullopt;
  return t.language;
}

[[noreturn]] void fail(const char* text) { throw std::runtime_error(text); }

vireo::VideoHeaders keepAlive() { return {{QByteArrayLiteral("Connection"), QByteArrayLiteral("keep-alive")}}; }

QString checked(const std::optional<vireo::VideoTrack>& current, const vireo::VideoTrack& t, const QString& label) {
  return current && current->id == t.id ? QStringLiteral("\u2713 ") + label : label;
}

}  // namespace

QMenu* VideoPlayerScreenState::openMenu() const { return openMenu_; }

QString VideoPlayerScreenState::firstUrl() const {
  const auto& sources = w().sources;
  if (sources.isEmpty() || !sources.first().url) return {};
  return *sources.first().url;
}

void VideoPlayerScreenState::initState() {
  setObjectName(QStringLiteral("VideoPlayer2"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  play_rule::playerMounted();
  counted_ = true;
  vireo::PlayerConfiguration config;
  _player = new vireo::VideoPlayer(config, this);
  listen();

  spinner_ = new LoadingIndicator(this, 56, 4.5, Qt::white);
  spinner_->setObjectName(QStringLiteral("bufferingIndicator"));
  spinner_->hide();

  // The controls are built while the engine opens the media (the opening sequence builds
  // them right after it hands the engine the winner), not before: the first picture then
  // waits for the network and the engine only. Probes that take long get them anyway.
  _initializePlayer();
  if (!controls_.root) vireo::Timer::singleShot(this, kControlsLatestMs, [this] { ensureControls(); });
}

void VideoPlayerScreenState::buildControlsNow() {
  if (controls_.root) return;
  ensureControls();
  if (vireo::tracing()) vireo::trace(QStringLiteral("player: controls built"));
}

void VideoPlayerScreenState::ensureControls() {
  if (controls_.root) return;
  // The controls are the page's children: their actions never outlive it.
  PlayerControls::Actions actions;
  actions.back = [this] {
    if (navigator()) navigator()->pop();
  };
  actions.seekMoved = [this](qint64 v) {
    setState([&] {
      _isDragging = true;
      _dragPosition = v;
    });
  };
  actions.seekEnded = [this](qint64 v) { endDrag(v); };
  actions.playPause = [this] {
    if (!_player) return;
    if (_isPlaying) _player->pause();
    else _player->play();
  };
  actions.volume = [this](qint64 v) {
    if (_player) _player->setVolume(static_cast<double>(v));
  };
  actions.menu = [this](const QString& which) { openMenuFor(which); };
  actions.fullScreen = [this] { _toggleFullScreen(); };
  controls_ = PlayerControls::build(this, std::move(actions));

  snackBar_ = new SnackBar(this);

  layoutChildren();
  // The first build ran without them: bring them up to date, and give them the focus the
  // page holds.
  if (mounted()) build();
}

void VideoPlayerScreenState::listen() {
  vireo::VideoPlayer* p = _player;
  // The engine's signals may still come after the page closed; setState drops those.
  connect(p, &vireo::VideoPlayer::playingChanged, this,
          [this](bool playing) { setState([&] { _isPlaying = playing; }); });
  connect(p, &vireo::VideoPlayer::durationChanged, this, [this](qint64 us) { setState([&] { _duration = us; }); });
  connect(p, &vireo::VideoPlayer::positionChanged, this, [this](qint64 us) {
    if (mounted()) onPosition(us);
  });
  connect(p, &vireo::VideoPlayer::tracksChanged, this, [this](const vireo::VideoTracks& t) { onTracks(t); });
  connect(p, &vireo::VideoPlayer::selectedTracksChanged, this, [this](const vireo::SelectedVideoTracks& s) {
    setState([&] {
      _currentVideoTrack = s.video;
      _currentAudioTrack = s.audio;
      _currentSubtitleTrack = s.subtitle;
    });
  });
  connect(p, &vireo::VideoPlayer::bufferingChanged, this, [this](bool b) { setState([&] { _isBuffering = b; }); });
  connect(p, &vireo::VideoPlayer::volumeChanged, this, [this](double v) { setState([&] { volume_ = v; }); });
  connect(p, &vireo::VideoPlayer::completedChanged, this, [this](bool completed) {
    // The end of the media is a final save too: the last position is kept even when
    // the screen is never closed.
    if (completed && mounted()) _saveLastWatchedPosition(_position);
  });
  connect(p, &vireo::VideoPlayer::error, this, [this](const QString&) {
    if (mounted()) showSnack(QStringLiteral("Player error"));
  });
}

void VideoPlayerScreenState::onPosition(qint64 us) {
  setState([&] { _position = us; });
  const qint64 seconds = us / 1000000;
  if (seconds % 5 != 0 || _duration / 1000000 <= 60 || us >= _duration - 10000000) return;
  // The position just before the resume seek lands is not where the user is.
  if (resumeSeeking_) return;
  // One save per second of position, not one per event within it.
  if (seconds == lastSavedSecond_) return;
  lastSavedSecond_ = seconds;
  _saveLastWatchedPosition(us);
}

void VideoPlayerScreenState::onTracks(const vireo::VideoTracks& t) {
  setState([&] {
    _videoTracks = player::filterVideoTracks(t.video);
    _audioTracks = player::filterTracks(t.audio);
    _subtitleTracks = player::filterTracks(t.subtitle);
  });
}

vireo::Step<> VideoPlayerScreenState::_initializePlayer() {
  // The screen's arguments, kept here: the state may go while this runs.
  const QList<Source> sources = w().sources;
  const std::optional<Poster> poster = w().poster;
  QString failure;
  try {
    if (sources.isEmpty()) fail("There is no source to play.");
    QString winner;
    if (!play_rule::needsProbe(poster)) {
      // Channels: the source the caller chose, as it is, if it is a web address.
      const Source& chosen = sources.at(std::clamp<int>(w().sourceIndex, 0, sources.size() - 1));
      if (!chosen.url) fail("The source has no address.");
      winner = play_rule::candidateUrls(poster, *chosen.url).value(0);
    } else {
      if (!sources.first().url) fail("The source has no address.");
      const QStringList candidates = play_rule::candidateUrls(poster, *sources.first().url);
      for (const QString& candidate : candidates) {
        if (vireo::tracing()) vireo::trace(QStringLiteral("player: probe sent"));
        QCoro::Task<vireo::HttpResult> probe = vireo::Http::head(QUrl(candidate), {}, this);
        // Made while the first probe travels.
        ensureVideoView();
        const vireo::HttpResult r = co_await std::move(probe);
        if (vireo::tracing())
          vireo::trace(QStringLiteral("player: probe answered %1").arg(r.ok() ? r.response->statusCode : 0));
        if (r.ok() && r.response->statusCode == 200) {
          winner = candidate;
          break;
        }
      }
    }
    if (winner.isEmpty()) fail(player::kNoPlayableMedia);
    // The view takes the engine's pictures from the first frame on: it must be bound
    // before anything is opened.
    ensureVideoView();
    // The open is asked for in the turn the winner is known; the controls are built
    // once the engine has it (at once when it is up), while it works on its own threads.
    // The engine may hand it over after the page closed, or inside the pause of a window
    // that goes (even from its destructor): nothing is built under a hidden window then,
    // only in a turn of its own, which a page that goes first drops.
    connect(
        _player, &vireo::VideoPlayer::openHanded, this,
        [this] {
          if (!mounted()) return;
          if (window()->isVisible()) {
            buildControlsNow();
            return;
          }
          QMetaObject::invokeMethod(
              this, [this] { if (mounted()) buildControlsNow(); }, Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    QCoro::Task<void> opening = _player->open(winner, keepAlive());
    if (vireo::tracing()) vireo::trace(QStringLiteral("player: open asked"));
    co_await std::move(opening);
    co_await _waitUntilDurationLoaded();
    const qint64 resumeMs = _loadLastWatchedPosition();
    // The stored position is read: from here on a save can no longer hide it, whatever
    // the seek to it does.
    resumeRead_ = true;
    if (resumeMs > 0 && resumeMs < _duration / 1000 - 10000) {
      resumeSeeking_ = true;
      try {
        co_await _player->seek(resumeMs);
      } catch (const std::exception&) {
        resumeSeeking_ = false;
        throw;
      }
      resumeSeeking_ = false;
    }
    co_await _waitUntilDurationLoaded();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure.isEmpty()) co_return;
  // The page stays, with its controls (not built yet when no probe won).
  ensureControls();
  const QString text = player::loadFailureText(failure);
  vireo::print(text);
  if (snackBar_) snackBar_->showMessage(text);
}

vireo::Step<> VideoPlayerScreenState::_waitUntilDurationLoaded() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (!_player) co_return;
    const qint64 d = _player->duration();
    if (d >= 1000) {
      setState([&] { _duration = d; });
      co_return;
    }
    co_await vireo::delay(this, 300);
  }
}

qint64 VideoPlayerScreenState::_loadLastWatchedPosition() const {
  const QString url = firstUrl();
  if (url.isEmpty()) return 0;
  return vireo::Preferences::instance().getInt(QStringLiteral("resume_") + url).value_or(0);
}

void VideoPlayerScreenState::_saveLastWatchedPosition(qint64 positionUs) {
  // Before the resume step has read the stored position, a save would overwrite the
  // place this opening is meant to start from; such saves are dropped.
  if (!resumeRead_) return;
  const VideoPlayer2& s = w();
  PositionSave save;
  save.url = firstUrl();
  if (save.url.isEmpty()) return;
  save.positionUs = positionUs;
  save.durationUs = _duration;
  save.sourceIndex = s.sourceIndex;
  save.videoId = s.videoId;
  save.poster = s.poster;
  save.sources = s.sources;
  save.episode = s.episode;
  save.season = s.season;
  save.seasons = s.seasons;
  PositionSaveQueue::enqueue(std::move(save));
}

void VideoPlayerScreenState::_toggleControls() {
  if (_isBuffering) return;
  setState([&] { _showControls = !_showControls; });
}

void VideoPlayerScreenState::_toggleFullScreen() {
  vireo::WindowManager* wm = vireo::WindowManager::instance();
  if (!wm) return;
  const bool wasFull = wm->isFullScreen();
  if (wasFull) {
    wm->setFullScreen(false);
    wm->setHasShadow(true);
    wm->setAsFrameless();
  } else {
    wm->setFullScreen(false);
    wm->setHasShadow(false);
    wm->setAsFrameless();
    wm->setFullScreen(true);
  }
  setState([&] { _isFullScreen = !wasFull; });
}

void VideoPlayerScreenState::_setAudioTrack(const std::optional<vireo::VideoTrack>& track) {
  if (_player) _player->setAudioTrack(track ? track->id : QStringLiteral("auto"));
}

void VideoPlayerScreenState::_setSubtitleTrack(const std::optional<vireo::VideoTrack>& track) {
  if (_player) _player->setSubtitleTrack(track ? track->id : QStringLiteral("auto"));
}

void VideoPlayerScreenState::_setVideoTrack(const std::optional<vireo::VideoTrack>& track) {
  if (_player) _player->setVideoTrack(track ? track->id : QStringLiteral("auto"));
}

vireo::Step<> VideoPlayerScreenState::endDrag(qint64 ms) {
  try {
    if (_player) co_await _player->seek(ms);
  } catch (const std::exception& e) {
    vireo::print(QStringLiteral("Seek failed: ") + QString::fromUtf8(e.what()));
  }
  setState([&] { _isDragging = false; });
}

QMenu* VideoPlayerScreenState::makeMenu(const QString& name) {
  if (openMenu_) openMenu_->close();
  auto* menu = new QMenu(this);
  menu->setObjectName(name);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setAttribute(Qt::WA_TranslucentBackground);
  menu->setWindowFlag(Qt::FramelessWindowHint);
  menu->setWindowFlag(Qt::NoDropShadowWindowHint);
  menu->setStyleSheet(QString::fromLatin1(kMenuStyle));
  openMenu_ = menu;
  return menu;
}

void VideoPlayerScreenState::showMenuBelowOrAbove(QMenu* menu, QWidget* anchor, bool above) {
  const QSize hint = menu->sizeHint();
  // The list stays inside the window: below the button when it fits, otherwise above,
  // and pushed in from the window's edges.
  const QRect win(window()->mapToGlobal(QPoint(0, 0)), window()->size());
  const QPoint top = anchor->mapToGlobal(QPoint(0, 0));
  const int below = top.y() + anchor->height() + 4;
  const int aboveY = top.y() - hint.height() - 4;
  int y = above ? aboveY : below;
  if (!above && below + hint.height() > win.bottom() + 1) y = aboveY;
  y = std::clamp(y, win.top(), std::max(win.top(), win.bottom() + 1 - hint.height()));
  int x = top.x() + anchor->width() / 2 - hint.width() / 2;
  x = std::clamp(x, win.left(), std::max(win.left(), win.right() + 1 - hint.width()));
  menu->popup(QPoint(x, y));
}

namespace {
// A remote user sees at once where Enter goes: the chosen item, else the first.
void highlightCurrent(QMenu* m) {
  const QList<QAction*> items = m->actions();
  if (items.isEmpty()) return;
  QAction* current = items.first();
  for (QAction* a : items)
    if (a->text().startsWith(QStringLiteral("\u2713 "))) current = a;
  m->setActiveAction(current);
}
}  // namespace

void VideoPlayerScreenState::openMenuFor(const QString& which) {
  ensureControls();
  // Each action has the page as its context: it is dropped with the page.
  if (which == QLatin1String("audio")) {
    QMenu* m = makeMenu(QStringLiteral("audioMenu"));
    m->addAction(QStringLiteral("Auto"), this, [this] { _setAudioTrack(std::nullopt); });
    for (const auto& t : _audioTracks)
      m->addAction(checked(_currentAudioTrack, t, getFullLanguageName(languageOf(t))), this,
                   [this, t] { _setAudioTrack(t); });
    showMenuBelowOrAbove(m, controls_.audioButton, false);
    highlightCurrent(m);
  } else if (which == QLatin1String("subtitle")) {
    QMenu* m = makeMenu(QStringLiteral("subtitleMenu"));
    // "Disable" switches subtitles off, as its label says.
    m->addAction(QStringLiteral("Disable"), this, [this] {
      if (_player) _player->setSubtitleTrack(QStringLiteral("no"));
    });
    for (const auto& t : _subtitleTracks)
      m->addAction(checked(_currentSubtitleTrack, t, getFullLanguageName(languageOf(t))), this,
                   [this, t] { _setSubtitleTrack(t); });
    showMenuBelowOrAbove(m, controls_.subtitleButton, false);
    highlightCurrent(m);
  } else if (which == QLatin1String("video")) {
    QMenu* m = makeMenu(QStringLiteral("videoTrackMenu"));
    m->addAction(QStringLiteral("Auto"), this, [this] { _setVideoTrack(std::nullopt); });
    for (const auto& t : _videoTracks)
      m->addAction(checked(_currentVideoTrack, t, player::videoTrackLabel(t)), this, [this, t] { _setVideoTrack(t); });
    showMenuBelowOrAbove(m, controls_.videoButton, false);
    highlightCurrent(m);
  } else if (which == QLatin1String("speed")) {
    QMenu* m = makeMenu(QStringLiteral("speedMenu"));
    for (const double rate : player::kRates)
      m->addAction(player::rateLabel(rate), this, [this, rate] {
        if (_player) _player->setRate(rate);
      });
    showMenuBelowOrAbove(m, controls_.speedButton, true);
    highlightCurrent(m);
  }
}

void VideoPlayerScreenState::showSnack(const QString& text) {
  ensureControls();
  if (snackBar_) snackBar_->showMessage(text);
}

void VideoPlayerScreenState::build() {
  ensureVideoView();
  spinner_->setVisible(_isBuffering || _isDragging);
  spinner_->raise();
  if (!controls_.root) return;
  QWidget* focused = vireo::currentFocusWidget(this);
  if (!_showControls && focused && controls_.root->isAncestorOf(focused)) {
    // Hidden controls cannot hold the focus: the page keeps it until they are back.
    lastFocusedControl_ = focused;
    setFocus(Qt::OtherFocusReason);
  }
  controls_.root->setVisible(_showControls);
  if (_showControls && focused == this) focusControls();

  controls_.positionText->setText(player::_formatDuration(_position));
  controls_.durationText->setText(_duration < 1000 ? QStringLiteral("--:--") : player::_formatDuration(_duration));
  const qint64 maxMs = _duration < 1000 ? 1 : _duration / 1000;
  controls_.progress->setRange(maxMs);
  if (!controls_.progress->isDragging())
    controls_.progress->setValue(_isDragging ? _dragPosition
                                             : std::clamp<qint64>(_position / 1000, 0, _duration / 1000));

  controls_.playPause->setIcon(_isPlaying ? icons::kPause : icons::kPlayArrow);
  controls_.volumeIcon->setText(icons::glyph(player::volumeIcon(volume_)));
  if (!controls_.volumeSlider->isDragging()) controls_.volumeSlider->setValue(static_cast<qint64>(volume_ + 0.5));
  controls_.fullScreenButton->setIcon(_isFullScreen ? icons::kFullscreenExit : icons::kFullscreen);
}

void VideoPlayerScreenState::ensureVideoView() {
  if (_videoController) return;
  vireo::VideoControllerConfiguration vc;
  vc.enableHardwareAcceleration = true;
  vc.scale = 1.0;
  vc.fit = vireo::VideoFit::Fill;
  vc.fill = Qt::black;
  _videoController = new vireo::VideoController(_player, vc, this);
  video_ = new vireo::VideoView(_videoController, this);
  video_->setObjectName(QStringLiteral("videoView"));
  video_->lower();
  video_->show();
  layoutChildren();
}

void VideoPlayerScreenState::layoutChildren() {
  const QRect r = rect();
  if (video_) video_->setGeometry(r);
  spinner_->move((r.width() - spinner_->width()) / 2, (r.height() - spinner_->height()) / 2);
  controls_.layout(r);
}

void VideoPlayerScreenState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutChildren();
}

void VideoPlayerScreenState::mouseReleaseEvent(QMouseEvent* e) {
  // Taps that no control took land here.
  if (e->button() == Qt::LeftButton) _toggleControls();
  e->accept();
}

void VideoPlayerScreenState::focusControls() {
  if (!controls_.root) return;
  QWidget* target = lastFocusedControl_ && controls_.root->isAncestorOf(lastFocusedControl_)
                        ? lastFocusedControl_.data()
                        : controls_.playPause;
  if (target->isVisible()) target->setFocus(Qt::OtherFocusReason);
}

void VideoPlayerScreenState::focusInEvent(QFocusEvent* e) {
  vireo::State::focusInEvent(e);
  // The page itself is given the focus when it opens or comes back on top.
  if (_showControls && controls_.root && controls_.root->isVisible()) focusControls();
}

void VideoPlayerScreenState::keyPressEvent(QKeyEvent* e) {
  const vireo::KeyEvent k = vireo::KeyEvent::fromQt(*e, true);
  // With the controls hidden the first key only shows them, as a tap does. Back keys
  // still leave: a remote user must always be able to get out.
  if (!_showControls && !k.isBack()) {
    if (!k.isRepeat) _toggleControls();
    e->accept();
    return;
  }
  vireo::State::keyPressEvent(e);
}

void VideoPlayerScreenState::dispose() {
  if (counted_) play_rule::playerDisposed();
  counted_ = false;
  if (openMenu_) openMenu_->close();
  // The player goes first, without waiting; then the last position is saved.
  if (_player) _player->release();
  _saveLastWatchedPosition(_position);
}
