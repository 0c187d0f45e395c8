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
#include "Brisolt/Screens/slide_widget.h"
#include "Classic/Screens/home.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/slide_carousel.h"
#include "skin/slide_picture.h"
#include "skin/slide_watch_button.h"
#include "paint_watch.h"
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

// With `row`, one genre row of posters under the slides.
std::string frontPage(bool row = false) {
  QJsonArray slides;
  for (int i = 0; i < kSlides; ++i) {
    const QJsonObject poster{{"id", 500 + i}, {"title", QStringLiteral("Slide %1").arg(i)}, {"type", "movie"},
                             {"sources", QJsonArray{}}};
    slides.append(QJsonObject{{"title", QStringLiteral("Slide %1").arg(i)},
                              {"image", QStringLiteral("{{HTTPS_BASE}}/rest/slide%1.jpg").arg(i)},
                              {"poster", poster}});
  }
  QJsonObject body{{"slides", slides}};
  if (row) {
    QJsonArray posters;
    for (int i = 0; i < 4; ++i)
      posters.append(QJsonObject{{"id", 600 + i}, {"title", QStringLiteral("Poster %1").arg(i)}, {"type", "movie"},
                                 {"sources", QJsonArray{}}});
    body.insert("genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}, {"posters", posters}}});
  }
  return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

// Counts the paint passes of one window, and those that came with nothing moving: no
// value running and no frame of one since the pass before (a move's last frame is painted
// once its value stopped).
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* window) : window_(window) { window->installEventFilter(this); }
  int passes = 0;
  int restPasses = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window_ && e->type() == QEvent::UpdateRequest) {
      ++passes;
      const qint64 moved = vireo::AnimatedValue::frames();
      if (vireo::AnimatedValue::runningCount() == 0 && moved == movedAtPass_) ++restPasses;
      movedAtPass_ = moved;
    }
    return false;
  }

 private:
  QWidget* window_;
  qint64 movedAtPass_ = -1;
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

// A turn, with the pages in view as they are: where it paints, what it draws, and what
// is left running once it is over.
struct Turned {
  QRegion painted;
  QSet<const QWidget*> widgets;
  int passes = 0;
  int restPasses = 0;
  int frames = 0;
  qint64 drawings = 0;
  qint64 decodes = 0;
  qint64 looks = 0;  // the pages' buttons' looks drawn
};

struct TurnCase {
  const char* name;
  std::function<skin::ScreenPtr(QColor)> home;
  bool inRows;  // the focus in the rows, the carousel faded out
};

class HomeTurn : public ScreenTest, public ::testing::WithParamInterface<TurnCase> {
 protected:
  // Turns move here, on the real frames, as on a display.
  void SetUp() override {
    ScreenTest::SetUp();
    vireo::AnimatedValue::setAnimationsEnabled(true);
  }
  skin::HomeState* open() {
    server().setContent("/first/", 200, frontPage(true));
    for (int i = 0; i < kSlides; ++i)
      server().setAnswer("/rest/slide" + std::to_string(i) + ".jpg", 200, jpeg(i).toStdString(), "image/jpeg");
    nav->setHome(GetParam().home(QColor(20, 120, 60)));
    auto* home = top<skin::HomeState>();
    clock_.advance(0);
    if (!home || !testenv::waitUntil([&] { return home->loaded; })) return nullptr;
    home->flushBuild();
    if (GetParam().inRows) {
      while (home->focusedRow < 0) {
        const int before = home->focusedRow;
        press(Qt::Key_Down);
        home->flushBuild();
        if (home->focusedRow == before) return nullptr;
      }
    }
    return home;
  }
  // Lets the carousel turn once by itself and waits until the turn and what it started
  // are over: no value moving and a few rounds of events painting nothing.
  Turned turn(skin::HomeState* home) {
    QWidget* window = nav->window();
    EXPECT_TRUE(testenv::waitForQuiet(window, [] { return vireo::AnimatedValue::runningCount() == 0; }));
    Turned t;
    testenv::PaintWatch watch(window);
    PaintCount count(window);
    const int frames = vireo::Frames::count();
    const qint64 drawings = skin::SlidePicture::drawingsMade();
    const qint64 decodes = vireo::ImageCache::instance().decodes();
    const qint64 looks = buttonLooks();
    const int page = home->carousel()->slideIndex();
    clock_.advance(kTurnEveryMs);
    EXPECT_TRUE(testenv::waitUntil([&] {
      QCoreApplication::processEvents();
      return home->carousel()->slideIndex() != page && !home->carousel()->carousel()->isTurning();
    }));
    EXPECT_TRUE(testenv::waitForQuiet(window, [] { return vireo::AnimatedValue::runningCount() == 0; }));
    t.painted = watch.painted;
    t.widgets = watch.widgets;
    t.passes = count.passes;
    t.restPasses = count.restPasses;
    t.frames = vireo::Frames::count() - frames;
    t.drawings = skin::SlidePicture::drawingsMade() - drawings;
    t.decodes = vireo::ImageCache::instance().decodes() - decodes;
    t.looks = buttonLooks() - looks;
    return t;
  }
  static qint64 buttonLooks() { return skin::SlideWatchButton::looksDrawn() + Brisolt::SlideItemWidget::looksDrawn(); }
  vireo::FakeClock clock_;
};

std::string widgetsOutside(const Turned& t, const QWidget* band) {
  std::string out;
  for (const QWidget* w : t.widgets)
    if (!band || (w != band && !band->isAncestorOf(w)))
      out += std::string(" ") + w->metaObject()->className() + " " + w->objectName().toStdString();
  return out;
}

// Painted widgets that are neither the band, in it, under it nor over the row its pages
// move along (the bar's items, the rows).
std::string widgetsBeside(const Turned& t, const skin::SlideWidget* band) {
  const QWidget* window = band->window();
  QRect row;
  for (const QWidget* page : band->carousel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (page->isVisible()) row |= QRect(page->mapTo(window, QPoint(0, 0)), page->size());
  row.setLeft(band->mapTo(window, QPoint(0, 0)).x());
  row.setWidth(band->width());
  std::string out;
  for (const QWidget* w : t.widgets)
    if (w != band && !band->isAncestorOf(w) && !w->isAncestorOf(band) &&
        !QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersects(row))
      out += std::string(" ") + w->metaObject()->className() + " " + w->objectName().toStdString();
  return out;
}

// Shown, a turn paints the carousel's band and what lies under it, nothing beside it, and
// once every slide has been in view it draws from the pictures' drawings and the buttons'
// looks made before; nothing paints after it, the first time round too; faded out behind the rows, the carousel
// still turns but paints nothing.
TEST_P(HomeTurn, PaintsOnlyTheBandFromDrawingsMadeBefore) {
  const qint64 decodesBefore = vireo::ImageCache::instance().decodes();
  skin::HomeState* home = open();
  ASSERT_TRUE(home);
  skin::SlideWidget* band = home->carousel();
  ASSERT_TRUE(testenv::waitUntil([&] {
    QCoreApplication::processEvents();
    return vireo::AnimatedValue::runningCount() == 0;
  }));
  ASSERT_EQ(band->visibility() > 0.0, !GetParam().inRows);
  for (int round = 0; round < 2; ++round) {
    // Every picture was in view at each size a page stands at: decoded once for them all.
    if (round == 1) {
      EXPECT_LE(vireo::ImageCache::instance().decodes() - decodesBefore, kSlides) << "a slide picture decoded again";
    }
    for (int i = 0; i < kSlides; ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", turn " << i);
      const Turned t = turn(home);
      if (::testing::Test::HasFatalFailure()) return;
      // The pictures a turn brings in were decoded before it, the first time round too.
      EXPECT_EQ(t.restPasses, 0) << "painted with nothing moving";
      if (GetParam().inRows) {
        EXPECT_EQ(t.passes, 0) << "painted while faded out:" << widgetsOutside(t, nullptr);
        continue;
      }
      EXPECT_GT(t.passes, 0);
      const QRect shown(band->mapTo(nav->window(), QPoint(0, 0)), band->size());
      EXPECT_TRUE(QRegion(shown).contains(t.painted.boundingRect()))
          << "painted " << t.painted.boundingRect().x() << "," << t.painted.boundingRect().y() << " "
          << t.painted.boundingRect().width() << "x" << t.painted.boundingRect().height() << ":"
          << widgetsOutside(t, band);
      // The pages move over what lies under them; the bar and the rows beside the band
      // (and the rows' titles, which a page change leaves as they are) are not painted.
      EXPECT_EQ(widgetsBeside(t, band), "") << "painted beside the band";
      if (round == 1) {
        EXPECT_EQ(t.drawings, 0) << "a page's picture drawn again during a turn";
        EXPECT_EQ(t.decodes, 0) << "a picture decoded again during a turn";
        EXPECT_EQ(t.looks, 0) << "a button's look drawn again during a turn";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Skins, HomeTurn,
    ::testing::Values(TurnCase{"Korvane", [](QColor c) { return vireo::make<Korvane::Home>(c); }, false},
                      TurnCase{"Ostrel", [](QColor c) { return vireo::make<Ostrel::Home>(c); }, false},
                      TurnCase{"Brisolt", [](QColor c) { return vireo::make<Brisolt::Home>(c); }, false},
                      TurnCase{"Halvex", [](QColor c) { return vireo::make<Halvex::Home>(c); }, false},
                      TurnCase{"Quorrin", [](QColor c) { return vireo::make<Quorrin::Home>(c); }, false},
                      TurnCase{"ClassicFadedOut", [](QColor c) { return vireo::make<::Home>(c); }, true}),
    [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

}  // namespace
