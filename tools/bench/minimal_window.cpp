// Baseline for the start-up benchmark: the least Qt Widgets program that shows one
// 1280x720 window; it exits right after its first paint. With --opengl the window is
// made for OpenGL composition before it shows (loading the driver and
// composing the first frame through it). With VIREO_T0_NS (wall-clock
// nanoseconds since the epoch when the process was started) it prints
// "first-paint-ms <ms>", measured like the application's "ready-ms".
#include <QApplication>
#include <QOpenGLWidget>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {
double sinceStartMs() {
  bool ok = false;
  const qint64 t0 = qEnvironmentVariable("VIREO_T0_NS").toLongLong(&ok);
  if (!ok) return -1;
  const qint64 now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return static_cast<double>(now - t0) / 1e6;
}
}  // namespace

class Window : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::black);
    if (!done_) {
      done_ = true;
      // After the paint event the pixels go out to the display; then the time is taken.
      QTimer::singleShot(0, qApp, [] {
        const double ms = sinceStartMs();
        if (ms >= 0) {
          std::printf("first-paint-ms %.1f\n", ms);
          std::fflush(stdout);
        }
        QCoreApplication::quit();
      });
    }
  }

 private:
  bool done_ = false;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  w.setWindowTitle(QStringLiteral("Baseline"));
  w.resize(1280, 720);
  if (app.arguments().contains(QStringLiteral("--opengl"))) {
    // A hidden texture-backed child is enough for Qt to make the window for OpenGL.
    auto* marker = new QOpenGLWidget(&w);
    marker->setAttribute(Qt::WA_DontShowOnScreen);
    marker->hide();
  }
  w.show();
  return app.exec();
}
