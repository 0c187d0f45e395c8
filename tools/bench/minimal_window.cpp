// Baseline for the start-up benchmark: the least Qt Widgets program that shows one
// 1280x720 window; it exits right after its first paint.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class Window : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::black);
    if (!done_) {
      done_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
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
  w.show();
  return app.exec();
}
