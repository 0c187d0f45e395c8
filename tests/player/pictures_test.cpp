// Pictures of the movie page and of the player for people to look at (saved under
// <build>/screenshots); the test itself checks that the player shows a real frame.
#include <QDir>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <vireo/network_image.h>

#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "player_env.h"

namespace {

// Saves go under LUMORA_BUILD_DIR, or under the system's temporary directory when that variable is
// not set. The folder is created on demand, and a later run writes over the same names.
QString screenshotPath(const QString& name) {
  const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + name;
}

class Pictures : public ptest::PlayerTest {};

TEST_F(Pictures, MoviePageAndPlayer) {
  const QString cover = ptest::mediaDir() + QStringLiteral("/cover.jpg");
  // Made once and then reused from the media directory, which the server offers under /media. An
  // existing cover skips ffmpeg.
  if (!QFile::exists(cover))
    QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=1280x720:rate=1", "-frames:v", "1", cover});
  vireo::Preferences::instance().setString("api_url", QString::fromStdString(server->httpBase()));
  server->setContent("/role/by/poster/7/", 200,
                     R"([{"id":1,"name":"Ben Crane"},{"id":2,"name":"Cora Dale"},{"id":3,"name":"Dev Ember"},)"
                     R"({"id":4,"name":"Elin Frost"},{"id":5,"name":"Mara Voss"},{"id":6,"name":"Tobias Lind"},)"
                     R"({"id":7,"name":"Ines Harrow"},{"id":8,"name":"Oskar Brandt"},{"id":9,"name":"Lena Quist"}])");
  // A real file on the server, since the same page later starts the player on it.
  Poster p = movie(QStringLiteral("The Lantern Keeper"), {source(url("/media/short.mp4"))});
  p.year = 2021;
  p.cover = url("/media/cover.jpg");
  Genre drama, adventure;
  drama.title = QStringLiteral("Drama");
  adventure.title = QStringLiteral("Adventure");
  p.genres = {drama, adventure};
  p.description = QStringLiteral(
      "On a storm-battered island, a retired lighthouse keeper takes in a runaway who claims the old lamp still "
      "signals ships that sank a century ago.");
  window = std::make_unique<ptest::Window>(QSize(1280, 720));
  window->nav->push(vireo::make<Korvane::MovieDetailScreen>(p));
  auto* page = qobject_cast<Korvane::MovieDetailScreenState*>(window->nav->topState());
  ASSERT_TRUE(testenv::waitUntil([&] { return page->_castFuture.done; }, 10000));
  auto* banner = page->findChild<vireo::NetworkImage*>("bannerImage");
  // The result is left unchecked: a cover that fails to load ends the wait as well and does not
  // fail the test.
  testenv::waitUntil([&] { return banner->isLoaded() || banner->hasFailed(); }, 10000);
  // The condition is never true, so this waits the full 400 ms while events go on being handled.
  testenv::waitUntil([] { return false; }, 400);  // the cover's cross-fade
  page->flushBuild();
  window->view.grab().save(screenshotPath("movie_detail.png"));
  page->pageScrollController->setValue(page->pageScrollController->maximum());
  window->view.grab().save(screenshotPath("movie_detail_end.png"));
  page->pageScrollController->setValue(0);

  QTest::keyClick(page->playButton(), Qt::Key_Return);
  auto* s = qobject_cast<VideoPlayerScreenState*>(window->nav->topState());
  ASSERT_TRUE(s);
  // More than a second of playback, after the resume step, so that the grab does not catch the
  // player before its first picture.
  ASSERT_TRUE(testenv::waitUntil([&] { return s->resumeStepDone() && playingPast(s, 1.0); }, 20000));
  s->flushBuild();
  const QImage shot = window->view.grab().toImage();
  shot.save(screenshotPath("player.png"));
  // Samples every eighth pixel in the middle half of the height. A 1280x720 shot gives 45 rows of
  // 160, so 7200 samples, of which more than 200 must be coloured.
  int coloured = 0;
  for (int y = shot.height() / 4; y < shot.height() * 3 / 4; y += 8)
    for (int x = 0; x < shot.width(); x += 8) {
      const QColor c = shot.pixelColor(x, y);
      // The distance between the strongest and weakest channel: 0 for black, white and grey, 80
      // for (200, 180, 120), which counts.
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++coloured;
    }
  EXPECT_GT(coloured, 200);
}

}  // namespace
