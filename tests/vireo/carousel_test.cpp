// A carousel's own turning and the pointer: a press held on it, or on a page's button that
// takes the press itself, pauses the turning, and a touch ends with its release wherever
// that goes (a page's button keeps it), or when the release cannot come any more (the
// carousel hidden or covered before it).
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <functional>

#include <vireo/carousel.h>
#include <vireo/curves.h>
#include <vireo/timers.h>

#include "test_env.h"

namespace {

// A tap target inside a page: the press goes on to the carousel, the release stays here.
class PageButton : public QWidget {
 public:
  using QWidget::QWidget;
  int taps = 0;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    ++taps;
    e->accept();
  }
};

// A tap target inside a page that takes its own press, as a push button does: neither the
// press nor the release reaches the carousel.
class OwnPressButton : public QWidget {
 public:
  using QWidget::QWidget;
  int taps = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint())) ++taps;
    e->accept();
  }
};

// A carousel of three whole pages turning every 4 s on the test's clock, each page with a
// button in its middle and one below it that takes its own press, inside a holder that
// stands for its screen (hidden when covered).
struct Stage {
  static constexpr int kInterval = 4000;
  QWidget window;
  QWidget* holder;
  vireo::Carousel* carousel;
  QList<PageButton*> buttons;

  Stage() : holder(new QWidget(&window)), carousel(new vireo::Carousel(holder)) {
    window.resize(640, 360);
    holder->setGeometry(window.rect());
    carousel->setGeometry(holder->rect());
    vireo::CarouselOptions o;
    o.viewportFraction = 1.0;
    o.autoPlay = true;
    o.autoPlayIntervalMs = kInterval;
    carousel->setOptions(o);
    carousel->setDelegate(
        [this](QWidget* parent) {
          auto* page = new QWidget(parent);
          auto* button = new PageButton(page);
          button->setGeometry(270, 160, 100, 40);
          buttons.append(button);
          (new OwnPressButton(page))->setGeometry(270, 260, 100, 40);
          return page;
        },
        [](QWidget*, int) {});
    carousel->setItemCount(3);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QWindow* handle() const { return window.windowHandle(); }
  // The child of the page in front that is a T (neither class has a meta-object of its own).
  template <class T>
  T* shown() const {
    QWidget* page = carousel->pageWidgetAtSlot(static_cast<int>(std::lround(carousel->position())));
    if (!page) return nullptr;
    for (QObject* child : page->children())
      if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
  }
  // Where the window shows the middle of the page's T.
  template <class T>
  QPoint centreOf() const {
    T* b = shown<T>();
    return b ? b->mapTo(&window, b->rect().center()) : QPoint();
  }
  PageButton* shownButton() const { return shown<PageButton>(); }
  QPoint buttonCentre() const { return centreOf<PageButton>(); }
  OwnPressButton* shownOwnButton() const { return shown<OwnPressButton>(); }
  QPoint ownButtonCentre() const { return centreOf<OwnPressButton>(); }
  QPoint body() const { return QPoint(40, 40); }
};

class CarouselTouch : public ::testing::Test {
 protected:
  void SetUp() override { vireo::AnimatedValue::setAnimationsEnabled(false); }
  void TearDown() override { vireo::AnimatedValue::setAnimationsEnabled(true); }
};

// What happens between a press and the time the turning is looked at again, and whether the
// carousel then turns by itself.
TEST_F(CarouselTouch, ATouchPausesTheTurningOnlyWhileItLasts) {
  struct Case {
    const char* name;
    std::function<void(Stage&)> touch;
    bool heldAfter;  // the touch still holds the carousel once `touch` is over
  };
  const Case cases[] = {
      {"a press held on the page", [](Stage& s) { QTest::mousePress(s.handle(), Qt::LeftButton, {}, s.body()); }, true},
      {"a tap on the page", [](Stage& s) { QTest::mouseClick(s.handle(), Qt::LeftButton, {}, s.body()); }, false},
      {"a tap on a page's button, which keeps the release",
       [](Stage& s) {
         PageButton* b = s.shownButton();
         ASSERT_TRUE(b);
         QTest::mouseClick(s.handle(), Qt::LeftButton, {}, s.buttonCentre());
         EXPECT_EQ(b->taps, 1);
       },
       false},
      {"a press held on a page's button that takes its own press",
       [](Stage& s) { QTest::mousePress(s.handle(), Qt::LeftButton, {}, s.ownButtonCentre()); }, true},
      {"a tap on a page's button that takes its own press",
       [](Stage& s) {
         OwnPressButton* b = s.shownOwnButton();
         ASSERT_TRUE(b);
         QTest::mouseClick(s.handle(), Qt::LeftButton, {}, s.ownButtonCentre());
         EXPECT_EQ(b->taps, 1);
       },
       false},
      {"a press on a page's button that takes its own press, then the carousel covered",
       [](Stage& s) {
         QTest::mousePress(s.handle(), Qt::LeftButton, {}, s.ownButtonCentre());
         ASSERT_TRUE(s.carousel->touched());
         s.holder->hide();
         s.holder->show();
       },
       false},
      {"a press, then the carousel covered and shown again with no release",
       [](Stage& s) {
         QTest::mousePress(s.handle(), Qt::LeftButton, {}, s.buttonCentre());
         ASSERT_TRUE(s.carousel->touched());
         s.holder->hide();
         s.holder->show();
       },
       false},
      {"a press, then the carousel hidden by its owner and shown again with no release",
       [](Stage& s) {
         QTest::mousePress(s.handle(), Qt::LeftButton, {}, s.body());
         ASSERT_TRUE(s.carousel->touched());
         s.carousel->setOffstage(true);
         s.carousel->setOffstage(false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vireo::FakeClock clock;
    Stage s;
    ASSERT_EQ(s.carousel->currentPage(), 0);
    c.touch(s);
    EXPECT_EQ(s.carousel->touched(), c.heldAfter);
    clock.advance(3 * Stage::kInterval + 100);
    if (c.heldAfter) {
      EXPECT_EQ(s.carousel->position(), 0.0) << "turned while held";
      // Let go: the turning starts again a period later.
      QTest::mouseRelease(s.handle(), Qt::LeftButton, {}, s.body());
      EXPECT_FALSE(s.carousel->touched());
      clock.advance(Stage::kInterval - 100);
      EXPECT_EQ(s.carousel->position(), 0.0);
      clock.advance(200);
      EXPECT_EQ(s.carousel->position(), 1.0);
    } else {
      EXPECT_EQ(s.carousel->position(), 3.0) << "three periods after the touch, three turns";
      QTest::mouseRelease(s.handle(), Qt::LeftButton, {}, s.body());  // whatever QTest still holds
    }
  }
}

}  // namespace
