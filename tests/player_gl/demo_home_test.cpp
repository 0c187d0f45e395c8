// The main road on a real display: the Korvane home of the demo catalogue, Enter on a
// movie, Enter on its page, and the player shows the movie's real frames. Pictures of
// the three steps are saved under <build>/screenshots.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <optional>

#include <vireo/curves.h>
#include <vireo/focus.h>
#include <vireo/detail/video_engine.h>
#include <vireo/http.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>
#include <vireo/timers.h>

#include "../player/player_env.h"
#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Korvane/Screens/skin.h"
#include "model/continue_watching.h"
#include "skin/nav_bar.h"

namespace {

QString shotPath(const QString& name) {
  const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + name;
}

// Every picture on show has arrived (or failed) and its cross-fade is over.
bool picturesSettled(const QWidget* window) {
  for (const vireo::NetworkImage* img : window->findChildren<vireo::NetworkImage*>())
    if (img->isVisible() && !img->source().isEmpty() && !img->isLoaded() && !img->hasFailed()) return false;
  return vireo::AnimatedValue::runningCount() == 0;
}

void pressEnter(vireo::Navigator* nav) {
  vireo::State* state = nav->topState();
  QWidget* target = QApplication::focusWidget();
  if (!target || !state->isAncestorOf(target)) target = state->findChild<vireo::Focus*>();
  QTest::keyClick(target ? target : state, Qt::Key_Return);
}

void press(vireo::Navigator* nav, Qt::Key key) {
  vireo::State* state = nav->topState();
  QWidget* target = QApplication::focusWidget();
  if (!target || !state->isAncestorOf(target)) target = state->findChild<vireo::Focus*>();
  QTest::keyClick(target ? target : state, key);
}

TEST(DemoHome, EnterOnAMoviePlaysIt) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  ASSERT_FALSE(ptest::mediaDir().isEmpty());
  const QString source = qEnvironmentVariable("LUMORA_SOURCE_DIR");
  ASSERT_FALSE(source.isEmpty()) << "run through CTest";
  const QString images = testenv::scratchDir() + QStringLiteral("/images");
  QProcess::execute("bash", {source + "/tools/demo_catalogue/make_images.sh", images});

  const fixture::TestCerts& certs = fixture::testCerts();
  fixture::Options o;
  o.catalogueDir = ptest::str(source + "/tools/demo_catalogue");
  o.imagesDir = ptest::str(images);
  o.mediaDir = ptest::str(ptest::mediaDir());
  o.certFile = certs.certFile;
  o.keyFile = certs.keyFile;
  o.accessToken = ptest::str(config::accessToken());
  o.clientId = ptest::str(config::clientId());
  fixture::Server server(o);
  ASSERT_TRUE(server.start());
  ASSERT_TRUE(vireo::Http::trustExtraCa(QString::fromStdString(certs.caFile)));
  auto& prefs = vireo::Preferences::openForTesting(testenv::scratchDir() + QStringLiteral("/prefs.json"));
  prefs.setString("api_url", QString::fromStdString(server.httpsBase()));
  prefs.setString("api_name", "Korvane");
  vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));

  // The screens' own pictures (the Korvane logo) come from the source tree's assets.
  vireo::Assets::setRoot(source);

  ptest::Window window(QSize(1280, 720));
  // The home's delays run on a clock of the test's own until Enter: the carousel stays on
  // its first slide however long the pictures take. The page and the player run on real time.
  std::optional<vireo::FakeClock> homeClock(std::in_place);
  window.nav->pushReplacement(vireo::make<Korvane::Home>(QColor(229, 9, 20)));
  auto* home = dynamic_cast<skin::HomeState*>(window.nav->topState());
  ASSERT_TRUE(home);
  homeClock->advance(0);  // the load starts after a zero delay
  ASSERT_TRUE(testenv::waitUntil([&] { return home->loaded; }, 20000));
  ASSERT_TRUE(home->bar()->logo());
  testenv::waitUntil([&] { return home->bar()->logo()->logoLoaded() && picturesSettled(&window.view); });
  window.view.grab().save(shotPath("demo_home.png"));
  EXPECT_TRUE(home->bar()->logo()->logoLoaded()) << "the Korvane logo did not load";

  // Down to the carousel, whose first slide is the movie "Echoes of Tomorrow".
  press(window.nav, Qt::Key_Down);
  home->flushBuild();
  ASSERT_EQ(home->slideIndex, 0);
  homeClock.reset();
  pressEnter(window.nav);
  ASSERT_TRUE(testenv::waitUntil([&] { return window.topName() == "Korvane::MovieDetailScreen"; }, 5000))
      << window.topName().toStdString();
  auto* page = qobject_cast<Korvane::MovieDetailScreenState*>(window.nav->topState());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->poster().title, "Echoes of Tomorrow");
  ASSERT_TRUE(testenv::waitUntil([&] { return page->_castFuture.done && page->_playButtonFocus->hasFocus(); }, 10000));
  auto* logo = page->findChild<QLabel*>(QStringLiteral("logo"));
  ASSERT_TRUE(logo);
  testenv::waitUntil([&] { return !logo->pixmap().isNull() && picturesSettled(&window.view); });
  page->flushBuild();
  window.view.grab().save(shotPath("demo_movie_detail.png"));
  EXPECT_FALSE(logo->pixmap().isNull()) << "the Korvane logo did not load";

  pressEnter(window.nav);
  ASSERT_EQ(window.topName(), "VideoPlayer2");
  auto* player = qobject_cast<VideoPlayerScreenState*>(window.nav->topState());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->videoView()->backend(), vireo::VideoView::Backend::OpenGL);
  ASSERT_TRUE(testenv::waitUntil([&] { return player->resumeStepDone() && player->_position > 1500000; }, 20000));
  // A loaded machine draws behind the decoder: frames keep coming after the position moved.
  ASSERT_TRUE(testenv::waitUntil([&] { return player->_videoController->framesRendered() > 10; }, 20000))
      << player->_videoController->framesRendered() << " frames rendered, more than 10 expected";
  player->flushBuild();
  const QImage shot = window.view.grab().toImage();
  shot.save(shotPath("demo_player.png"));
  int coloured = 0;
  for (int y = shot.height() / 4; y < shot.height() * 3 / 4; y += 8)
    for (int x = 0; x < shot.width(); x += 8) {
      const QColor c = shot.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++coloured;
    }
  EXPECT_GT(coloured, 200) << "the player shows no picture";

  // Back from the player: the movie page again; the position went to the Korvane list.
  window.nav->pop();
  EXPECT_EQ(window.topName(), "Korvane::MovieDetailScreen");
  ASSERT_TRUE(testenv::waitUntil([] { return PositionSaveQueue::pending() == 0; }, 5000));
  const auto list = continue_watching::loadStrict<ContinueWatchingKorvane>();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].videoId, "Echoes of Tomorrow");
  EXPECT_GE(list[0].position, 1);
}

}  // namespace
