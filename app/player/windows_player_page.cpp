#include "player/windows_player_page.h"

#include <QLabel>
#include <stdexcept>

#include <vireo/http.h>
#include <vireo/label.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/video.h>

#include "Components/loading_widget.h"
#include "Components/snack_bar.h"
#include "api/api_rest.h"
#include "player/play_rule.h"
#include "player/video_player.h"
#include "player/windows_controls.h"

vireo::State* WindowsPlayerPage::createState() const { return new PlayerPageState(); }

void PlayerPageState::initState() {
  setObjectName(QStringLiteral("WindowsPlayerPage"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  // A page as the guard counts it: no other play starts while it is open.
  play_rule::playerMounted();
  counted_ = true;

  // The engine's defaults; the engine draws no subtitles, the page's layer shows them.
  vireo::PlayerConfiguration config;
  config.subtitlesVisible = false;
  config.libass = false;
  _player = new vireo::VideoPlayer(config, this);
  vireo::VideoControllerConfiguration vc;
  vc.fit = vireo::VideoFit::Contain;
  vc.fill = Qt::black;
  _videoController = new vireo::VideoController(_player, vc, this);
  // The view is bound before anything is opened, so the engine has its picture surface from
  // the first frame; until the page is ready the loading panel stands in front of it.
  video_ = new vireo::VideoView(_videoController, this);
  video_->setObjectName(QStringLiteral("videoView"));
  video_->show();

  loading_ = new LoadingWidget(true, this);
  snack_ = new SnackBar(this);
  // The engine's signals may still come after the page closed: setState drops those,
  // and a failure is no news then.
  connect(_player, &vireo::VideoPlayer::subtitleTextChanged, this, [this](const QString&) { setState(); });
  connect(_player, &vireo::VideoPlayer::openFailed, this, [this](const QString& why) {
    if (mounted()) showFailure(why);
  });
  _initializePlayer();
  setState();
}

vireo::Step<> PlayerPageState::_initializePlayer() {
  const QList<Source> sources = w().sources;
  const int sourceIndex = w().sourceIndex;
  try {
    co_await _initializeUrlReplacer();
    co_await _setupDataSource(sourceIndex);
    connect(_player, &vireo::VideoPlayer::playingChanged, this, [this](bool playing) {
      if (playing) setState([&] { loading = false; });
    });
    // Playback may have started while the open was returning: no change is signalled then.
    if (_player->isPlaying()) setState([&] { loading = false; });
    // The resume position is the main player's, stored under the first source's URL.
    if (sources.isEmpty()) throw std::out_of_range("there is no source to resume");
    _loadVideoState(sources.first().url.value_or(QString()));
    setState([&] { ready = true; });
  } catch (const std::exception& e) {
    vireo::print(QStringLiteral("Player init error: ") + QString::fromUtf8(e.what()));
  }
}

vireo::Step<> PlayerPageState::_initializeUrlReplacer() {
  const ApiOutcome<QList<EncryptedDomainReplacement>> domains = co_await apiRest().getEncryptedDomains(this);
  if (!domains.ok()) {
    // Without the list the stream plays from its own host: the map stays empty.
    vireo::print(QStringLiteral("Player init error: ") + domains.error);
    co_return;
  }
  replacer_ = std::make_unique<UrlReplacer>(*domains.value);
}

QCoro::Task<QString> PlayerPageState::_getProcessedUrl(QString url) {
  const QString replaced = replacer_->replaceDomain(url);
  const bool allowed = co_await apiRest::getStoredAccessStatus();
  co_return allowed ? replaced : url;
}

vireo::Step<> PlayerPageState::_setupDataSource(int index) {
  const QList<Source> sources = w().sources;
  if (sources.isEmpty()) {
    showFailure(QString::fromLatin1(player::kNoPlayableMedia));
    co_return;
  }
  try {
    if (index < 0 || index >= sources.size())
      throw std::out_of_range(QStringLiteral("source index %1 outside the %2 sources")
                                  .arg(index)
                                  .arg(sources.size())
                                  .toStdString());
    // Only web addresses, before and after the replacement, reach the engine.
    const QString source = sources.at(index).url.value_or(QString());
    if (!vireo::webAddress(source)) throw std::runtime_error(player::kNoPlayableMedia);
    const QString url = co_await _getProcessedUrl(source);
    const std::optional<QString> web = vireo::webAddress(url);
    if (!web) throw std::runtime_error(player::kNoPlayableMedia);
    openedUrl_ = *web;
    co_await _player->open(*web);
  } catch (const std::exception& e) {
    vireo::print(QStringLiteral("Failed to setup data source: ") + QString::fromUtf8(e.what()));
    showFailure(QString::fromUtf8(e.what()));
  }
}

vireo::Step<> PlayerPageState::_loadVideoState(QString url) {
  const qint64 seconds = vireo::Preferences::instance().getInt(QStringLiteral("last_position_") + url).value_or(0);
  if (seconds <= 0) co_return;
  try {
    co_await _player->seek(seconds * 1000);
  } catch (const std::exception& e) {
    vireo::print(QStringLiteral("Seek failed: ") + QString::fromUtf8(e.what()));
  }
}

void PlayerPageState::onCovered() {
  // Only the next episode's page covers this one: two streams never play at once.
  if (!_player || stoppedAtMs_) return;
  stoppedAtMs_ = _player->position() / 1000;
  _player->stop();
}

void PlayerPageState::onUncovered() {
  if (!stoppedAtMs_) return;
  const qint64 ms = *stoppedAtMs_;
  stoppedAtMs_.reset();
  reopen(ms);
}

vireo::Step<> PlayerPageState::reopen(qint64 ms) {
  if (openedUrl_.isEmpty()) co_return;
  try {
    co_await _player->open(openedUrl_);
    if (ms > 0) co_await _player->seek(ms);
  } catch (const std::exception& e) {
    vireo::print(QStringLiteral("Failed to setup data source: ") + QString::fromUtf8(e.what()));
    showFailure(QString::fromUtf8(e.what()));
  }
}

void PlayerPageState::showFailure(const QString& failure) {
  snack_->showMessage(player::loadFailureText(failure));
  place();
}

void PlayerPageState::build() {
  if (ready && !overlay_) {
    subtitles_ = vireo::plainLabel(this);
    subtitles_->setObjectName(QStringLiteral("subtitles"));
    subtitles_->setAlignment(Qt::AlignCenter);
    subtitles_->setWordWrap(true);
    subtitles_->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0,0,0,170); font-size: 22px; padding: 4px 10px;"));
    const WindowsPlayerPage& page = w();
    if (page.poster.type == QStringLiteral("movie"))
      overlay_ = new WindowsMovieControlsWidget(_player, this);
    else
      overlay_ = new WindowsSeriesControlsWidget(_player, page.poster, page.seasons.value_or(QList<Season>{}),
                                                 page.episode, page.season.value_or(0), page.videoId, this);
    overlay_->show();
  }
  if (subtitles_) {
    const QString text = _player ? _player->subtitleText() : QString();
    subtitles_->setText(text);
    subtitles_->setVisible(!text.isEmpty());
  }
  loading_->setLoading(loading);
  place();
  if (overlay_) {
    // Under "Loading..." the controls take neither taps nor keys.
    const bool wasEnabled = overlay_->isEnabled();
    overlay_->setEnabled(!loading);
    if (!loading && !wasEnabled) overlay_->takeFocus();
  }
}

void PlayerPageState::place() {
  const QRect r = rect();
  if (video_) {
    video_->setGeometry(r);
    video_->lower();
  }
  if (subtitles_) {
    subtitles_->setMaximumWidth(r.width() * 8 / 10);
    subtitles_->adjustSize();
    subtitles_->move((r.width() - subtitles_->width()) / 2, r.height() - subtitles_->height() - r.height() / 10);
    subtitles_->raise();
  }
  if (overlay_) {
    overlay_->setGeometry(r);
    overlay_->raise();
  }
  if (loading_) {
    loading_->setGeometry(r);
    loading_->raise();
  }
  if (snack_) snack_->raise();
}

void PlayerPageState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  place();
}

void PlayerPageState::dispose() {
  if (counted_) play_rule::playerDisposed();
  counted_ = false;
  // Nothing is saved: the position reached here is not stored.
  if (_player) _player->release();
}
