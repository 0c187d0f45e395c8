// lumora-screenshots: renders the skin screens offscreen to PNG from the demo catalogue,
// for people to look at.
//
//   lumora-screenshots --out DIR [--images DIR] [--media DIR] [--size 1280x720] [--only community|live_tv|...]
//
// The demo catalogue is served by an in-process fixture server; its pictures come from
// --images (made by tools/demo_catalogue/make_images.sh; without them every picture
// shows as failed); the player's picture needs --media (tools/make_media.sh).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPainter>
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
#include <vireo/detail/video_engine.h>
#include <vireo/video.h>

#include "Components/action_button.h"
#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "Korvane/Screens/skin.h"
#include "brisolt_pictures.h"
#include "halvex_quorrin_pictures.h"
#include "model/continue_watching.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "Ostrel/Screens/skin.h"
#include "account_pictures.h"
#include "community_pictures.h"
#include "classic_pictures.h"
#include "live_tv_pictures.h"
#include "api/api_rest.h"
#include "fixture_home.h"
#include "model/slide.h"
#include "skin/grid_screen.h"
#include "skin/home_screen.h"
#include "skin/search_screen.h"
#include <vireo/text_field.h>
#include "details/actor_detail.h"
#include "details/channel_detail.h"
#include "skin/genres_dialog.h"
#include "launcher/newhome2.h"
#include "Ostrel/Screens/live_filter_dialogs.h"
#include "details/movie.h"
#include "player/video_player.h"
#include "player/windows_controls.h"
#include "player/windows_player_page.h"
#include "details/serie.h"
#include "main.h"

namespace {

// Runs the event loop for at least ms milliseconds, so timers, network replies and painting go on
// while the code here waits in a straight line. The short sleep keeps an idle wait from using a
// whole processor core.
void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

// Tests the predicate first, so a condition that already holds returns at once. Between tests it
// pumps events for 10 ms, and on a timeout it returns false and leaves the choice to the caller:
// some give up on the page, others take the picture anyway.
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
  // Each round pumps 150 ms, and the first has nothing to compare with, so the earliest return
  // comes after two rounds, or 300 ms. A view that keeps changing ends after 60 rounds with the
  // last picture taken, at least 9 seconds in.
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

// Sends the key through toolhome and then flushes the page that was on top before it, even when
// the key opened another. userKey below flushes the page on top afterwards.
void key(vireo::Navigator& nav, int qtKey) {
  vireo::State* s = nav.topState();
  if (!s) return;
  toolhome::sendKey(nav, qtKey);
  s->flushBuild();
}

// A key where a user's key goes: the focused widget, else the top page.
void userKey(vireo::Navigator& nav, int qtKey) {
  vireo::State* s = nav.topState();
  if (!s) return;
  // QApplication has a focused widget only while one of its windows is active. The window's own
  // focus widget is remembered without that, so it is the second choice, and the page itself is
  // the last.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : nav.window()->focusWidget();
  if (!target) target = s;
  QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &up);
  if (nav.topState()) nav.topState()->flushBuild();
}

// The player reached by keys only: paused, the focus on the audio button and its menu
// open. The menu is a window of its own, so it is drawn over the page's picture.
bool playerAudioMenu(vireo::Navigator& nav, const fixture::Server& server, const QString& path) {
  Source src;
  src.id = 1;
  src.type = QStringLiteral("mkv");
  src.url = QString::fromStdString(server.httpBase()) + QStringLiteral("/media/tracks.mkv");
  nav.push(vireo::make<VideoPlayer2>(0, QList<Source>{src}, QStringLiteral("Tracks")));
  auto* player = qobject_cast<VideoPlayerScreenState*>(nav.topState());
  // The menu needs a choice to show, so the file must have at least two audio tracks; with one,
  // this waits 20 seconds and returns false.
  if (!player || !waitFor([&] { return player->resumeStepDone() && player->_isPlaying && player->_audioTracks.size() > 1; },
                          20000))
    return false;
  // Lets playback get past its start before the pause; a timeout here is ignored.
  waitFor([&] { return player->_position > 1500000; }, 10000);
  userKey(nav, Qt::Key_Return);  // play/pause has the focus when the player opens
  waitFor([&] { return !player->_isPlaying; }, 5000);
  // Moves right until the audio button has the focus, at most four times, so the loop ends even if
  // the button is never reached.
  for (int i = 0; i < 4 && QApplication::focusWidget() != player->findChild<QWidget*>("audioButton"); ++i)
    userKey(nav, Qt::Key_Right);
  userKey(nav, Qt::Key_Return);
  QMenu* menu = player->openMenu();
  if (!menu || !waitFor([&] { return menu->isVisible(); }, 3000)) return false;
  pump(300);
  QImage shot = settledGrab(&nav);
  QPainter p(&shot);
  // Both corners are taken in screen coordinates, and their difference is the menu's place inside
  // the page: with the navigator at (100, 50) and the menu at (700, 500), it is drawn at (600,
  // 450).
  p.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - nav.mapToGlobal(QPoint(0, 0)), menu->grab());
  p.end();
  menu->close();
  const bool saved = shot.save(path);
  nav.pop();
  return saved;
}

// The second player page with each overlay, paused so the picture holds still: the movie
// overlay, its speed dialog, the series overlay and its locked state with the unlock panel.
int windowsPlayerPictures(vireo::Navigator& nav, const fixture::Server& server,
                          const std::function<void(const QString&)>& save) {
  Source src;
  src.id = 1;
  src.type = QStringLiteral("mp4");
  src.url = QString::fromStdString(server.httpBase()) + QStringLiteral("/media/long.mp4");
  Poster movie;
  movie.id = 5;
  movie.title = QStringLiteral("Paper Moons over Velda");
  movie.type = QStringLiteral("movie");
  Poster show = movie;
  show.type = QStringLiteral("serie");
  Episode e1;
  e1.id = 1;
  e1.title = QStringLiteral("Pilot");
  e1.sources = {src};
  Episode e2 = e1;
  e2.id = 2;
  Season s1;
  s1.id = 1;
  s1.title = QStringLiteral("Season 1");
  s1.episodes = {e1, e2};
  int shots = 0;
  // Pushes a player page and returns it paused once it has played for a while, or null if it never
  // got there. The page stays pushed in both cases, which is why each call below is followed by a
  // pop outside its if.
  auto open = [&](const Poster& p, std::optional<QList<Season>> seasons) -> PlayerPageState* {
    nav.push(vireo::make<WindowsPlayerPage>(0, p, 0, QList<Source>{src}, QStringLiteral("Pictures"), 0, 0, seasons));
    auto* page = qobject_cast<PlayerPageState*>(nav.topState());
    if (!page || !waitFor([&] { return !page->loading && page->_player->position() > 2000000; }, 20000)) return nullptr;
    page->_player->pause();
    waitFor([&] { return !page->_player->isPlaying(); }, 5000);
    return page;
  };
  if (PlayerPageState* page = open(movie, std::nullopt)) {
    // The cast is unchecked: a page opened without seasons must have the movie overlay, and one
    // opened with seasons the series overlay, or the calls below work on the wrong type.
    auto* overlay = static_cast<WindowsMovieControlsWidget*>(page->overlay());
    overlay->initializeTimer();
    save(QStringLiteral("windows_player_movie.png"));
    overlay->speedButton()->setFocus();
    userKey(nav, Qt::Key_Return);
    save(QStringLiteral("windows_player_speed.png"));
    // Counts pictures asked for, not files written; both pages together give the 4 that main
    // expects.
    shots += 2;
  }
  nav.pop();
  if (PlayerPageState* page = open(show, QList<Season>{s1})) {
    auto* overlay = static_cast<WindowsSeriesControlsWidget*>(page->overlay());
    overlay->initializeTimer();
    save(QStringLiteral("windows_player_series.png"));
    overlay->lockButton()->setFocus();
    userKey(nav, Qt::Key_Return);
    userKey(nav, Qt::Key_Down);
    save(QStringLiteral("windows_player_locked.png"));
    shots += 2;
  }
  nav.pop();
  return shots;
}

// A few records as the player would have stored them, from the catalogue's own posters.
QString continueWatchingFrom(const HomeData& data) {
  QList<ContinueWatchingKorvane> records;
  // Against the duration of 3725 below, these are about 41, 16, 79 and 6 percent watched.
  const qint64 positions[] = {1520, 610, 2950, 240};
  for (const Genre& g : data.genres) {
    for (const Poster& p : g.posters) {
      // Keeps the index into positions below 4. The break leaves only this genre; the following
      // ones stop at their first poster in the same way.
      if (records.size() >= 4) break;
      ContinueWatchingKorvane r;
      r.videoId = p.title.value_or(QString());
      r.poster = p;
      r.sources = p.sources;
      // A duplicate is not appended, so its position goes to the next poster that is.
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
        // Counted from 0, so 2 goes with the title Episode 3.
        r.episodeIndex = 2;
      }
      bool dup = false;
      // A poster can appear under more than one genre, so records are compared by poster id.
      for (const auto& o : records) dup = dup || o.poster.id == p.id;
      if (!dup) records.append(r);
    }
  }
  return QString::fromUtf8(continue_watching::encodeList(records));
}

}  // namespace

int main(int argc, char** argv) {
  // Declared first and so destroyed last, after the server and the navigator; the directory is
  // deleted then with what was stored in it. The environment is prepared before QApplication
  // because Qt reads part of it while that object is built.
  QTemporaryDir home;
  toolhome::prepareEnvironment(home);
  QApplication app(argc, argv);
  app::bindSkins();
  // On Unix, QApplication takes the locale from the environment, so this has to follow it. C
  // number functions then read and write a point as the decimal mark whatever the user's language.
  std::setlocale(LC_NUMERIC, "C");

  QString out = QStringLiteral("screenshots");
  QString images;
  QString media;
  QSize size(1280, 720);
  QString only;
  const QStringList args = app.arguments();
  // Each option takes a value, so the loop stops one short of the end and an option given last
  // without a value is ignored. Unknown words are passed over.
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--out")) out = args[++i];
    else if (args[i] == QLatin1String("--only")) only = args[++i];
    else if (args[i] == QLatin1String("--images")) images = args[++i];
    else if (args[i] == QLatin1String("--media")) media = args[++i];
    else if (args[i] == QLatin1String("--size")) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      // For example, 800x600 splits into 800 and 600. Text without exactly one x keeps the
      // default, and a part that is not a number becomes 0.
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    }
  }
  QDir().mkpath(out);
  vireo::Assets::setRoot(QStringLiteral(LUMORA_SOURCE_TREE));

  fixture::Options o;
  o.catalogueDir = LUMORA_SOURCE_TREE "/tools/demo_catalogue";
  o.imagesDir = images.toStdString();
  o.mediaDir = media.toStdString();
  const std::unique_ptr<fixture::Server> server = toolhome::startServer(o, home);
  if (!server) {
    std::fprintf(stderr, "screenshots: the fixture server did not start\n");
    return 1;
  }
  auto& prefs = vireo::Preferences::instance();
  prefs.setString(QStringLiteral("api_name"), QStringLiteral("Korvane"));

  // The stored continue-watching list, from the catalogue's front page.
  std::optional<HomeData> data;
  // Set after the reply whatever it was, so a failed request ends the wait at once; data stays
  // empty then and the check below reports it. The coroutine reaches both through the captures of
  // fetch, which must outlive it.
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
  // Stored before a home is created, so the Korvane home finds it. The Brisolt and Ostrel skins
  // have keys of their own, filled further down.
  prefs.setString(QStringLiteral("korvane_continue_watching"), continueWatchingFrom(*data));

  vireo::Navigator nav;
  nav.resize(size);
  nav.QWidget::show();
  int written = 0;
  // Waits for the view to settle, writes the file and counts it. The count decides the exit code:
  // one written picture is enough for 0.
  auto save = [&](const QString& name) {
    const QString path = out + QLatin1Char('/') + name;
    if (settledGrab(&nav).save(path)) {
      std::printf("%s\n", qPrintable(path));
      ++written;
    }
  };

  // --only brisolt: the Brisolt skin alone.
  if (only == QLatin1String("brisolt")) {
    // The first series and the first other poster are kept, since the later ones find the optional
    // already filled. With no match it stays empty.
    std::optional<Poster> film, show;
    for (const Genre& g : data->genres)
      for (const Poster& p : g.posters) {
        if (p.type == QStringLiteral("serie") && !show) show = p;
        if (p.type != QStringLiteral("serie") && !film) film = p;
      }
    prefs.setString(QStringLiteral("brisolt_continue_watching"), continueWatchingFrom(*data));
    const std::optional<Channel> channel =
        data->channels.isEmpty() ? std::nullopt : std::optional<Channel>(data->channels.first());
    nav.setHome(vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)));
    pictures::brisoltPictures(nav, show, film, channel, size, {save, waitFor});
    return written > 0 ? 0 : 1;
  }

  // --only live_tv: the Ostrel live-TV page alone.
  if (only == QLatin1String("live_tv")) {
    // A home goes in first so that the pushed pages have something to be popped back to.
    nav.setHome(vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)));
    pictures::liveTvPictures(nav, *server, {save, waitFor});
    return written > 0 ? 0 : 1;
  }

  // --only community: the community screens and the settings panel alone.
  if (only == QLatin1String("community")) {
    nav.setHome(vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)));
    pictures::communityPictures(nav, *server, {save, waitFor});
    return written > 0 ? 0 : 1;
  }

  nav.setHome(vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)));
  auto* homeState = dynamic_cast<skin::HomeState*>(nav.topState());
  // Without a home the run ends here with an error, whereas a later page that does not load just
  // loses its pictures.
  if (!homeState || !waitFor([&] { return homeState->loaded; }, 20000)) {
    std::fprintf(stderr, "screenshots: the home did not load\n");
    return 1;
  }
  save(QStringLiteral("korvane_home_bar.png"));
  // From here to the poster row each picture starts from the focus the last one left, so adding or
  // removing a key shifts the ones after it.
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

  // The classic detail pages of the first movie and the first series of the front page.
  std::optional<Poster> film, show;
  for (const Genre& g : data->genres)
    for (const Poster& p : g.posters) {
      if (p.type == QStringLiteral("serie") && !show) show = p;
      if (p.type != QStringLiteral("serie") && !film) film = p;
    }
  const QColor classic(0x1e, 0x3a, 0x5f);
  if (film) {
    // The movie page that Ostrel and Quorrin share, wide and at 800 px (narrow).
    nav.push(vireo::make<Ostrel::MovieDetailsScreen>(*film));
    auto* shared = qobject_cast<skin::MovieDetailsPageState*>(nav.topState());
    if (shared && waitFor([&] { return shared->_castFuture.done; }, 20000)) {
      save(QStringLiteral("ostrel_movie_details.png"));
      nav.resize(800, size.height());
      save(QStringLiteral("ostrel_movie_details_narrow.png"));
      nav.resize(size);
    }
    nav.pop();
    nav.push(vireo::make<Movie>(classic, *film));
    auto* movie = qobject_cast<MovieState*>(nav.topState());
    if (movie && waitFor([&] { return !movie->castLoading && !movie->relatedLoading; }, 20000)) {
      save(QStringLiteral("movie.png"));
      key(nav, Qt::Key_Down);
      key(nav, Qt::Key_Right);
      save(QStringLiteral("movie_cast.png"));
      // Return opens an actor page only if there is a cast. The pop below belongs to that page, so
      // without this check it would take away the movie page instead.
      if (!movie->castList.isEmpty()) {
        key(nav, Qt::Key_Return);
        auto* actorPage = qobject_cast<ActorDetailState*>(nav.topState());
        if (actorPage && waitFor([&] { return !actorPage->loading; }, 20000)) save(QStringLiteral("actor_detail.png"));
        nav.pop();
      }
    }
    nav.pop();
  }
  if (show) {
    nav.push(vireo::make<Serie>(classic, *show));
    auto* serie = qobject_cast<SerieState*>(nav.topState());
    // Seasons, cast and related titles load separately, and the keys below count on the rows being
    // there.
    if (serie && waitFor([&] { return !serie->seasonsLoading && !serie->castLoading && !serie->relatedLoading; }, 20000)) {
      save(QStringLiteral("serie.png"));
      key(nav, Qt::Key_Down);
      key(nav, Qt::Key_Right);
      key(nav, Qt::Key_Return);
      key(nav, Qt::Key_Down);
      key(nav, Qt::Key_Right);
      save(QStringLiteral("serie_episodes.png"));
    }
    nav.pop();
  }

  // The Korvane series page with the focus on the second episode, and the second movie
  // page with the trailer button focused.
  const QColor korvane(0xe5, 0x3b, 0x3b);
  if (show) {
    nav.push(vireo::make<Korvane::Serie>(korvane, *show));
    auto* serie = qobject_cast<SerieState*>(nav.topState());
    if (serie && waitFor([&] { return !serie->seasonsLoading && !serie->castLoading && !serie->relatedLoading; }, 20000)) {
      for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) key(nav, k);
      save(QStringLiteral("korvane_serie.png"));
    }
    nav.pop();
  }
  if (film) {
    nav.push(vireo::make<Korvane::Movie>(korvane, *film));
    auto* movie = qobject_cast<MovieState*>(nav.topState());
    if (movie && waitFor([&] { return !movie->castLoading && !movie->relatedLoading; }, 20000)) {
      key(nav, Qt::Key_Right);
      save(QStringLiteral("korvane_movie.png"));
    }
    nav.pop();
  }

  // The classic channel page of a channel with a premium first link: alone, with the
  // chooser open and with the prompt over it (its QR picture from the fixture server).
  for (const Channel& c : data->channels) {
    // Only a channel whose first source is marked premium 2 leads to the prompt; others are passed
    // over, and the break below ends the search after the first match.
    if (c.sources.isEmpty() || c.sources.first().premium != QStringLiteral("2")) continue;
    if (qEnvironmentVariableIsEmpty("LUMORA_QR_SERVICE_URL"))
      qputenv("LUMORA_QR_SERVICE_URL", QByteArray::fromStdString(server->httpBase()));
    nav.push(vireo::make<ChannelDetail>(c));
    auto* page = qobject_cast<ChannelDetailState*>(nav.topState());
    if (page && waitFor([&] { return !page->relatedLoading; }, 20000)) {
      save(QStringLiteral("channel.png"));
      key(nav, Qt::Key_Return);
      save(QStringLiteral("channel_sources.png"));
      key(nav, Qt::Key_Return);
      // The dialog being visible does not mean its picture has arrived, so some extra time is
      // given after it.
      waitFor([&] { return page->subscribeDialogVisible; }, 5000);
      pump(1500);
      save(QStringLiteral("channel_premium.png"));
    }
    nav.pop();
    break;
  }

  pictures::halvexQuorrinPictures(nav, film, {save, waitFor});

  // The three pickers open over the home, the second line focused and the first in force.
  {
    QList<Genre> genres;
    for (const Genre& g : data->genres) genres.append(Genre{g.id, g.title, {}});
    QList<Category> categories{Category{0, QStringLiteral("All categories")}};
    QList<Country> countries{Country{0, QStringLiteral("All countries"), std::nullopt}};
    for (const Channel& c : data->channels) {
      // The same category or country can come with several channels, so it is added only once.
      // Entry 0 stands first, ahead of what the channels bring.
      for (const Category& x : c.categories)
        if (!categories.contains(x)) categories.append(x);
      for (const Country& x : c.countries)
        if (!countries.contains(x)) countries.append(x);
    }
    // The dialog is a child of the navigator and covers it, so save, which grabs the navigator,
    // has it in the picture. It is deleted before the next one is built, otherwise they would pile
    // up over the home.
    auto shoot = [&](PickerDialog* d, const QString& name) {
      d->setGeometry(nav.rect());
      d->raise();
      save(name);
      delete d;
    };
    shoot(new GenresDialog([] {}, 1, genres, nullptr, [](int) {}, 0, true, &nav), QStringLiteral("picker_genres.png"));
    shoot(new CategoriesDialog([] {}, 1, categories, nullptr, [](int) {}, 0, true, &nav),
          QStringLiteral("picker_categories.png"));
    shoot(new CountriesDialog([] {}, 1, countries, nullptr, [](int) {}, 0, true, &nav),
          QStringLiteral("picker_countries.png"));
  }

  if (!media.isEmpty()) {
    // Pictures need no sound device.
    vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
    // playerAudioMenu saves its own file, because save would grab the navigator without the menu
    // window; so the path is built and counted here.
    const QString path = out + QStringLiteral("/player_audio_menu.png");
    if (playerAudioMenu(nav, *server, path)) {
      std::printf("%s\n", qPrintable(path));
      ++written;
    } else {
      std::fprintf(stderr, "screenshots: the player did not reach its audio menu\n");
    }
    // The second player page asks the fixture server for the host replacements.
    qputenv("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server->httpBase()));
    // Two pictures for the movie page and two for the series page make 4. Fewer only gives a
    // message, and the run goes on.
    if (windowsPlayerPictures(nav, *server, save) < 4)
      std::fprintf(stderr, "screenshots: the second player page did not play\n");
  }

  // The grids: movies with the focus in its second row, the picker open over it, series.
  auto openGrid = [&](std::shared_ptr<const vireo::Screen> screen) -> skin::GridState* {
    // Replaces the home, so a grid returned earlier should not be used after the next call. A
    // visible error counts as ready too, which the try-again picture near the end relies on.
    nav.setHome(std::move(screen));
    auto* grid = dynamic_cast<skin::GridState*>(nav.topState());
    return grid && waitFor([&] { return grid->loaded || grid->errorVisible; }, 20000) ? grid : nullptr;
  };
  if (skin::GridState* grid = openGrid(vireo::make<Korvane::Movies>(QColor(0xe5, 0x3b, 0x3b)))) {
    for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) key(nav, k);
    save(QStringLiteral("korvane_movies.png"));
    for (int k : {Qt::Key_Up, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down}) key(nav, k);
    waitFor([&] { return grid->genreListController->requestCount() > 1; }, 2000);
    save(QStringLiteral("korvane_movies_genres.png"));
  }
  if (openGrid(vireo::make<Korvane::Series>(QColor(0xe5, 0x3b, 0x3b)))) {
    for (int k : {Qt::Key_Down, Qt::Key_Down}) key(nav, k);
    save(QStringLiteral("korvane_series.png"));
  }
  // Search "the", the focus on the second result.
  nav.setHome(vireo::make<Korvane::Search>(QColor(0xe5, 0x3b, 0x3b)));
  if (auto* search = dynamic_cast<skin::SearchState*>(nav.topState())) {
    waitFor([&] { return search->fieldFocusNode->hasFocus(); }, 5000);
    // Characters are sent straight to the editor as event text with key code 0, so each one passes
    // through the field as typing does.
    for (QChar ch : QStringLiteral("the")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(search->queryController()->editor(), &press);
    }
    if (waitFor([&] { return search->loaded; }, 20000)) {
      key(nav, Qt::Key_Down);
      key(nav, Qt::Key_Right);
      save(QStringLiteral("korvane_search.png"));
    }
  }

  // The Ostrel skin: home (bar, carousel, a row), grids, search, and its series page.
  {
    const QColor ostrel(0x1e, 0x88, 0xe5);
    prefs.setString(QStringLiteral("ostrel_continue_watching"), continueWatchingFrom(*data));
    nav.setHome(vireo::make<Ostrel::Home>(ostrel));
    auto* home = dynamic_cast<skin::HomeState*>(nav.topState());
    if (home && waitFor([&] { return home->loaded; }, 20000)) {
      save(QStringLiteral("ostrel_home_bar.png"));
      key(nav, Qt::Key_Down);
      save(QStringLiteral("ostrel_home_carousel.png"));
      for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) key(nav, k);
      save(QStringLiteral("ostrel_home_row.png"));
    }
    if (openGrid(vireo::make<Ostrel::Movies>(ostrel))) {
      for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) key(nav, k);
      save(QStringLiteral("ostrel_movies.png"));
    }
    if (openGrid(vireo::make<Ostrel::Series>(ostrel))) {
      for (int k : {Qt::Key_Down, Qt::Key_Down}) key(nav, k);
      save(QStringLiteral("ostrel_series.png"));
    }
    nav.setHome(vireo::make<Ostrel::Search>(ostrel));
    if (auto* search = dynamic_cast<skin::SearchState*>(nav.topState())) {
      waitFor([&] { return search->fieldFocusNode->hasFocus(); }, 5000);
      for (QChar ch : QStringLiteral("the")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(search->queryController()->editor(), &press);
      }
      if (waitFor([&] { return search->loaded; }, 20000)) {
        key(nav, Qt::Key_Down);
        save(QStringLiteral("ostrel_search.png"));
      }
    }
    if (show) {
      nav.setHome(vireo::make<Ostrel::Serie>(ostrel, *show));
      auto* serie = qobject_cast<SerieState*>(nav.topState());
      if (serie && waitFor([&] { return !serie->seasonsLoading && !serie->castLoading && !serie->relatedLoading; }, 20000))
        save(QStringLiteral("ostrel_serie.png"));
    }
  }

  pictures::classicPictures(nav, *server, {save, waitFor});

  // Spoils the answer of the series list, so it comes after the pictures that need a good one. The
  // grid should then show its error, which openGrid accepts.
  server->failPath(server->contentPath("/serie/by/filtres/0/created/0/"), {fixture::FailKind::BadBody});
  if (openGrid(vireo::make<Korvane::Series>(QColor(0xe5, 0x3b, 0x3b)))) {
    key(nav, Qt::Key_Down);
    save(QStringLiteral("korvane_series_try_again.png"));
  }

  pictures::accountPictures(nav, *server, {save, waitFor});
  pictures::communityPictures(nav, *server, {save, waitFor});

  // The front page is made to fail only now, after the pictures that need a loaded home.
  server->failPath(server->contentPath("/first/"), {fixture::FailKind::Status, 500, 0});
  nav.setHome(vireo::make<Korvane::Home>(QColor(0xe5, 0x3b, 0x3b)));
  // Read again because setHome has replaced the page the old pointer belonged to.
  homeState = dynamic_cast<skin::HomeState*>(nav.topState());
  if (homeState && waitFor([&] { return homeState->errorVisible; }, 20000)) {
    key(nav, Qt::Key_Down);
    save(QStringLiteral("korvane_home_try_again.png"));
  }

  // The launcher when the directory cannot be read.
  qputenv("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server->httpsBase()));
  // The variable set above may hold the plain HTTP base from the player pictures, so it is written
  // again, and the request for the services is then dropped.
  server->failPath("/api/services", {fixture::FailKind::Drop, 0, 0});
  nav.setHome(vireo::make<AndroidTVLauncher2>());
  auto* launcher = dynamic_cast<AndroidTVLauncherState*>(nav.topState());
  if (launcher && waitFor([&] { return !launcher->servicesFailure.isEmpty(); }, 20000))
    save(QStringLiteral("launcher_services_failed.png"));
  return written > 0 ? 0 : 1;
}
