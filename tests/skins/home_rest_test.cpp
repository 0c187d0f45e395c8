// Every skin's home at rest: once a carousel turn has ended its pages are drawn at their
// size with nothing left to draw later, and until the next turn nothing is painted and no
// value moves; turning through the slides again decodes and draws no picture a second time.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <functional>

#include <vireo/carousel.h>
#include <vireo/frames.h>
#include <vireo/network_image.h>
#include <vireo/timers.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"
#include "skins_env.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

constexpr int kSlides = 5;
constexpr int kTurnEveryMs = 4000;

QByteArray jpeg(int seed) {
  QImage img(QSize(640, 360), QImage::Format_RGB32);
  img.fill(QColor::fromHsv((seed * 67) % 360, 180, 160));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "JPG", 80);
  return bytes;
}

std::string frontPage() {
  QJsonArray slides;
  for (int i = 0; i < kSlides; ++i) {
    const QJsonObject poster{{"id", 500 + i}, {"title", QStringLiteral("Slide %1").arg(i)}, {"type", "movie"},
                             {"sources", QJsonArray{}}};
    slides.append(QJsonObject{{"title", QStringLiteral("Slide %1").arg(i)},
                              {"image", QStringLiteral("{{HTTPS_BASE}}/rest/slide%1.jpg").arg(i)},
                              {"poster", poster}});
  }
  return QJsonDocument(QJsonObject{{"slides", slides}}).toJson(QJsonDocument::Compact).toStdString();
}

// Counts the paint passes of one window.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* window) : window_(window) { window->installEventFilter(this); }
  int passes = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window_ && e->type() == QEvent::UpdateRequest) ++passes;
    return false;
  }

 private:
  QWidget* window_;
};

struct Skin {
  const char* name;
  std::function<skin::ScreenPtr(QColor)> home;
};

class HomeAtRest : public ScreenTest, public ::testing::WithParamInterface<Skin> {};

// The pictures of the pages in view, and whether each is loaded and drawn at its size.
std::vector<const skin::SlidePicture*> pictures(vireo::Carousel* carousel) {
  std::vector<const skin::SlidePicture*> out;
  for (auto* page : carousel->findChildren<skin::SlidePage*>(QString(), Qt::FindDirectChildrenOnly))
    if (page->isVisible() && page->picture()) out.push_back(page->picture());
  return out;
}

bool allDrawn(vireo::Carousel* carousel) {
  const auto list = pictures(carousel);
  return !list.empty() && std::all_of(list.begin(), list.end(), [](const skin::SlidePicture* p) {
           return p->showsPicture() && p->settled();
         });
}

std::string describe(vireo::Carousel* carousel) {
  std::string out;
  for (auto* page : carousel->findChildren<skin::SlidePage*>(QString(), Qt::FindDirectChildrenOnly))
    if (page->isVisible() && page->picture())
      out += "\n  " + page->slide().image.value_or(QString()).toStdString() + " shown " +
             std::to_string(page->picture()->showsPicture()) + " settled " + std::to_string(page->picture()->settled()) +
             " at " + std::to_string(page->geometry().x()) + ", " + std::to_string(page->geometry().width()) + "x" +
             std::to_string(page->geometry().height());
  return out;
}

TEST_P(HomeAtRest, TurnsEndDrawnAndRestIsStill) {
  server().setContent("/first/", 200, frontPage());
  for (int i = 0; i < kSlides; ++i)
    server().setAnswer("/rest/slide" + std::to_string(i) + ".jpg", 200, jpeg(i).toStdString(), "image/jpeg");
  vireo::FakeClock clock;
  nav->setHome(GetParam().home(QColor(20, 120, 60)));
  auto* home = top<skin::HomeState>();
  clock.advance(0);
  ASSERT_TRUE(home && testenv::waitUntil([&] { return home->loaded; }));
  home->flushBuild();
  vireo::Carousel* carousel = home->carousel()->carousel();
  ASSERT_FALSE(pictures(carousel).empty()) << "the pages show no slide picture";

  PaintCount paints(nav.get());
  auto drawn = [&] {
    return testenv::waitUntil([&] {
      QCoreApplication::sendPostedEvents();
      return allDrawn(carousel);
    });
  };
  qint64 decodes = -1, drawings = -1;
  // Round 0 turns through every slide, decoding and drawing; round 1 turns through them
  // again and may only show what was drawn.
  for (int round = 0; round < 2; ++round) {
    for (int turn = 0; turn < kSlides; ++turn) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", turn " << turn);
      // Pictures arrive and are painted; the turn is over.
      ASSERT_TRUE(drawn()) << "a page in view is not drawn at its size" << describe(carousel);
      if (round == 1 && turn == 0) {
        decodes = vireo::ImageCache::instance().decodes();
        drawings = skin::SlidePicture::drawingsMade();
      }
      EXPECT_EQ(vireo::AnimatedValue::runningCount(), 0);
      // Until the next turn: no paint pass, no frame, nothing moving.
      QCoreApplication::sendPostedEvents();
      const int passes = paints.passes;
      const int frames = vireo::Frames::count();
      clock.advance(kTurnEveryMs - 100);
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      EXPECT_EQ(paints.passes, passes) << "painted at rest";
      EXPECT_EQ(vireo::Frames::count(), frames) << "a frame at rest";
      EXPECT_EQ(vireo::AnimatedValue::runningCount(), 0);
      const int page = home->carousel()->slideIndex();
      clock.advance(100);  // the next turn
      home->flushBuild();
      EXPECT_EQ(home->carousel()->slideIndex(), (page + 1) % kSlides);
    }
  }
  ASSERT_TRUE(drawn()) << describe(carousel);
  EXPECT_EQ(vireo::ImageCache::instance().decodes(), decodes) << "a slide picture decoded again";
  EXPECT_EQ(skin::SlidePicture::drawingsMade(), drawings) << "a slide drawn again";
}

INSTANTIATE_TEST_SUITE_P(
    Skins, HomeAtRest,
    ::testing::Values(Skin{"Korvane", [](QColor c) { return vireo::make<Korvane::Home>(c); }},
                      Skin{"Ostrel", [](QColor c) { return vireo::make<Ostrel::Home>(c); }},
                      Skin{"Brisolt", [](QColor c) { return vireo::make<Brisolt::Home>(c); }},
                      Skin{"Halvex", [](QColor c) { return vireo::make<Halvex::Home>(c); }},
                      Skin{"Quorrin", [](QColor c) { return vireo::make<Quorrin::Home>(c); }}),
    [](const ::testing::TestParamInfo<Skin>& i) { return std::string(i.param.name); });

}  // namespace
