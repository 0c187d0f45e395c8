// page_frames: frame times of the pages a user opens from a home (the movie pages of every
// skin, the channel pages, the account lists and the player with its controls) while the
// remote walks over each, next to an empty window's frames and the machine's load, in the
// same run. Offscreen; the demo catalogue's records are served by an in-process fixture
// server with pictures drawn for every address they hold, and a clip made with ffmpeg.
//
//   page_frames [--size 1280x720] [--rounds N] [--page NAME]... [--where] [--slowest N]
//
// Printed on standard error, per page: p50, p99 and the worst frame of key-press frames,
// of the frames after a key and of every frame; for the player, also the frames that showed
// a new video picture, under its controls and alone. `--page` picks pages by name (several may
// be given); without it every page is walked. Then, per page, the UI thread's own CPU time
// per frame, its wait for a core and the time it was blocked; `--slowest N` lists the N
// frames that took the UI thread the most CPU, with what they did.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <functional>

#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/secure_store.h>
#include <vireo/detail/video_engine.h>
#include <vireo/video.h>

#include "Brisolt/Screens/Details/movie_detail_screen.h"
#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Halvex/Screens/movies_detail.h"
#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "Ostrel/Screens/skin.h"
#include "account/profile.h"
#include "account/subscriptions.h"
#include "account/user_session.h"
#include "details/channel_detail.h"
#include "details/movie.h"
#include "fixture_home.h"
#include "frame_ledger.h"
#include "frame_series.h"
#include "main.h"
#include "model/channel.h"
#include "model/json_reader.h"
#include "model/poster.h"
#include "player/video_player.h"

namespace {

using toolhome::frame;
using toolhome::Series;

// The demo user's token, as the catalogue's files hold it.
const QString kDemoToken = QStringLiteral("d3m0t0k3n5f1xtur3a8c4e6b2d0f9a7e");

struct Page {
  const char* name;
  std::function<std::shared_ptr<const vireo::Screen>()> make;
  // Keys of one round: "D2 R8 L8 U2" is Down twice, Right 8 times, Left 8 times, Up twice.
  const char* walk;
  // The page is ready to be timed (besides every answer and picture being there).
  std::function<bool(vireo::State*)> ready = [](vireo::State*) { return true; };
};

template <class T>
QList<T> records(const QString& file, const QString& https, const QString& http) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray text = f.readAll();
  text.replace("{{HTTPS_BASE}}", https.toUtf8()).replace("{{HTTP_BASE}}", http.toUtf8());
  return model::decodeListBody<T>(text).value_or(QList<T>{});
}

int qtKey(char c) {
  switch (c) {
    case 'U': return Qt::Key_Up;
    case 'D': return Qt::Key_Down;
    case 'L': return Qt::Key_Left;
    case 'R': return Qt::Key_Right;
    default: return Qt::Key_Return;
  }
}

bool makeClip(const QString& file) {
  return QProcess::execute(QStringLiteral("ffmpeg"),
                           {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=1280x720:rate=25:duration=60", "-c:v", "libx264", "-preset", "ultrafast",
                            "-pix_fmt", "yuv420p", "-movflags", "+faststart", file}) == 0;
}

// The frames in which a new video picture was shown, with the controls over it and with
// them hidden: the second is the floor of showing one video frame on this machine.
void videoFrames(VideoPlayerScreenState& player, QElapsedTimer& clock, qint64& tick) {
  vireo::VideoController* video = player._videoController;
  if (!video) return;
  for (const bool shown : {true, false}) {
    player.setState([&] { player._showControls = shown; });
    Series s{shown ? "player: video frames under the controls" : "player: video frames alone", {}};
    for (int i = 0; i < 5; ++i) frame(clock, tick);
    for (int i = 0; i < 400 && s.ms.size() < 150; ++i) {
      const int before = video->framesRendered();
      const double ms = frame(clock, tick);
      if (video->framesRendered() != before) s.ms.push_back(ms);
    }
    s.print();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  toolhome::LedgerApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");
  vireo::Assets::setRoot(QStringLiteral(LUMORA_SOURCE_DIR));

  const toolhome::FrameArgs options = toolhome::frameArgs(app.arguments(), "--rounds", 3, 1);
  QStringList only;
  for (int i = 1; i + 1 < app.arguments().size(); ++i)
    if (app.arguments()[i] == QLatin1String("--page")) only << app.arguments()[i + 1];

  const QString catalogue = QStringLiteral(LUMORA_SOURCE_DIR "/tools/demo_catalogue");
  const QString images = home.path() + QStringLiteral("/images");
  const QString media = home.path() + QStringLiteral("/media");
  toolhome::drawCataloguePictures(catalogue + QStringLiteral("/data"), images);
  QDir().mkpath(media);
  const bool clip = makeClip(media + QStringLiteral("/clip.mp4"));
  fixture::Options o;
  o.catalogueDir = catalogue.toStdString();
  o.imagesDir = images.toStdString();
  o.mediaDir = media.toStdString();
  const std::unique_ptr<fixture::Server> server = toolhome::startServer(o, home);
  if (!server) {
    std::fprintf(stderr, "page_frames: the fixture server did not start\n");
    return 1;
  }
  const QString https = QString::fromStdString(server->httpsBase());
  const QString http = QString::fromStdString(server->httpBase());
  const QList<Poster> posters = records<Poster>(catalogue + QStringLiteral("/data/posters.json"), https, http);
  const QList<Channel> channels = records<Channel>(catalogue + QStringLiteral("/data/channels.json"), https, http);
  if (posters.isEmpty() || channels.isEmpty()) {
    std::fprintf(stderr, "page_frames: the catalogue's posters or channels did not decode\n");
    return 1;
  }
  Poster movie = posters.first();
  for (const Poster& p : posters)
    if (p.type == QStringLiteral("movie") && p.cover && !p.cover->isEmpty()) {
      movie = p;
      break;
    }
  const Channel channel = channels.first();

  // The demo user logged in, for the account lists.
  vireo::SecureStore::instance().useMemoryBackend();
  auto& prefs = vireo::Preferences::instance();
  prefs.setInt(account::kIdUser, 1);
  prefs.setString(account::kNameUser, QStringLiteral("Demo Viewer"));
  prefs.setString(account::kImageUser, https + QStringLiteral("/images/users/1.jpg"));
  prefs.setBool(account::kLoggedUser, true);
  QCoro::waitFor(vireo::SecureStore::instance().write(account::kTokenUser, kDemoToken));
  QJsonArray subscriptions;
  for (int i = 0; i < 30; ++i)
    subscriptions.append(QJsonObject{{"id", i},
                                     {"price", QStringLiteral("%1.00 EUR").arg(5 + i)},
                                     {"pack", QStringLiteral("Pack %1 — monthly").arg(i)},
                                     {"date", "2024-01-05"},
                                     {"expired", "2025-01-05"},
                                     {"state", i % 3 ? "Expired" : "Active"}});
  server->setContent("/subscription/user/", 200,
                     QJsonDocument(subscriptions).toJson(QJsonDocument::Compact).toStdString());
  vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));

  Source source;
  source.id = 1;
  source.type = QStringLiteral("mp4");
  source.url = http + QStringLiteral("/media/clip.mp4");
  const QColor color(30, 60, 90);
  const std::vector<Page> pages = {
      {"movie page (classic)", [&] { return vireo::make<Movie>(color, movie); }, "D1 R8 L8 D1 R8 L8 U2"},
      {"movie page (Korvane)", [&] { return vireo::make<Korvane::MovieDetailScreen>(movie); }, "D3 R4 L4 U3"},
      {"movie page (Brisolt)", [&] { return vireo::make<Brisolt::MovieDetailScreen>(movie); }, "D3 R4 L4 U3"},
      {"movie page (Halvex)", [&] { return vireo::make<Halvex::HalvexMovieDetailsScreen>(movie); }, "D3 R4 L4 U3"},
      {"movie page (Ostrel, Quorrin)", [&] { return vireo::make<Ostrel::MovieDetailsScreen>(movie); }, "D3 R4 L4 U3"},
      {"channel page (classic)", [&] { return vireo::make<ChannelDetail>(channel); }, "D1 R8 L8 U1"},
      {"channel page (Ostrel)", [&] { return vireo::make<Ostrel::ChannelDetailsScreen>(channel); }, "D3 R4 L4 U3"},
      {"channel page (Brisolt)", [&] { return vireo::make<Brisolt::TVDetailScreen>(channel); }, "D3 R4 L4 U3"},
      {"account: subscriptions", [&] { return std::make_shared<Subscriptions>(); }, "D29 U29",
       [](vireo::State* s) { return static_cast<SubscriptionsState*>(s)->data; }},
      {"account: profile", [&] { return std::make_shared<Profile>(); }, "D4 U4"},
      {"player: controls", [&] { return vireo::make<VideoPlayer2>(0, QList<Source>{source}, QStringLiteral("Frames")); },
       "R6 L6",
       [](vireo::State* s) {
         auto* p = static_cast<VideoPlayerScreenState*>(s);
         return p->_player && p->_position > 0;
       }},
  };

  QElapsedTimer clock;
  clock.start();
  qint64 tick = 0;
  std::fprintf(stderr, "Pages, %dx%d, %d rounds\n", options.size.width(), options.size.height(), options.count);
  toolhome::printLoad("at the start");
  Series empty = toolhome::emptyWindowFrames(options.size, clock, tick);
  empty.print();
  int failed = 0;
  for (const Page& page : pages) {
    if (!only.isEmpty() && !only.contains(QString::fromUtf8(page.name))) continue;
    if (QString::fromUtf8(page.name).startsWith(QLatin1String("player")) && !clip) {
      std::fprintf(stderr, "%s: no clip (ffmpeg failed)\n", page.name);
      continue;
    }
    vireo::Navigator nav;
    nav.resize(options.size);
    nav.QWidget::show();
    nav.setHome(page.make());
    vireo::State* state = nav.topState();
    QElapsedTimer wait;
    wait.start();
    while (state && !page.ready(state) && wait.elapsed() < 20000) frame(clock, tick);
    if (!state || !page.ready(state) || !toolhome::settle(clock, tick)) {
      std::fprintf(stderr, "%s: the page did not get ready\n", page.name);
      ++failed;
      continue;
    }
    toolhome::KeyWalk walk = toolhome::KeyWalk::named(page.name, true);
    for (int r = 0; r < options.count; ++r)
      for (const QString& step : QString::fromLatin1(page.walk).split(QLatin1Char(' '))) {
        const int times = step.mid(1).toInt();
        for (int i = 0; i < times; ++i)
          toolhome::ledgerPress(walk, app, nav, qtKey(step.at(0).toLatin1()), step.left(1).toStdString(), clock, tick);
      }
    walk.print();
    if (auto* player = qobject_cast<VideoPlayerScreenState*>(state)) videoFrames(*player, clock, tick);
  }
  toolhome::printLoad("at the end");
  return failed ? 1 : 0;
}
