// A spare engine kept for an OpenGL view comes with that view's rendering made ahead (its
// render thread, OpenGL context and the engine's render context): the next player takes it
// and its open goes out at once; one with other settings makes its own; a spare nobody
// takes is freed at the application's end. None of it touches the window's composition.
#include <QGuiApplication>
#include <QWindow>

#include <vireo/detail/video_engine.h>

#include "../player/player_env.h"

namespace {

class SpareView : public ptest::PlayerTest {
 protected:
  void SetUp() override {
    ptest::PlayerTest::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
    window = std::make_unique<ptest::Window>(QSize(1280, 720));
    ASSERT_TRUE(testenv::waitUntil([&] { return window->view.windowHandle() && window->view.windowHandle()->isExposed(); }, 5000));
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    vireo::detail::setStartGate({});
    vireo::detail::dropOpenGlViewAhead();
    ptest::PlayerTest::TearDown();
    EXPECT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
  }
  // The window is still composed the plain way, as it was first shown.
  void expectPlainWindow(WId before) {
    EXPECT_EQ(window->view.winId(), before);
    EXPECT_EQ(window->view.windowHandle()->surfaceType(), QSurface::RasterSurface);
  }
};

struct Viewed {
  vireo::VideoController controller;
  vireo::VideoView* view;
  QWidget* surface;
  int handed = 0;
  Viewed(vireo::VideoPlayer& player, QWidget* parent, vireo::VideoControllerConfiguration config = {})
      : controller(&player, config), view(new vireo::VideoView(&controller, parent)),
        surface(view->findChild<QWidget*>(QStringLiteral("videoSurface"))) {
    view->setGeometry(0, 0, 640, 360);
    view->show();
    QObject::connect(&player, &vireo::VideoPlayer::openHanded, view, [this] { ++handed; });
  }
  ~Viewed() { delete view; }
};

QCoro::Task<void> openQuietly(vireo::VideoPlayer& player, QString url) {
  try {
    co_await player.open(url);
  } catch (const vireo::VideoError&) {
  }
}

TEST_F(SpareView, TheNextOpenGlPlayerTakesTheRenderingMadeAhead) {
  for (const bool upFirst : {true, false}) {
    SCOPED_TRACE(upFirst ? "spare up before the player" : "spare still starting when the view comes");
    const WId before = window->view.winId();
    auto latch = ptest::StartLatch::install();
    if (upFirst) latch->release();
    std::shared_ptr<void> keeper = vireo::keepSpareVideoEngine();
    vireo::detail::setStartGate({});
    if (upFirst)
      ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::spareViewReady(); }, 20000));
    else
      ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 10000));
    QCoreApplication::processEvents();
    expectPlainWindow(before);

    vireo::VideoPlayer player;
    ASSERT_FALSE(vireo::detail::spareEngineKept()) << "the player took the spare";
    Viewed v(player, &window->view);
    ASSERT_EQ(v.view->backend(), vireo::VideoView::Backend::OpenGL);
    bool inStartTurn = false, handedInStartTurn = false;
    QObject context;
    QObject::connect(&player, &vireo::VideoPlayer::started, &context, [&] {
      inStartTurn = true;
      QMetaObject::invokeMethod(&context, [&] { inStartTurn = false; }, Qt::QueuedConnection);
    });
    QObject::connect(&player, &vireo::VideoPlayer::openHanded, &context, [&] { handedInStartTurn = inStartTurn; });
    auto task = openQuietly(player, url("/media/short.mp4"));
    if (upFirst) {
      // Nothing was left to make: the open went out in the very call, no event later.
      EXPECT_EQ(v.handed, 1) << "the open waited for rendering made ahead";
      EXPECT_TRUE(v.surface->property("openGlReady").toBool());
    } else {
      EXPECT_EQ(v.handed, 0);
      latch->release();
      ASSERT_TRUE(testenv::waitUntil([&] { return v.handed == 1; }, 10000));
      EXPECT_TRUE(handedInStartTurn) << "the open went out as the engine came";
      EXPECT_TRUE(v.surface->property("openGlReady").toBool());
    }
    ASSERT_TRUE(testenv::waitUntil([&] { return v.controller.framesRendered() > 3; }, 20000));
    EXPECT_EQ(vireo::detail::liveEngines(), 1) << "no engine but the spare";
    const QSize pixels(v.surface->width() * v.surface->devicePixelRatioF(),
                       v.surface->height() * v.surface->devicePixelRatioF());
    EXPECT_EQ(v.surface->property("frameTargetSize").toSize(), pixels) << "frames drawn at the view's size";
    EXPECT_EQ(v.view->currentFrame().size(), pixels);
    expectPlainWindow(before);
    EXPECT_FALSE(latch->timedOut);
    keeper.reset();
    player.release();
    ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 0; }, 10000));
  }
}

// A player that comes with no spare engine (opened by a named route) takes the OpenGL
// rendering made ahead, its context made already; a view that forbids hardware decoding
// makes its own. Another is made once the view that took it has gone.
TEST_F(SpareView, APlayerWithNoSpareTakesTheOpenGlContextMadeAhead) {
  const WId before = window->view.winId();
  vireo::detail::prepareOpenGlViewAhead();
  ASSERT_TRUE(vireo::detail::openGlViewAheadKept());
  ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::openGlViewAheadReady(); }, 20000));
  QCoreApplication::processEvents();
  expectPlainWindow(before);
  {
    vireo::VideoControllerConfiguration noHardware;
    noHardware.enableHardwareAcceleration = false;
    vireo::VideoPlayer player;
    Viewed v(player, &window->view, noHardware);
    EXPECT_TRUE(vireo::detail::openGlViewAheadKept()) << "a view that decodes otherwise left it";
    auto task = openQuietly(player, url("/media/short.mp4"));
    ASSERT_TRUE(testenv::waitUntil([&] { return v.controller.framesRendered() > 1; }, 20000));
    EXPECT_EQ(vireo::detail::propertyText(player, QStringLiteral("hwdec")), QStringLiteral("no"));
  }
  {
    vireo::VideoPlayer player;
    Viewed v(player, &window->view);
    ASSERT_EQ(v.view->backend(), vireo::VideoView::Backend::OpenGL);
    EXPECT_FALSE(vireo::detail::openGlViewAheadKept()) << "the view took it";
    EXPECT_TRUE(v.surface->property("openGlReady").toBool()) << "its context was made before the view";
    auto task = openQuietly(player, url("/media/short.mp4"));
    ASSERT_TRUE(testenv::waitUntil([&] { return v.controller.framesRendered() > 3; }, 20000));
    EXPECT_EQ(v.handed, 1);
    EXPECT_EQ(vireo::detail::propertyText(player, QStringLiteral("hwdec")), QStringLiteral("auto-safe"));
    const QSize pixels(v.surface->width() * v.surface->devicePixelRatioF(),
                       v.surface->height() * v.surface->devicePixelRatioF());
    EXPECT_EQ(v.view->currentFrame().size(), pixels) << "frames drawn at the view's size, not the one made ahead";
    expectPlainWindow(before);
  }
  EXPECT_FALSE(vireo::detail::openGlViewAheadKept());
  ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::openGlViewAheadReady(); }, 20000))
      << "another is made once the view has gone";
  expectPlainWindow(before);
}

// A player whose engine starts otherwise leaves the spare (and its rendering) alone and
// makes its own; a view that forbids hardware decoding takes it and has its way.
TEST_F(SpareView, OtherSettingsMakeTheirOwnOrHaveTheirWay) {
  std::shared_ptr<void> keeper = vireo::keepSpareVideoEngine();
  ASSERT_TRUE(testenv::waitUntil([] { return vireo::detail::spareViewReady(); }, 20000));
  {
    vireo::PlayerConfiguration other;
    other.keepOpen = false;
    vireo::VideoPlayer player{other};
    EXPECT_TRUE(vireo::detail::spareEngineKept());
    Viewed v(player, &window->view);
    auto task = openQuietly(player, url("/media/short.mp4"));
    ASSERT_TRUE(testenv::waitUntil([&] { return v.controller.framesRendered() > 3; }, 20000));
    EXPECT_EQ(vireo::detail::liveEngines(), 2);
    EXPECT_TRUE(vireo::detail::spareViewReady()) << "the spare's rendering is still its own";
    EXPECT_EQ(vireo::detail::propertyText(player, QStringLiteral("hwdec")), QStringLiteral("auto-safe"));
  }
  vireo::VideoControllerConfiguration noHardware;
  noHardware.enableHardwareAcceleration = false;
  vireo::VideoPlayer player;
  EXPECT_FALSE(vireo::detail::spareEngineKept());
  Viewed v(player, &window->view, noHardware);
  auto task = openQuietly(player, url("/media/short.mp4"));
  EXPECT_EQ(v.handed, 1) << "taken, and nothing waited for";
  ASSERT_TRUE(testenv::waitUntil([&] { return v.controller.framesRendered() > 3; }, 20000));
  EXPECT_EQ(vireo::detail::propertyText(player, QStringLiteral("hwdec")), QStringLiteral("no"));
  // The other player's engine goes on a worker.
  EXPECT_TRUE(testenv::waitUntil([] { return vireo::detail::liveEngines() == 1; }, 10000));
}

// The application ends while a spare is kept with its rendering (up, or its engine still
// in its start): the render context and the engine are freed once each, and the process
// ends cleanly (the sanitizer build checks for leaks). Runs this program again with only
// the test below.
TEST(SpareViewAtExit, IsFreedWhenTheApplicationEnds) {
  struct Case {
    const char* when;
    int renderContextsFreed;  // an engine still starting at the end never gets one
  };
  for (const Case& c : {Case{"up", 1}, Case{"starting", 0}}) {
    SCOPED_TRACE(c.when);
    const QString err = ptest::runChildToTheEnd("SpareViewAtExit.Keeps*", "LUMORA_SPARE_VIEW_AT_EXIT", c.when);
    EXPECT_EQ(err.count(QStringLiteral("spare: render context freed")), c.renderContextsFreed) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("spare: engine destroyed")), 1) << err.toStdString();
  }
}

TEST(SpareViewAtExit, KeepsOneToTheEnd) {
  const QByteArray when = qgetenv("LUMORA_SPARE_VIEW_AT_EXIT");
  if (when.isEmpty()) GTEST_SKIP() << "run by IsFreedWhenTheApplicationEnds";
  ptest::keepSpareToTheEnd(when, [] { return vireo::detail::spareViewReady(); });
}

}  // namespace
