// The domain-replaced player page over real libmpv and the fixture server: which URL the
// engine opens, where it resumes, what a failing replacement list changes, the next
// episode's page, and the movie overlay driven by keys alone.
#include <QLabel>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <vireo/dialog.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "Components/action_button.h"
#include "Components/loading_widget.h"
#include "Components/snack_bar.h"
#include "player_env.h"
#include "player/play_rule.h"
#include "player/player_controls.h"
#include "player/windows_controls.h"
#include "player/windows_player_page.h"

namespace {

using testenv::focusedName;

class WindowsPlayer : public ptest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The service directory is the fixture server too.
    testenv::setVariable("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server->httpBase()));
    setDomains(R"([{"original_domain":"127.0.0.1","replacement_domain":"localhost"},
                   {"original_domain":"https://cdn.other.example/x/","replacement_domain":"127.0.0.2"}])");
  }
  void TearDown() override {
    testenv::clearVariable("LUMORA_DIRECTORY_URL");
    PlayerTest::TearDown();
  }
  void setDomains(const std::string& body) { server->setAnswer("/api/domain-replacements", 200, body); }

  static Poster poster(const QString& type) {
    Poster p = movie(QStringLiteral("Second page"));
    p.type = type;
    return p;
  }
  PlayerPageState* page(const Poster& p, QList<Source> sources, int sourceIndex = 0,
                        std::optional<int> episode = std::nullopt, std::optional<int> season = std::nullopt,
                        std::optional<QList<Season>> seasons = std::nullopt) {
    if (!window) window = std::make_unique<ptest::Window>();
    window->nav->push(vireo::make<WindowsPlayerPage>(0, p, sourceIndex, std::move(sources), QStringLiteral("Second page"),
                                                     episode, season, std::move(seasons)));
    auto* s = qobject_cast<PlayerPageState*>(window->nav->topState());
    s->flushBuild();
    return s;
  }
  static bool playing(PlayerPageState* s) { return s && !s->loading && s->_player->isPlaying(); }
  // The URL libmpv itself reports as open.
  static QString enginePath(PlayerPageState* s) { return vireo::detail::propertyText(*s->_player, QStringLiteral("path")); }
  void press(int key, bool repeat = false) {
    testenv::pressKey(&window->view, key, {}, repeat);
    if (auto* s = window->nav->topState()) s->flushBuild();
  }

  vireo::PrintCapture console;
};

struct UrlCase {
  const char* name;
  std::optional<bool> ipAccess;
  bool replaced;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }
class OpenedUrl : public WindowsPlayer, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenedUrl, TheReplacedHostOnlyWhenTheAddressCheckAllowsIt) {
  const UrlCase& c = GetParam();
  if (c.ipAccess) prefs().setBool("ip_access", *c.ipAccess);
  const QString original = url("/media/short.mp4");
  auto* s = page(poster("movie"), {source(original)});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s); }, 20000));
  QString expected = original;
  if (c.replaced) expected.replace(QStringLiteral("http://127.0.0.1:"), QStringLiteral("http://localhost:"));
  EXPECT_EQ(s->openedUrl(), expected);
  EXPECT_EQ(enginePath(s), expected);
  EXPECT_TRUE(console.lines().contains("Domain Replacement Map:"));
  // The page hides the panel in its next build, a turn of the event loop after it saw playback start.
  EXPECT_TRUE(testenv::waitUntil([&] { return !s->loadingWidget()->isVisible(); }, 20000));
  // The page writes no position of its own.
  window->nav->pop();
  EXPECT_FALSE(prefs().getInt("last_position_" + original));
  EXPECT_FALSE(prefs().getInt("resume_" + original));
}

INSTANTIATE_TEST_SUITE_P(AddressCheck, OpenedUrl,
                         ::testing::Values(UrlCase{"allowed", true, true}, UrlCase{"refused", false, false},
                                           UrlCase{"never_asked", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream long enough to stand 754 s into it: tiny pictures, one a second.
QString longStream() {
  static const QString file = [] {
    const QString out = ptest::mediaDir() + QStringLiteral("/resume.mp4");
    if (QFile::exists(out)) return out;
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=1", "-t", "800",
                                        "-c:v", "libx264", "-preset", "ultrafast", "-g", "5", "-pix_fmt", "yuv420p", out});
    ff.waitForFinished(60000);
    return ff.exitCode() == 0 ? out : QString();
  }();
  return file;
}

TEST_F(WindowsPlayer, ResumesFromThePositionStoredUnderTheFirstSource) {
  ASSERT_FALSE(longStream().isEmpty());
  prefs().setBool("ip_access", true);
  const QString first = url("/media/resume.mp4");
  prefs().setInt("last_position_" + first, 754);
  // The second source is the one opened; the position still comes from the first.
  auto* s = page(poster("movie"), {source(first), source(url("/media/resume.mp4?second"))}, 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s) && s->_player->position() >= 754000000; }, 20000));
  EXPECT_LT(s->_player->position(), 770000000LL);
  EXPECT_TRUE(enginePath(s).endsWith("/media/resume.mp4?second"));
}

TEST_F(WindowsPlayer, WithoutAStoredPositionPlaybackStartsAtTheBeginning) {
  auto* s = page(poster("movie"), {source(url("/media/long.mp4"))});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s) && s->_player->position() > 0; }, 20000));
  EXPECT_LT(s->_player->position(), 5000000);
}

TEST_F(WindowsPlayer, AFailingReplacementListStillPlaysFromTheSourcesOwnHost) {
  prefs().setBool("ip_access", true);
  server->failPath("/api/domain-replacements", {fixture::FailKind::Status, 500, 0});
  const QString original = url("/media/short.mp4");
  auto* s = page(poster("movie"), {source(original)});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s); }, 20000));
  EXPECT_EQ(enginePath(s), original);
  EXPECT_TRUE(console.lines().contains("Player init error: API Error: Failed to load domains: 500"));
  server->clearFailures();
  // A body that is not a list is a failure too.
  window->nav->pop();
  server->failPath("/api/domain-replacements", {fixture::FailKind::BadBody});
  s = page(poster("serie"), {source(original)});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s); }, 20000));
  EXPECT_EQ(enginePath(s), original);
}

// A UI thread that reads the engine late finds playback already started when the open
// returns: the loading panel still goes.
TEST_F(WindowsPlayer, TheLoadingPanelGoesWhenPlaybackStartedBeforeTheOpenReturned) {
  auto* s = page(poster("movie"), {source(url("/media/long.mp4"))});
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->openedUrl().isEmpty(); }, 20000));
  QElapsedTimer busy;
  busy.start();
  while (vireo::detail::propertyText(*s->_player, QStringLiteral("time-pos")).toDouble() < 0.3 && busy.elapsed() < 20000)
    QThread::msleep(10);
  EXPECT_TRUE(testenv::waitUntil([&] { return !s->loading; }, 20000));
  EXPECT_TRUE(s->_player->isPlaying());
}

TEST_F(WindowsPlayer, EscapeLeavesWhileLoadingShows) {
  ptest::SilentServer silent;
  server->failPath("/api/domain-replacements", {fixture::FailKind::Status, 404, 0});
  for (const char* what : {"silent stream", "no sources", "index outside"}) {
    QList<Source> sources;
    int index = 0;
    if (QLatin1String(what) == "silent stream") sources = {source(silent.url("/never.mp4"))};
    if (QLatin1String(what) == "index outside") {
      sources = {source(url("/media/short.mp4"))};
      index = 3;
    }
    auto* s = page(poster("movie"), sources, index);
    ASSERT_TRUE(testenv::waitUntil([&] { return console.contains("Player init error: API Error"); }));
    s->flushBuild();
    EXPECT_TRUE(s->loadingWidget()->isVisible()) << what;
    // A play that cannot start says so over the panel; a stream on its way says nothing.
    const QString failure = QLatin1String(what) == "no sources"      ? "Failed to load video: Exception: No playable media found."
                            : QLatin1String(what) == "index outside" ? "Failed to load video: source index 3 outside the 1 sources"
                                                                     : QString();
    if (!failure.isEmpty()) {
      EXPECT_TRUE(testenv::waitUntil([&] { return s->snackBar()->isVisible(); })) << what;
    }
    EXPECT_EQ(s->snackBar()->isVisible() ? s->snackBar()->text() : QString(), failure) << what;
    EXPECT_EQ(LoadingWidget::text(), "Loading...");
    EXPECT_EQ(window->nav->depth(), 2) << what;
    press(Qt::Key_Escape);
    ASSERT_TRUE(testenv::waitUntil([&] { return window->nav->depth() == 1; }, 5000)) << what;
    EXPECT_FALSE(play_rule::busy()) << what;
    console.clear();
  }
}

TEST_F(WindowsPlayer, TheNextEpisodeStopsThePlayerBeneathSoOneStreamRuns) {
  Episode e1, e2;
  e1.id = 1;
  e1.title = QStringLiteral("One");
  e1.sources = {source(url("/media/long.mp4"))};
  e2.id = 2;
  e2.title = QStringLiteral("Two");
  e2.sources = {source(url("/media/short.mp4"))};
  Season s1;
  s1.id = 1;
  s1.title = QStringLiteral("S1");
  s1.episodes = {e1, e2};
  auto* first = page(poster("serie"), e1.sources, 0, 0, 0, QList<Season>{s1});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(first) && first->_player->position() > 1000000; }, 20000));
  auto* overlay = qobject_cast<WindowsSeriesControlsWidget*>(first->overlay());
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(overlay->nextButton()->isVisible());
  ASSERT_TRUE(overlay->nextButton()->isEnabled());
  // By keys: the focus onto the next button, then Enter.
  overlay->nextButton()->setFocus();
  press(Qt::Key_Return);
  ASSERT_EQ(window->nav->depth(), 3);
  auto* second = qobject_cast<PlayerPageState*>(window->nav->topState());
  ASSERT_TRUE(second && second != first);
  const auto& next = second->w();
  EXPECT_EQ(next.episode, 1);
  EXPECT_EQ(next.season, 0);
  EXPECT_EQ(next.videoId, "Second page");
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(second); }, 20000));
  ASSERT_TRUE(testenv::waitUntil([&] { return !first->_player->isPlaying(); }, 5000));
  EXPECT_TRUE(first->stoppedBeneath());
  EXPECT_EQ(vireo::detail::propertyText(*first->_player, "idle-active"), "yes") << "the stream beneath is closed, not paused";
  EXPECT_TRUE(enginePath(second).endsWith("/media/short.mp4"));
  // Back on the first episode: it plays again from about where it was.
  const qint64 left = first->_player->position();
  press(Qt::Key_Escape);
  ASSERT_EQ(window->nav->depth(), 2);
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(first) && first->_player->position() >= left; }, 20000));
  EXPECT_FALSE(first->stoppedBeneath());
}

TEST_F(WindowsPlayer, ThePagesLayerShowsTheSubtitlesTheEngineNoLongerDraws) {
  auto* s = page(poster("movie"), {source(url("/media/tracks.mkv"))});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s); }, 20000));
  EXPECT_EQ(vireo::detail::propertyText(*s->_player, "sub-visibility"), "no");
  // Held inside the first cue (0.5 to 2.4 s): a slow machine may otherwise have played
  // past both cues of the 5 s clip before the track is chosen.
  s->_player->pause();
  s->_player->setSubtitleTrack(QStringLiteral("1"));
  s->_player->seek(1000);
  ASSERT_TRUE(testenv::waitUntil([&] {
    s->flushBuild();
    return s->subtitles() && s->subtitles()->isVisible() && !s->subtitles()->text().isEmpty();
  }, 10000));
  EXPECT_TRUE(QStringList({"Hola, ¿me oyes?", "Sí, te oigo perfectamente."}).contains(s->subtitles()->text()));
  EXPECT_EQ(s->subtitles()->textFormat(), Qt::PlainText);
}

TEST_F(WindowsPlayer, TheOverlayFollowsThePostersType) {
  for (const auto& [type, movieOverlay] : {std::pair{"movie", true}, {"serie", false}, {"", false}}) {
    auto* s = page(poster(type), {source(url("/media/short.mp4"))});
    ASSERT_TRUE(testenv::waitUntil([&] { return s->ready; }, 20000)) << type;
    // The overlay comes with the frame after the page is ready.
    s->flushBuild();
    EXPECT_EQ(qobject_cast<WindowsMovieControlsWidget*>(s->overlay()) != nullptr, movieOverlay) << type;
    EXPECT_EQ(qobject_cast<WindowsSeriesControlsWidget*>(s->overlay()) != nullptr, !movieOverlay) << type;
    window->nav->pop();
  }
}

// The overlay's slider seeks while it is pulled, not only when it is let go, and after a
// burst of moves the engine ends at the last position chosen.
TEST_F(WindowsPlayer, TheSliderSeeksWhileItMovesAndEndsWhereItIsLetGo) {
  auto* s = page(poster("movie"), {source(url("/media/long.mp4"))});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s) && s->_player->duration() > 0; }, 20000));
  auto* overlay = qobject_cast<WindowsMovieControlsWidget*>(s->overlay());
  ASSERT_TRUE(overlay);
  // The hide timers started from here on wait for the test: the controls stay up however
  // slow the start and the seeks are. The first key after hiding them only shows them again,
  // with a hide timer on this clock.
  vireo::FakeClock clock;
  overlay->hidePanel();
  press(Qt::Key_Down);
  ASSERT_TRUE(overlay->panelVisible);
  s->_player->pause();
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_player->isPlaying(); }, 5000));
  PlayerSlider* slider = overlay->slider();
  ASSERT_TRUE(slider->isVisible());
  const int y = slider->height() / 2;
  const auto send = [&](QEvent::Type type, double fraction) {
    const QPointF at(slider->width() * fraction, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, slider->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(slider, &e);
  };
  // Within a frame or two of where the slider stands.
  const auto near = [&](qint64 ms) { return std::llabs(s->_player->position() / 1000 - ms) < 250; };
  send(QEvent::MouseButtonPress, 0.2);
  send(QEvent::MouseMove, 0.5);
  ASSERT_TRUE(slider->isDragging());
  const qint64 held = slider->value();
  EXPECT_TRUE(testenv::waitUntil([&] { return near(held); }, 10000)) << "sought while the pointer is still down";
  for (double f = 0.5; f > 0.3; f -= 0.01) send(QEvent::MouseMove, f);
  send(QEvent::MouseButtonRelease, 0.3);
  const qint64 chosen = slider->value();
  // Once the last seek asked has ended, the engine stands where the slider was let go.
  ASSERT_TRUE(testenv::waitUntil([&] { return !overlay->seekingFromSlider(); }, 10000));
  EXPECT_TRUE(testenv::waitUntil([&] { return near(chosen); }, 5000))
      << s->_player->position() / 1000 << " ms, not " << chosen;
}

TEST_F(WindowsPlayer, KeysAloneSkipChooseASpeedAndLeave) {
  auto* s = page(poster("movie"), {source(url("/media/long.mp4"))});
  ASSERT_TRUE(testenv::waitUntil([&] { return playing(s) && s->_player->position() > 1000000; }, 20000));
  auto* overlay = qobject_cast<WindowsMovieControlsWidget*>(s->overlay());
  ASSERT_TRUE(overlay);
  // The hide timers started from here on wait for the test: the controls stay up however
  // slowly the keys below come.
  vireo::FakeClock clock;
  // Hidden controls: the first key only shows them.
  overlay->hidePanel();
  ASSERT_FALSE(overlay->panelVisible);
  const QString focusedWhileHidden = focusedName(&window->view);
  EXPECT_EQ(focusedWhileHidden, "WindowsMovieControlsWidget");
  press(Qt::Key_Down);
  EXPECT_TRUE(overlay->panelVisible);
  EXPECT_TRUE(overlay->hideTimerActive());
  EXPECT_TRUE(overlay->controls()->isVisible());

  // Skip ten seconds forward.
  for (int i = 0; i < 6 && focusedName(&window->view) != "forwardButton"; ++i) press(Qt::Key_Right);
  ASSERT_EQ(focusedName(&window->view), "forwardButton");
  const qint64 before = s->_player->position();
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_player->position() >= before + 9000000; }, 10000));
  EXPECT_LT(s->_player->position(), before + 14000000);

  // The speed button, its dialog, 1.5x.
  for (int i = 0; i < 6 && focusedName(&window->view) != "speedButton"; ++i) press(Qt::Key_Down);
  ASSERT_EQ(focusedName(&window->view), "speedButton");
  EXPECT_EQ(overlay->speedButton()->label(), "1.00x");
  press(Qt::Key_Return);
  ASSERT_TRUE(overlay->speedDialog() && overlay->speedDialog()->isOpen());
  EXPECT_EQ(focusedName(&window->view), "speed 1.0x") << "the dialog opens on the rate in force";
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  EXPECT_EQ(focusedName(&window->view), "speed 1.5x");
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return overlay->speedButton()->label() == "1.50x"; }, 5000));
  EXPECT_DOUBLE_EQ(s->_player->rate(), 1.5);
  EXPECT_FALSE(overlay->speedDialog() && overlay->speedDialog()->isOpen());

  // Escape closes the dialog first, then the page.
  overlay->speedButton()->setFocus();
  press(Qt::Key_Return);
  ASSERT_TRUE(overlay->speedDialog() && overlay->speedDialog()->isOpen());
  press(Qt::Key_Escape);
  EXPECT_FALSE(overlay->speedDialog() && overlay->speedDialog()->isOpen());
  EXPECT_EQ(window->nav->depth(), 2);
  EXPECT_DOUBLE_EQ(s->_player->rate(), 1.5);
  press(Qt::Key_Escape);
  EXPECT_EQ(window->nav->depth(), 1);
}

}  // namespace
