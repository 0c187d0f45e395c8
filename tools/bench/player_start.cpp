// One measurement per run, printed in milliseconds ("first-frame-ms"), with the moment the
// open went to the engine ("open-ms", the same clock):
//   player_start lumora URL    pushing the main player (a movie poster whose source is
//                              URL) from a page that plays to the first frame its video
//                              view rendered
//   player_start lumora-route URL  the same pushed over a blank page (no engine ahead)
//   player_start libmpv URL    libmpv alone: creating a handle with the same settings and
//                              a software render context, loading URL, first frame rendered
//   player_start libmpv-gl URL the same with an OpenGL render context into an offscreen
//                              framebuffer (needs a display), the baseline of the GL view
// All render at 1280x720 and play without sound. Under a display (QT_QPA_PLATFORM=xcb)
// `lumora` takes the OpenGL video view, as the application does there.
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <QApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTimer>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <vireo/detail/video_engine.h>
#include <vireo/http.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/preferences.h>
#include <vireo/startup.h>
#include <vireo/video.h>

#include "player/play_rule.h"
#include "player/video_player.h"
#include "main.h"

namespace {

class Blank : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Blank"); }
};

// A page the user plays from, as the movie, series and channel pages are: it keeps an
// engine ready for its player.
class PlaysFrom : public vireo::Screen {
 public:
  struct Page : vireo::State {
    play_rule::PlayStep playStep;
  };
  vireo::State* createState() const override { return new Page(); }
  QString typeName() const override { return QStringLiteral("PlaysFrom"); }
};

// `fromPage`: the player is pushed over a page that plays, shown long enough for its spare
// engine to be up (a user reads a page for longer than that); else over a blank page, as
// a player opened by a named route is, which starts its engine with the push.
int lumora(const QString& url, bool fromPage) {
  vireo::detail::setExtraOption(QStringLiteral("ao"), QStringLiteral("null"));
  QWidget view;
  view.resize(1280, 720);
  auto* layout = new QVBoxLayout(&view);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* nav = new vireo::Navigator(&view);
  layout->addWidget(nav);
  view.show();
  if (fromPage)
    nav->setHome(std::make_shared<PlaysFrom>());
  else
    nav->setHome(std::make_shared<Blank>());
  QApplication::processEvents();
  // The process as the application's is when a user opens a film: its fonts loaded (at
  // start-up), the video engine's library and the OpenGL driver loaded (the launcher asks
  // for both while it is up) and its HTTP client in use (the catalogue came through it),
  // though with no connection to the media's server (port 1 refuses).
  vireo::iconFont(vireo::IconSet::Material, 12);
  vireo::preloadVideoEngine();
  QThreadPool::globalInstance()->waitForDone();
  vireo::finishOpenGlPreload();
  // The OpenGL view's rendering it makes ahead, ready as it is once the launcher has been
  // up for a moment; not waited for ever (one that fell back to software is never ready).
  QElapsedTimer made;
  made.start();
  while (vireo::detail::openGlViewAheadKept() && !vireo::detail::openGlViewAheadReady() && made.elapsed() < 5000)
    QThread::msleep(1);
  {
    QEventLoop wait;
    QNetworkReply* warm = vireo::Http::client()->head(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
    QObject::connect(warm, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    warm->deleteLater();
  }
  QApplication::processEvents();
  if (fromPage) {
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
      if (vireo::detail::spareEngineStarted()) wait.quit();
    });
    poll.start(1);
    QTimer::singleShot(20000, &wait, [&] { wait.exit(1); });
    if (wait.exec() != 0) return 4;
    QApplication::processEvents();
  }

  Source s;
  s.type = QStringLiteral("mp4");
  s.url = url;
  Poster p;
  p.id = 1;
  p.title = QStringLiteral("Bench");
  p.type = QStringLiteral("movie");
  p.sources = {s};
  QElapsedTimer t;
  t.start();
  if (vireo::tracing()) vireo::trace(QStringLiteral("player pushed"));
  nav->push(vireo::make<VideoPlayer2>(0, QList<Source>{s}, QStringLiteral("Bench"), p));
  auto* state = qobject_cast<VideoPlayerScreenState*>(nav->topState());
  if (!state) return 2;
  state->flushBuild();
  qint64 ms = -1, openMs = -1;
  // A movie's open goes out after its probe answers, in a later turn than the push.
  QObject::connect(state->_player, &vireo::VideoPlayer::openHanded, qApp, [&] {
    if (openMs < 0) openMs = t.elapsed();
  });
  // exit(), not quit(): quit() closes every window at once, here inside the video view's
  // own paint, and Qt then flushes a window that is already gone.
  QObject::connect(state->_videoController, &vireo::VideoController::frameRendered, qApp, [&](int) {
    if (ms < 0) ms = t.elapsed();
    QApplication::exit(0);
  });
  QTimer::singleShot(20000, qApp, [] { QApplication::exit(3); });
  const int rc = QApplication::exec();
  if (ms < 0) return rc ? rc : 3;
  std::printf("open-ms %lld\nfirst-frame-ms %lld\n", static_cast<long long>(openMs), static_cast<long long>(ms));
  return 0;
}

int libmpvAlone(const QString& url, bool gl) {
  std::setlocale(LC_NUMERIC, "C");
  QOpenGLContext context;
  QOffscreenSurface surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  if (gl) {
    if (!context.create()) return 2;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return 2;
    fbo = std::make_unique<QOpenGLFramebufferObject>(1280, 720);
  }
  QElapsedTimer t;
  t.start();
  mpv_handle* h = mpv_create();
  if (!h) return 2;
  for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
           {"config", "no"}, {"load-scripts", "no"}, {"ytdl", "no"}, {"terminal", "no"}, {"vo", "libmpv"},
           {"ao", "null"}, {"keep-open", "yes"}, {"demuxer-max-bytes", "33554432"},
           {"hwdec", gl ? "auto-safe" : "auto-copy-safe"}, {"keepaspect", "no"}})
    mpv_set_option_string(h, k, v);
  if (mpv_initialize(h) < 0) return 2;
  mpv_opengl_init_params glInit{[](void*, const char* name) -> void* {
                                  QOpenGLContext* c = QOpenGLContext::currentContext();
                                  return c ? reinterpret_cast<void*>(c->getProcAddress(name)) : nullptr;
                                },
                                nullptr};
  mpv_render_param swParams[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpv_render_param glParams[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpv_render_context* ctx = nullptr;
  if (mpv_render_context_create(&ctx, h, gl ? glParams : swParams) < 0) return 2;
  const QByteArray u = url.toUtf8();
  const char* cmd[] = {"loadfile", u.constData(), nullptr};
  mpv_command(h, cmd);
  const qint64 openMs = t.elapsed();
  const int w = 1280, hgt = 720;
  size_t stride = static_cast<size_t>(w) * 4;
  std::vector<unsigned char> pixels(gl ? 0 : stride * hgt);
  int size[2] = {w, hgt};
  char format[] = "bgr0";
  qint64 ms = -1;
  while (t.elapsed() < 20000) {
    // No event loop of its own: poll the render context the way a view would.
    mpv_wait_event(h, 0.002);
    if (mpv_render_context_update(ctx) & MPV_RENDER_UPDATE_FRAME) {
      if (gl) {
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), w, hgt, 0};
        int flip = 1;
        mpv_render_param r[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(ctx, r);
        context.functions()->glFinish();
      } else {
        mpv_render_param r[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                {MPV_RENDER_PARAM_SW_FORMAT, format},
                                {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                {MPV_RENDER_PARAM_SW_POINTER, pixels.data()},
                                {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(ctx, r);
      }
      ms = t.elapsed();
      break;
    }
  }
  mpv_render_context_free(ctx);
  mpv_terminate_destroy(h);
  if (ms < 0) return 3;
  std::printf("open-ms %lld\nfirst-frame-ms %lld\n", static_cast<long long>(openMs), static_cast<long long>(ms));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: player_start lumora|lumora-route|libmpv|libmpv-gl URL\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  app::bindSkins();
  std::setlocale(LC_NUMERIC, "C");
  const QString mode = QString::fromUtf8(argv[1]);
  const QString url = QString::fromUtf8(argv[2]);
  if (mode == QLatin1String("lumora") || mode == QLatin1String("lumora-route")) {
    vireo::Preferences::openForTesting(QDir::tempPath() + QStringLiteral("/lumora-bench-prefs-%1.json")
                                                              .arg(QCoreApplication::applicationPid()));
    const int rc = lumora(url, mode == QLatin1String("lumora"));
    QFile::remove(vireo::Preferences::instance().path());
    return rc;
  }
  if (mode == QLatin1String("libmpv")) return libmpvAlone(url, false);
  if (mode == QLatin1String("libmpv-gl")) return libmpvAlone(url, true);
  return 1;
}
