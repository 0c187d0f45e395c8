// Blurred page backdrops: making the blurred copy of a full-screen picture (once per
// picture, sigma and size) next to only scaling the picture to the screen, and the cost
// of each repaint afterwards (drawing the kept copy) next to blurring on every paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <vireo/blur.h>

namespace {

const QSize kScreen(1920, 1080);

// A picture with edges and gradients, larger than the screen as covers are.
const QImage& picture() {
  static const QImage img = [] {
    QImage out(2400, 1350, QImage::Format_RGB32);
    QPainter p(&out);
    QLinearGradient g(0, 0, out.width(), out.height());
    g.setColorAt(0, Qt::darkBlue);
    g.setColorAt(1, QColor(200, 80, 20));
    p.fillRect(out.rect(), g);
    for (int i = 0; i < 40; ++i) {
      p.setBrush(QColor::fromHsv((i * 37) % 360, 200, 220));
      p.drawEllipse(QPoint((i * 173) % out.width(), (i * 97) % out.height()), 60 + i % 5 * 20, 60);
    }
    return out;
  }();
  return img;
}

// The baseline: what showing the picture unblurred costs once.
void BM_ScaleToScreenOnly(benchmark::State& state) {
  (void)picture();
  for (auto _ : state) {
    QImage out = picture().scaled(kScreen, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ScaleToScreenOnly)->Unit(benchmark::kMillisecond);

// The blurred copy a backdrop makes once, beside the UI thread.
void BM_BlurredCopy(benchmark::State& state) {
  const double sigma = static_cast<double>(state.range(0));
  (void)picture();
  for (auto _ : state) {
    QImage out = vireo::blurredCopy(picture(), kScreen, sigma);
    benchmark::DoNotOptimize(out);
  }
  state.counters["sigma"] = sigma;
}
BENCHMARK(BM_BlurredCopy)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The same blur at full resolution, as a copy made without the smaller pass would cost.
void BM_FullResolutionBlur(benchmark::State& state) {
  const double sigma = static_cast<double>(state.range(0));
  const QImage scaled = picture()
                            .scaled(kScreen, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QImage out = scaled;
    vireo::gaussianBlur(out, sigma);
    benchmark::DoNotOptimize(out);
  }
  state.counters["sigma"] = sigma;
}
BENCHMARK(BM_FullResolutionBlur)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// Every repaint after the copy is made: one screen-sized blit.
void BM_RepaintFromKeptCopy(benchmark::State& state) {
  const QPixmap kept = QPixmap::fromImage(vireo::blurredCopy(picture(), kScreen, 10));
  QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&frame);
    p.drawPixmap(0, 0, kept);
    p.fillRect(frame.rect(), QColor(0, 0, 0, 128));
    p.end();
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_RepaintFromKeptCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
