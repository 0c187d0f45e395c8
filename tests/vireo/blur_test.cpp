// Blurred pictures: the blur itself against the Gaussian it stands for, and page
// backdrops that make their blurred copy once and then only paint it.
#include <gtest/gtest.h>

#include <QPainter>
#include <QThreadPool>
#include <cmath>

#include <fixture_server.h>
#include <vireo/blur.h>
#include <vireo/curves.h>

#include "paint_watch.h"
#include "test_env.h"

namespace {

// Fraction of a step's height found `d` pixels past it under a Gaussian of `sigma`.
double stepTail(double d, double sigma) { return 0.5 * std::erfc(d / (sigma * std::sqrt(2.0))); }

// Opaque white on the left of `edge`, opaque black from it on.
QImage stepImage(int w, int h, int edge) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter(&img).fillRect(0, 0, edge, h, Qt::white);
  return img;
}

class GaussianBlur : public ::testing::TestWithParam<double> {};

// A step spreads as the Gaussian of the asked sigma does, on every row alike (edges
// repeat, so the first and last rows are no darker and nothing turns transparent).
TEST_P(GaussianBlur, SpreadsAStepAsTheGaussianOfItsSigma) {
  const double sigma = GetParam();
  QImage img = stepImage(300, 12, 150);
  vireo::gaussianBlur(img, sigma);
  for (int y : {0, 6, 11}) {
    for (int d : {0, 1, 2, 3}) {
      const double expected = 255.0 * stepTail(d * sigma + 0.5, sigma);
      const QRgb px = img.pixel(150 + static_cast<int>(d * sigma), y);
      EXPECT_NEAR(qRed(px), expected, 10.0) << "row " << y << ", " << d << " sigma past the step";
      EXPECT_EQ(qAlpha(px), 255);
    }
    EXPECT_EQ(qRed(img.pixel(0, y)), 255) << "the left edge keeps its colour";
    EXPECT_EQ(qRed(img.pixel(299, y)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sigmas, GaussianBlur, ::testing::Values(5.0, 10.0));

// The copy has the asked size, covers it, and keeps the asked sigma also when it is
// blurred small and scaled up.
TEST(BlurredCopy, HasTheSizeAndTheSpreadAsked) {
  for (double sigma : {5.0, 10.0}) {
    // Twice as wide as the copy: covering keeps the middle, where the step lies.
    const QImage src = stepImage(800, 100, 400);
    const QImage out = vireo::blurredCopy(src, QSize(400, 100), sigma);
    ASSERT_EQ(out.size(), QSize(400, 100));
    // The step sits at 200 after the picture is halved to cover the copy.
    for (int d : {1, 2}) {
      const double expected = 255.0 * stepTail(d * sigma, sigma);
      EXPECT_NEAR(qRed(out.pixel(200 + static_cast<int>(d * sigma), 50)), expected, 14.0)
          << "sigma " << sigma << ", " << d << " sigma past the step";
      EXPECT_NEAR(qRed(out.pixel(200 - static_cast<int>(d * sigma), 50)), 255.0 - expected, 14.0);
    }
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
  }
  EXPECT_TRUE(vireo::blurredCopy(QImage(), QSize(10, 10), 5).isNull());
  EXPECT_TRUE(vireo::blurredCopy(stepImage(4, 4, 2), QSize(0, 10), 5).isNull());
}

using testenv::png;

// Red on the left half, blue on the right.
QImage twoColours() {
  QImage img(320, 180, QImage::Format_RGB32);
  img.fill(Qt::blue);
  QPainter(&img).fillRect(0, 0, 160, 180, Qt::red);
  return img;
}

class Backdrop : public ::testing::Test {
 protected:
  void SetUp() override {
    vireo::AnimatedValue::setAnimationsEnabled(false);
    fixture::Options o;
    o.https = false;
    server = std::make_unique<fixture::Server>(o);
    ASSERT_TRUE(server->start());
    server->setAnswer("/pictures/two.png", 200, png(twoColours()).toStdString(), "image/png");
    url = QString::fromStdString(server->httpBase()) + QStringLiteral("/pictures/two.png");
  }
  void TearDown() override { vireo::AnimatedValue::setAnimationsEnabled(true); }

  // Lets every started copy finish and arrive.
  static void settle() {
    QThreadPool::globalInstance()->waitForDone(10000);
    testenv::waitUntil([] { return false; }, 50);
  }

  std::unique_ptr<fixture::Server> server;
  QString url;
};

TEST_F(Backdrop, MakesItsCopyOnceAndThenOnlyPaintsIt) {
  QWidget page;
  page.resize(320, 180);
  page.setStyleSheet(QStringLiteral("background: black"));
  auto* blur = new vireo::BlurredImage(&page);
  blur->setGeometry(page.rect());
  blur->setSigma(10);
  blur->setVeil(0.5);
  const int before = vireo::blurredCopiesMade();
  blur->setSource(url);
  page.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return blur->isReady(); }));
  EXPECT_EQ(vireo::blurredCopiesMade() - before, 1);

  for (int i = 0; i < 100; ++i) blur->repaint();
  settle();
  EXPECT_EQ(vireo::blurredCopiesMade() - before, 1) << "repaints only paint the kept copy";
  EXPECT_EQ(server->countRequests("GET", "/pictures/two.png"), 1);

  // What shows is the blurred picture under the veil: halves of red and blue far from the
  // seam, a mix of both on it.
  const QImage shot = page.grab().toImage();
  const QRgb left = shot.pixel(10, 90);
  const QRgb seam = shot.pixel(160, 90);
  EXPECT_NEAR(qRed(left), 128, 6);
  EXPECT_NEAR(qBlue(left), 0, 6);
  EXPECT_NEAR(qRed(seam), 64, 16);
  EXPECT_NEAR(qBlue(seam), 64, 16);

  // Another page with the same picture, sigma and size shares the copy.
  vireo::BlurredImage twin;
  twin.resize(320, 180);
  twin.setSigma(10);
  twin.setSource(url);
  twin.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return twin.isReady(); }));
  settle();
  EXPECT_EQ(vireo::blurredCopiesMade() - before, 1);

  // A new sigma or a new size is a new copy, made once.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"sigma 5", [&] { blur->setSigma(5); }},
      {"a larger size", [&] { blur->resize(400, 200); }},
  };
  int expected = 1;
  for (const Change& c : changes) {
    c.apply();
    ASSERT_TRUE(testenv::waitUntil([&] { return blur->isReady(); })) << c.what;
    for (int i = 0; i < 20; ++i) blur->repaint();
    settle();
    EXPECT_EQ(vireo::blurredCopiesMade() - before, ++expected) << c.what;
  }
}

// The store of blurred copies is bounded by copies, not by a size that holds one for
// every page of an evening: the latest backdrop is shared, an old one is made again.
TEST_F(Backdrop, TheStoreKeepsOnlyTheLatestCopies) {
  const auto address = [&](int n) {
    return QString::fromStdString(server->httpBase()) + QStringLiteral("/pictures/p%1.png").arg(n);
  };
  for (int n = 1; n <= 6; ++n)
    server->setAnswer("/pictures/p" + std::to_string(n) + ".png", 200, png(twoColours()).toStdString(), "image/png");
  const auto show = [&](int n) {
    vireo::BlurredImage page;
    page.resize(300, 160);
    page.setSigma(7);
    page.setSource(address(n));
    page.show();
    EXPECT_TRUE(testenv::waitUntil([&] { return page.isReady(); })) << n;
    settle();
  };
  for (int n = 1; n <= 6; ++n) show(n);
  int before = vireo::blurredCopiesMade();
  show(6);
  EXPECT_EQ(vireo::blurredCopiesMade() - before, 0) << "the latest backdrop comes from the store";
  before = vireo::blurredCopiesMade();
  show(1);
  EXPECT_EQ(vireo::blurredCopiesMade() - before, 1) << "the first of six pages' backdrops is no longer held";
}

// At rest the picture and its veil are one opaque copy: a repaint of the backdrop (what
// moves over it repaints it) paints nothing under it; a new picture goes back to blending.
TEST_F(Backdrop, AtRestItIsOneCopyThatHidesThePageUnderIt) {
  QWidget page;
  page.resize(320, 180);
  page.setAutoFillBackground(true);
  auto* blur = new vireo::BlurredImage(&page);
  blur->setGeometry(page.rect());
  blur->setVeil(0.5);
  blur->setSource(url);
  page.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return blur->isReady(); }));
  blur->repaint();
  {
    testenv::PaintWatch watch(&page);
    blur->update(QRect(10, 10, 50, 50));
    EXPECT_TRUE(testenv::waitUntil([&] { return watch.widgets.contains(blur); }));
    EXPECT_FALSE(watch.widgets.contains(&page)) << "the page was painted under an opaque backdrop";
  }
  const QRgb left = page.grab().toImage().pixel(10, 90);
  EXPECT_NEAR(qRed(left), 128, 6) << "red under half black";

  server->setAnswer("/pictures/missing.png", 404, "{}");
  blur->setSource(QString::fromStdString(server->httpBase()) + QStringLiteral("/pictures/missing.png"));
  ASSERT_TRUE(testenv::waitUntil([&] { return blur->hasFailed(); }));
  testenv::PaintWatch watch(&page);
  blur->update();
  EXPECT_TRUE(testenv::waitUntil([&] { return watch.widgets.contains(&page); }))
      << "a veil alone lets the page show through";
}

TEST_F(Backdrop, APictureThatCannotBeHadLeavesOnlyTheVeil) {
  server->setAnswer("/pictures/missing.png", 404, "{}");
  QWidget page;
  page.resize(200, 100);
  page.setStyleSheet(QStringLiteral("background: white"));
  auto* blur = new vireo::BlurredImage(&page);
  blur->setGeometry(page.rect());
  blur->setVeil(0.5);
  const int before = vireo::blurredCopiesMade();
  blur->setSource(QString::fromStdString(server->httpBase()) + QStringLiteral("/pictures/missing.png"));
  page.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return blur->hasFailed(); }));
  settle();
  EXPECT_FALSE(blur->isReady());
  EXPECT_EQ(vireo::blurredCopiesMade(), before);
  const QRgb px = page.grab().toImage().pixel(100, 50);
  EXPECT_NEAR(qRed(px), 128, 3) << "white under half black";

  // Changing to a picture that fails does not leave the old picture showing.
  blur->setSource(url);
  ASSERT_TRUE(testenv::waitUntil([&] { return blur->isReady(); }));
  blur->setSource(QString::fromStdString(server->httpBase()) + QStringLiteral("/pictures/missing.png"));
  ASSERT_TRUE(testenv::waitUntil([&] { return blur->hasFailed(); }));
  const QRgb after = page.grab().toImage().pixel(10, 50);
  EXPECT_NEAR(qRed(after), 128, 3);
  EXPECT_NEAR(qGreen(after), 128, 3);
}

}  // namespace
