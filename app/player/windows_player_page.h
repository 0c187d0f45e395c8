#pragma once
// The second player page: plays one chosen source full screen after rewriting its host
// through the service directory's replacement list (when the stored address check
// allows it), resumes from the main player's stored position, and lays the movie or the
// series overlay over the video. It saves nothing.
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "api/url_replacer.h"
#include "model/poster.h"
#include "model/season.h"
#include "model/source.h"

class LoadingWidget;
class PlayerOverlay;
class QLabel;
class SnackBar;
namespace vireo {
class VideoController;
class VideoPlayer;
class VideoView;
}  // namespace vireo

class WindowsPlayerPage : public vireo::Screen {
 public:
  WindowsPlayerPage(int selectedIndex, Poster poster, int sourceIndex, QList<Source> sources, QString videoId,
                    std::optional<int> episode = std::nullopt, std::optional<int> season = std::nullopt,
                    std::optional<QList<Season>> seasons = std::nullopt)
      : selectedIndex(selectedIndex),
        poster(std::move(poster)),
        sourceIndex(sourceIndex),
        sources(std::move(sources)),
        videoId(std::move(videoId)),
        episode(episode),
        season(season),
        seasons(std::move(seasons)) {}

  const int selectedIndex;
  const Poster poster;
  const int sourceIndex;
  const QList<Source> sources;
  const QString videoId;
  const std::optional<int> episode;
  const std::optional<int> season;
  const std::optional<QList<Season>> seasons;

  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("WindowsPlayerPage"); }
};

class PlayerPageState : public vireo::State {
  Q_OBJECT
 public:
  const WindowsPlayerPage& w() const { return widget<WindowsPlayerPage>(); }

  vireo::VideoPlayer* _player = nullptr;
  vireo::VideoController* _videoController = nullptr;
  bool loading = true;
  bool ready = false;

  vireo::Step<> _initializePlayer();
  vireo::Step<> _initializeUrlReplacer();
  vireo::Step<> _setupDataSource(int index);
  QCoro::Task<QString> _getProcessedUrl(QString url);
  vireo::Step<> _loadVideoState(QString url);

  const UrlReplacer& urlReplacer() const { return *replacer_; }
  // The URL handed to the engine, once one was.
  const QString& openedUrl() const { return openedUrl_; }
  // Whether this page stopped its player because another player page covers it.
  bool stoppedBeneath() const { return stoppedAtMs_.has_value(); }

  LoadingWidget* loadingWidget() const { return loading_; }
  PlayerOverlay* overlay() const { return overlay_; }
  vireo::VideoView* videoView() const { return video_; }
  QLabel* subtitles() const { return subtitles_; }
  SnackBar* snackBar() const { return snack_; }

  void onCovered() override;
  void onUncovered() override;

 protected:
  void initState() override;
  void build() override;
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  vireo::Step<> reopen(qint64 ms);
  void place();
  // A failed opening is told on the page (over the loading panel, which stays).
  void showFailure(const QString& failure);

  std::unique_ptr<UrlReplacer> replacer_ = std::make_unique<UrlReplacer>(QList<EncryptedDomainReplacement>{});
  QString openedUrl_;
  std::optional<qint64> stoppedAtMs_;
  bool counted_ = false;
  vireo::VideoView* video_ = nullptr;
  PlayerOverlay* overlay_ = nullptr;
  LoadingWidget* loading_ = nullptr;
  QLabel* subtitles_ = nullptr;
  SnackBar* snack_ = nullptr;
};
