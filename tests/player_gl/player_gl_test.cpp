// The OpenGL path of the video view on a real display (Xvfb with Mesa): the player
// pushed on a navigator shows real frames through libmpv's OpenGL renderer.
#include <array>
#include <cstdlib>

#include <QDir>
#include <QApplication>
#include <QProcess>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QWindow>

#include <vireo/print.h>

#include "../player/player_env.h"
#include "paint_watch.h"
#include "player/windows_player_page.h"

namespace {

using ptest::PlayerTest;

QString screenshotPath(const QString& name) {
  const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + name;
}

int colourfulSamples(const QImage& img, QRect area) {
  int n = 0;
  for (int y = area.top(); y < area.bottom(); y += 8)
    for (int x = area.left(); x < area.right(); x += 8) {
      const QColor c = img.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++n;
    }
  return n;
}

class PlayerGl : public PlayerTest {};

// A machine whose driver cannot make an OpenGL context still plays: the OpenGL view
// draws through libmpv's software renderer, with the decoded pictures brought back to
// memory, and says once why.
TEST_F(PlayerGl, AViewWhoseOpenGlCannotStartShowsFramesInSoftware) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  vireo::PrintCapture printed;
  vireo::detail::failOpenGlStart(true);
  struct Reset {
    ~Reset() { vireo::detail::failOpenGlStart(false); }
  } reset;
  window = std::make_unique<ptest::Window>(QSize(1280, 720));
  auto* s = play(url("/media/short.mp4"), movie(QStringLiteral("Short film")));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->videoView()->backend(), vireo::VideoView::Backend::OpenGL);
  auto* surface = s->videoView()->findChild<QWidget*>(QStringLiteral("videoSurface"));
  ASSERT_TRUE(surface);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController && s->_videoController->framesRendered() > 3; }, 20000))
      << printed.lines().join(" | ").toStdString();
  EXPECT_FALSE(surface->property("openGlReady").toBool());
  EXPECT_TRUE(printed.contains("could not start OpenGL: it draws in software")) << printed.lines().join(" | ").toStdString();
  EXPECT_EQ(vireo::detail::propertyText(*s->_player, QStringLiteral("hwdec")), QStringLiteral("auto-copy-safe"));
  const QImage frame = s->videoView()->currentFrame();
  ASSERT_FALSE(frame.isNull());
  EXPECT_GT(colourfulSamples(frame, QRect(0, frame.height() / 4, frame.width(), frame.height() / 2)), 200);
  EXPECT_EQ(ptest::PlayerTest::snack(s), QString()) << "no error from the engine";
}

// The body of the next test, in a process of its own (run only when that test asks):
// a player left open, its frames arriving, when the application ends.
TEST_F(PlayerGl, DISABLED_ApplicationEndsWithAPlayerOpen) {
  auto* left = new ptest::Window(QSize(1280, 720));  // never deleted: open as the application ends
  left->nav->push(vireo::make<VideoPlayer2>(0, QList<Source>{source(url("/media/long.mp4"))},
                                            QStringLiteral("Left open"), movie(QStringLiteral("Left open"))));
  auto* s = qobject_cast<VideoPlayerScreenState*>(left->nav->topState());
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController && s->_videoController->framesRendered() > 3; }, 20000));
  std::printf("frames arriving over the %s view\n",
              s->videoView()->backend() == vireo::VideoView::Backend::OpenGL ? "OpenGL" : "software");
  std::fflush(stdout);
  // The fixture server ends with the test: the engine's stream breaks off as it would.
  window.reset();
}

// The application ends (its windows, QApplication, then the process's statics) with a
// player still open and frames arriving, on either view: the render threads end in the
// application's clean-up, before what they use is gone, and the process exits cleanly.
TEST_F(PlayerGl, TheApplicationEndsCleanlyWithAPlayerOpen) {
  struct Case {
    const char* renderer;
    const char* view;
  };
  for (const Case& c : {Case{"", "OpenGL"}, Case{"sw", "software"}}) {
    SCOPED_TRACE(c.view);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIREO_VIDEO_RENDERER"), QString::fromLatin1(c.renderer));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=PlayerGl.DISABLED_ApplicationEndsWithAPlayerOpen")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_TRUE(out.contains(QStringLiteral("frames arriving over the %1 view").arg(QLatin1String(c.view))))
        << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  }
}

TEST_F(PlayerGl, TheOpenGlViewShowsRealFrames) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  window = std::make_unique<ptest::Window>(QSize(1280, 720));
  Poster p = movie(QStringLiteral("Short film"));
  auto* s = open(vireo::make<VideoPlayer2>(0, QList<Source>{source(url("/media/short.mp4"))},
                                           QStringLiteral("Short film"), p));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->videoView()->backend(), vireo::VideoView::Backend::OpenGL);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController && s->_videoController->framesRendered() > 10; }, 20000));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_duration > 0 && s->resumeStepDone(); }, 20000));
  s->flushBuild();
  const QImage shot = window->view.grab().toImage();
  shot.save(screenshotPath(QStringLiteral("player_gl.png")));
  // The test picture fills the view (stretched); the middle band is above the controls.
  const QRect middle(0, shot.height() / 4, shot.width(), shot.height() / 2);
  EXPECT_GT(colourfulSamples(shot, middle), 200);
}

// The application's window is on screen and painted before any player opens: the video
// surface must neither recreate its native window (a visible flicker and a slower first
// frame) nor leave a paint that crashes when the window then closes.
TEST_F(PlayerGl, APlayerOpensInAWindowAlreadyShownAndTheWindowClosesSafely) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  window = std::make_unique<ptest::Window>(QSize(1280, 720));
  ASSERT_TRUE(testenv::waitUntil([&] { return window->view.windowHandle() && window->view.windowHandle()->isExposed(); }, 5000));
  QCoreApplication::processEvents();
  const WId before = window->view.winId();
  auto* s = play(url("/media/short.mp4"), movie(QStringLiteral("Short film")));
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController && s->_videoController->framesRendered() > 3; }, 20000));
  EXPECT_EQ(window->view.winId(), before);
  // What quitting the application does to every window, with frames still arriving.
  QApplication::closeAllWindows();
  bool drained = false;
  QMetaObject::invokeMethod(qApp, [&] { drained = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(testenv::waitUntil([&] { return drained; }, 5000));
  EXPECT_FALSE(window->view.isVisible());
}

// The OpenGL surface makes its context while the engine starts, and the open reaches the
// engine only after the surface has bound the engine's render context (without it the
// engine's video output fails for good: no picture, a "Player error"), bound as the
// engine comes up to a surface that was ready long before. Nothing of it holds the window.
TEST_F(PlayerGl, TheOpenWaitsForTheEngineAndTheSurfaceBindsItAsItComes) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  vireo::PrintCapture printed;
  window = std::make_unique<ptest::Window>(QSize(1280, 720));
  ASSERT_TRUE(testenv::waitUntil([&] { return window->view.windowHandle() && window->view.windowHandle()->isExposed(); }, 5000));
  QCoreApplication::processEvents();
  // Paints of the window's widgets from the push on, the window on screen before it.
  testenv::PaintWatch paints(&window->view);
  auto latch = ptest::StartLatch::install();
  auto* s = play(url("/media/short.mp4"), movie(QStringLiteral("Short film")));
  vireo::detail::setStartGate({});
  ASSERT_TRUE(s);
  ASSERT_EQ(s->videoView()->backend(), vireo::VideoView::Backend::OpenGL);
  auto* surface = s->videoView()->findChild<QWidget*>(QStringLiteral("videoSurface"));
  ASSERT_TRUE(surface);
  int handed = 0;
  QObject context;
  // The render context is made before the engine is handed over: the open, asked long
  // before, goes out in the very turn the engine arrives, not a render-thread trip later.
  bool inStartTurn = false, handedInStartTurn = false;
  QObject::connect(s->_player, &vireo::VideoPlayer::started, &context, [&] {
    inStartTurn = true;
    QMetaObject::invokeMethod(&context, [&] { inStartTurn = false; }, Qt::QueuedConnection);
  });
  QObject::connect(s->_player, &vireo::VideoPlayer::openHanded, &context, [&] {
    ++handed;
    handedInStartTurn = inStartTurn;
  });
  // The winner is known (the probe answered) while the engine is held.
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->_player->currentUrl().isEmpty(); }, 10000));
  EXPECT_TRUE(testenv::waitUntil([&] { return surface->isVisible() && surface->property("openGlReady").toBool(); }))
      << "the surface's OpenGL is made while the engine starts";
  EXPECT_EQ(handed, 0);
  EXPECT_FALSE(latch->passed);
  // The page around the surface is painted meanwhile.
  const auto windowPainted = [&] {
    for (const QWidget* w : window->view.findChildren<QWidget*>())
      if (paints.widgets.contains(w) && w != surface) return true;
    return false;
  };
  EXPECT_TRUE(testenv::waitUntil(windowPainted)) << "the window is painted while the engine is held";
  const QImage waiting = window->view.grab().toImage();
  EXPECT_EQ(waiting.pixelColor(waiting.width() / 2, waiting.height() / 2), QColor(Qt::black));

  latch->release();
  ASSERT_TRUE(testenv::waitUntil([&] { return handed == 1; }, 10000));
  EXPECT_TRUE(handedInStartTurn);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController->framesRendered() > 3; }, 20000))
      << printed.lines().join(" | ").toStdString();
  EXPECT_TRUE(surface->isVisible());
  EXPECT_FALSE(printed.contains("No render context")) << printed.lines().join(" | ").toStdString();
  EXPECT_EQ(ptest::PlayerTest::snack(s), QString()) << "no error from the engine";
  EXPECT_FALSE(latch->timedOut);
}

// The OpenGL view's framebuffer, at the surface's size, is made as the engine binds, not
// when the first picture arrives: the first frame pays only for its render and read-back.
TEST_F(PlayerGl, TheFrameTargetIsMadeBeforeTheFirstPictureArrives) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  window = std::make_unique<ptest::Window>(QSize(1280, 720));
  auto latch = ptest::StartLatch::install(vireo::detail::setRenderGate);
  struct Open {
    std::shared_ptr<ptest::StartLatch> l;
    ~Open() {
      vireo::detail::setRenderGate({});
      l->release();
    }
  } open{latch};
  auto* s = play(url("/media/short.mp4"), movie(QStringLiteral("Short film")));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->videoView()->backend(), vireo::VideoView::Backend::OpenGL);
  auto* surface = s->videoView()->findChild<QWidget*>(QStringLiteral("videoSurface"));
  ASSERT_TRUE(surface);
  // The first picture is held at the render step, before anything is drawn for it.
  ASSERT_TRUE(testenv::waitUntil([&] { return latch->reached.load(); }, 20000));
  ASSERT_TRUE(testenv::waitUntil([&] { return surface->property("frameTargetSize").isValid(); }, 5000))
      << "nothing was made for the frames before the first picture";
  const QSize expected(surface->width() * surface->devicePixelRatioF(), surface->height() * surface->devicePixelRatioF());
  EXPECT_EQ(surface->property("frameTargetSize").toSize(), expected);
  EXPECT_EQ(s->_videoController->framesRendered(), 0);
  latch->release();
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController->framesRendered() > 3; }, 20000));
  EXPECT_EQ(ptest::PlayerTest::snack(s), QString()) << "no error from the engine";
}

// The frames read back from OpenGL have the colours, the orientation and the size of the
// same film drawn by libmpv's software renderer (a swapped red and blue, or rows upside
// down, would pass a test for a colourful picture alone).
TEST_F(PlayerGl, OpenGlFramesMatchTheSoftwareRenderersFrames) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  const auto firstFrame = [&](const char* renderer, vireo::VideoView::Backend expected) -> QImage {
    qputenv("VIREO_VIDEO_RENDERER", renderer);
    window = std::make_unique<ptest::Window>(QSize(640, 480));
    auto* s = play(url("/media/short.mp4"), movie(QStringLiteral("Short film")));
    qunsetenv("VIREO_VIDEO_RENDERER");
    if (!s || s->videoView()->backend() != expected) return {};
    // Paused at once: both views show a picture of the film's first second.
    if (!testenv::waitUntil([&] { return s->_videoController->framesRendered() > 0; }, 20000)) return {};
    s->_player->pause();
    QImage frame = s->videoView()->currentFrame().convertToFormat(QImage::Format_RGB32);
    window.reset();
    return frame;
  };
  const QImage gl = firstFrame("gl", vireo::VideoView::Backend::OpenGL);
  const QImage sw = firstFrame("sw", vireo::VideoView::Backend::Software);
  ASSERT_FALSE(gl.isNull());
  ASSERT_FALSE(sw.isNull());
  ASSERT_EQ(gl.size(), sw.size());
  // The test picture's colour bars (static) in its upper part, a strip at a time: the mean
  // of each strip, compared channel by channel.
  const auto mean = [](const QImage& img, QRect r) {
    qint64 c[3] = {0, 0, 0}, n = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
      for (int x = r.left(); x <= r.right(); x += 2) {
        const QRgb p = img.pixel(x, y);
        c[0] += qRed(p);
        c[1] += qGreen(p);
        c[2] += qBlue(p);
        ++n;
      }
    return std::array<int, 3>{int(c[0] / n), int(c[1] / n), int(c[2] / n)};
  };
  int differing = 0;
  QStringList seen;
  const int strips = 8;
  for (int band = 0; band < 2; ++band)
    for (int i = 0; i < strips; ++i) {
      const int w = gl.width() / strips;
      const QRect r(i * w + w / 4, gl.height() * (1 + 2 * band) / 8, w / 2, gl.height() / 10);
      const auto a = mean(gl, r), b = mean(sw, r);
      seen << QStringLiteral("(%1,%2,%3)/(%4,%5,%6)").arg(a[0]).arg(a[1]).arg(a[2]).arg(b[0]).arg(b[1]).arg(b[2]);
      for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 40) {
          ++differing;
          break;
        }
    }
  EXPECT_EQ(differing, 0) << "OpenGL/software strip means: " << seen.join(' ').toStdString();
  // Not a blank pair: the strips differ from one another.
  EXPECT_GT(colourfulSamples(gl, gl.rect()), 100);
}

// Frames come through OpenGL, but the window is composed the plain way before, while and
// after the video shows: never turned into an OpenGL window (which recreates its native
// window, a visible flash, and copies all of it through OpenGL every frame), and no OpenGL
// context is left once the player has gone.
TEST_F(PlayerGl, TheWindowIsNeverComposedThroughOpenGl) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  window = std::make_unique<ptest::Window>(QSize(1280, 720));
  ASSERT_TRUE(testenv::waitUntil([&] { return window->view.windowHandle() && window->view.windowHandle()->isExposed(); }, 5000));
  QCoreApplication::processEvents();
  QWindow* const handle = window->view.windowHandle();
  const WId before = window->view.winId();
  EXPECT_EQ(handle->surfaceType(), QSurface::RasterSurface);
  auto* s = play(url("/media/short.mp4"), movie(QStringLiteral("Short film")));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->videoView()->backend(), vireo::VideoView::Backend::OpenGL);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->_videoController && s->_videoController->framesRendered() > 3; }, 20000));
  EXPECT_EQ(window->view.windowHandle(), handle);
  EXPECT_EQ(window->view.winId(), before);
  EXPECT_EQ(handle->surfaceType(), QSurface::RasterSurface);
  // The picture read back the right way up: the test picture's colour bars above, its
  // rainbow band low (a magenta bar at 30 % of the width).
  const QImage frame = s->videoView()->currentFrame();
  ASSERT_FALSE(frame.isNull());
  const auto magenta = [&](double y) {
    const QColor c = frame.pixelColor(int(frame.width() * 0.3), int(frame.height() * y));
    return c.red() > 200 && c.green() < 60 && c.blue() > 200;
  };
  EXPECT_TRUE(magenta(0.19));
  EXPECT_FALSE(magenta(0.81));
  // What the display shows: the frames, painted into the plain window.
  const QRect middle(0, 720 / 4, 1280, 720 / 2);
  EXPECT_TRUE(testenv::waitUntil([&] {
    return colourfulSamples(QGuiApplication::primaryScreen()->grabWindow(before).toImage(), middle) > 200;
  }, 5000));
  window->nav->pop();
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == QStringLiteral("Blank"); }, 5000));
  ASSERT_TRUE(testenv::waitUntil([&] { return !window->view.findChild<vireo::VideoView*>(); }, 5000));
  EXPECT_EQ(window->view.winId(), before);
  EXPECT_EQ(handle->surfaceType(), QSurface::RasterSurface);
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

// A play that fails says so over the OpenGL video view, on both players: the snack bar
// is in what the display shows, not only among the widgets.
TEST_F(PlayerGl, AFailedPlayIsToldOverTheOpenGlView) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  struct Case {
    const char* name;
    bool secondPage;
    std::optional<Poster> poster;
    QString address;
    QString text;
  };
  const QString noMedia = QStringLiteral("Failed to load video: Exception: No playable media found.");
  const std::vector<Case> cases = {
      {"a movie whose probes all fail", false, movie(QStringLiteral("Gone")), url("/media/gone.m3u8"), noMedia},
      {"a channel on a file", false, std::nullopt, QStringLiteral("file:///etc/hostname"), noMedia},
      {"a channel whose stream the engine cannot load", false, std::nullopt, url("/media/gone.mp4"),
       QStringLiteral("Player error")},
      {"the second page on a file", true, movie(QStringLiteral("Gone")), QStringLiteral("file:///etc/hostname"), noMedia},
  };
  testenv::setVariable("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server->httpBase()));
  server->setAnswer("/api/domain-replacements", 200, "[]");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = std::make_unique<ptest::Window>(QSize(1280, 720));
    ASSERT_TRUE(testenv::waitUntil([&] { return window->view.windowHandle() && window->view.windowHandle()->isExposed(); }, 5000));
    if (c.secondPage)
      window->nav->push(vireo::make<WindowsPlayerPage>(0, *c.poster, 0, QList<Source>{source(c.address)}, QStringLiteral("Gone")));
    else
      window->nav->push(vireo::make<VideoPlayer2>(0, QList<Source>{source(c.address)}, QStringLiteral("Gone"), c.poster));
    vireo::State* top = window->nav->topState();
    auto* main = qobject_cast<VideoPlayerScreenState*>(top);
    auto* second = qobject_cast<PlayerPageState*>(top);
    auto snack = [&]() -> SnackBar* { return main ? main->snackBar() : second ? second->snackBar() : nullptr; };
    ASSERT_TRUE(testenv::waitUntil([&] { return snack() && snack()->isVisible(); }, 20000));
    EXPECT_EQ(snack()->text(), c.text);
    auto* view = top->findChild<vireo::VideoView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->backend(), vireo::VideoView::Backend::OpenGL);
    // The bar's own grey, just inside its left edge, as the display shows it.
    const QPoint probe = snack()->mapTo(&window->view, QPoint(6, snack()->height() / 2));
    QColor seen;
    const auto barShown = [&] {
      const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window->view.winId()).toImage();
      seen = shot.pixelColor(probe * shot.devicePixelRatio());
      return std::abs(seen.red() - 47) < 12 && std::abs(seen.green() - 47) < 12 && std::abs(seen.blue() - 47) < 12;
    };
    EXPECT_TRUE(testenv::waitUntil(barShown, 5000)) << seen.name().toStdString();
    window.reset();
  }
  testenv::clearVariable("LUMORA_DIRECTORY_URL");
}

}  // namespace
