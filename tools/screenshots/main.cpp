// lumora-screenshots: renders the skin screens offscreen to PNG from the demo catalogue,
// for people to look at.
//
//   lumora-screenshots --out DIR [--images DIR] [--size 1280x720]
//
// The demo catalogue is served by an in-process fixture server; its pictures come from
// --images (made by tools/demo_catalogue/make_images.sh; without them every picture
// shows as failed).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <clocale>
#include <cstdio>
#include <memory>

#include <vireo/curves.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>

#include "Korvane/Screens/home.h"
#include "Korvane/Utils/ContinueWatchingModel.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "api/api_rest.h"
#include "fixture_home.h"
#include "model/slide.h"
#include "skin/home_screen.h"

namespace {

void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    pump(10);
  }
  return true;
}

// Grabs once nothing moves any more and two pictures in a row are the same (images that
// were still on their way have arrived).
QImage settledGrab(QWidget* view) {
  QImage last;
  for (int i = 0; i < 60; ++i) {
    waitFor([] { return vireo::AnimatedValue::runningCount() == 0; }, 3000);
    pump(150);
    if (auto* nav = qobject_cast<vireo::Navigator*>(view); nav && nav->topState()) nav->topState()->flushBuild();
    QImage now = view->grab().toImage();
    if (!last.isNull() && now == last) return now;
    last = now;
  }
  return last;
}

void key(vireo::Navigator& nav, int qtKey) {
  vireo::State* s = nav.topState();
  if (!s) return;
  toolhome::sendKey(nav, qtKey);
  s->flushBuild();
}

// A few records as the player would have stored them, from the catalogue's own posters.
QString continueWatchingFrom(const HomeData& data) {
  QList<ContinueWatchingKorvane> records;
  const qint64 positions[] = {1520, 610, 2950, 240};
  for (const Genre& g : data.genres) {
    for (const Poster& p : g.posters) {
      if (records.size() >= 4) break;
      ContinueWatchingKorvane r;
      r.videoId = p.title.value_or(QString());
      r.poster = p;
      r.sources = p.sources;
      r.position = positions[records.size()];
      r.duration = 3725;
      r.timestamp = LocalTimestamp::now();
      if (p.type == QStringLiteral("serie")) {
        Season s;
        s.id = 1;
        s.title = QStringLiteral("Season 1");
        Episode e;
        e.id = 11;
        e.title = QStringLiteral("Episode 3");
        r.episode = e;
        r.season = s;
        r.seasons = QList<Season>{s};
        r.seasonIndex = 0;
        r.episodeIndex = 2;
      }
      bool dup = false;
      for (const auto& o : records) dup = dup || o.poster.id == p.id;
      if (!dup) records.append(r);
    }
  }
  return QString::fromUtf8(continue_watching::encodeList(records));
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  QString out = QStringLiteral("screenshots");
  QString images;
  QSize size(1280, 720);
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--out")) out = args[++i];
    else if (args[i] == QLatin1String("--images")) images = args[++i];
    else if (args[i] == QLatin1String("--size")) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    }
  }
  QDir().mkpath(out);
  vireo::Assets::setRoot(QStringLiteral(LUMORA_SOURCE_TREE));

  fixture::Options o;
  o.catalogueDir = LUMORA_SOURCE_TREE "/tools/demo_catalogue";
  o.imagesDir = images.toStdString();
  const std::unique_ptr<fixture::Server> server = toolhome::startServer(o, home);
  if (!server) {
    std::fprintf(stderr, "screenshots: the fixture server did not start\n");
    return 1;
  }
  auto& prefs = vireo::Preferences::instance();
  prefs.setString(QStringLiteral("api_name"), QStringLiteral("Korvane"));

  // The stored continue-watching list, from the catalogue's front page.
  std::optional<HomeData> data;
  bool fetched = false;
  auto fetch = [&]() -> QCoro::Task<void> {
    const ApiResponse r = co_await apiRest::getHomeData();
    if (r && r->statusCode == 200) data = HomeData::fromBody(r->body);
    fetched = true;
  };
  auto task = fetch();
  waitFor([&] { return fetched; }, 20000);
  if (!data) {
    std::fprintf(stderr, "screenshots: the front page did not load\n");
    return 1;
  }
  prefs.setString(QStringLiteral("korvane_continue_watching"), continueWatchingFrom(*data));

  vireo::Navigator nav;
  nav.resize(size);
  nav.QWidget::show();
  int written = 0;
  auto save = [&](const QString& name) {
    const QString path = out + QLatin1Char('/') + name;
    if (settledGrab(&nav).save(path)) {
      std::printf("%s\n", qPrintable(path));
      ++written;
    }
  };

  nav.setHome(vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)));
  auto* homeState = dynamic_cast<skin::HomeState*>(nav.topState());
  if (!homeState || !waitFor([&] { return homeState->loaded; }, 20000)) {
    std::fprintf(stderr, "screenshots: the home did not load\n");
    return 1;
  }
  save(QStringLiteral("korvane_home_bar.png"));
  key(nav, Qt::Key_Down);
  save(QStringLiteral("korvane_home_carousel.png"));
  key(nav, Qt::Key_Down);
  key(nav, Qt::Key_Right);
  save(QStringLiteral("korvane_home_continue_watching.png"));
  key(nav, Qt::Key_Down);
  key(nav, Qt::Key_Right);
  key(nav, Qt::Key_Right);
  save(QStringLiteral("korvane_home_channels.png"));
  key(nav, Qt::Key_Down);
  for (int i = 0; i < 3; ++i) key(nav, Qt::Key_Right);
  save(QStringLiteral("korvane_home_row.png"));

  if (!data->channels.isEmpty()) {
    nav.push(vireo::make<Ostrel::ChannelDetailsScreen>(data->channels.first()));
    save(QStringLiteral("ostrel_channel_details.png"));
    nav.pop();
  }

  server->failPath(server->contentPath("/first/"), {fixture::FailKind::Status, 500, 0});
  nav.setHome(vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)));
  homeState = dynamic_cast<skin::HomeState*>(nav.topState());
  if (homeState && waitFor([&] { return homeState->errorVisible; }, 20000)) {
    key(nav, Qt::Key_Down);
    save(QStringLiteral("korvane_home_try_again.png"));
  }
  return written > 0 ? 0 : 1;
}
