// Toasts on the engine's clock: their colours, where they sit and how long they stay.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <cstdlib>

#include <vireo/timers.h>
#include <vireo/toast.h>

#include "test_env.h"

namespace {

using vireo::Toast;

// Each toast test makes its FakeClock before the window and moves time by hand with advance(), so
// an expiry is checked to the millisecond without a real wait. Toasts are held in QPointer, which
// turns null once the toast is deleted, so a check can accept one that is hidden or already gone.
// Results that may need the event loop go through waitUntil.
struct Window {
  Window() {
    window.resize(800, 450);
    window.show();
  }
  QWidget window;
};

TEST(Toast, ShowsWhitePlainTextOnTheGivenColourAtTheBottomForItsTime) {
  for (const QColor& colour : {Toast::green(), Toast::red()}) {
    vireo::FakeClock clock;
    Window w;
    // The toast is requested through a child of the window. Qt deletes children with their parent,
    // so it survives the later delete of screen only because its parent is the window.
    auto* screen = new QWidget(&w.window);
    QPointer<Toast> t = Toast::show(screen, QStringLiteral("Saved <b>now</b> & then"), colour);
    ASSERT_TRUE(t);
    EXPECT_EQ(Toast::current(&w.window), t.data());
    EXPECT_EQ(t->parentWidget(), &w.window) << "a toast outlives the screen that shows it";
    EXPECT_EQ(t->background(), colour);
    EXPECT_EQ(t->textColor(), QColor(Qt::white));
    auto* label = t->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(t->text(), QStringLiteral("Saved <b>now</b> & then"));
    const QRect g = t->geometry();
    EXPECT_GT(g.top(), 450 / 2);
    EXPECT_LE(g.bottom(), 450);
    EXPECT_NEAR(g.center().x(), 400, 2);
    EXPECT_FALSE(t->isHidden());
    // The middle of the toast is its colour.
    const QImage img = t->grab().toImage();
    // QColor::rgb() drops alpha, so only red, green and blue are compared.
    EXPECT_EQ(img.pixelColor(10, img.height() / 2).rgb(), colour.rgb());

    delete screen;
    // No duration was passed to show(), so this also pins kShortMs as the default.
    clock.advance(Toast::kShortMs - 1);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isHidden());
    clock.advance(1);
    EXPECT_TRUE(!t || t->isHidden());
    EXPECT_EQ(Toast::current(&w.window), nullptr);
    EXPECT_TRUE(testenv::waitUntil([&] { return !t; }));
  }
}

TEST(Toast, ANewToastReplacesTheOldAndKeepsItsOwnTime) {
  vireo::FakeClock clock;
  Window w;
  QPointer<Toast> first = Toast::show(&w.window, QStringLiteral("first"), Toast::green(), Toast::kShortMs);
  clock.advance(1500);
  QPointer<Toast> second = Toast::show(&w.window, QStringLiteral("second"), Toast::red(), Toast::kLongMs);
  EXPECT_TRUE(!first || first->isHidden());
  EXPECT_EQ(Toast::current(&w.window), second.data());
  clock.advance(600);  // past the first toast's end
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->isHidden());
  // With the 600 ms already advanced, this brings the second toast to exactly kLongMs.
  clock.advance(Toast::kLongMs - 600);
  EXPECT_TRUE(!second || second->isHidden());
}

TEST(Toast, FollowsTheWindowsSizeAndStaysOverWhatOpensLater) {
  vireo::FakeClock clock;
  Window w;
  QPointer<Toast> t = Toast::show(&w.window, QStringLiteral("on top"), Toast::green());
  w.window.resize(1000, 700);
  ASSERT_TRUE(testenv::waitUntil([&] { return std::abs(t->geometry().center().x() - 500) <= 2; }));
  EXPECT_GT(t->geometry().top(), 350);
  auto* page = new QWidget(&w.window);
  page->setGeometry(w.window.rect());
  page->show();
  page->raise();
  // Qt keeps the topmost sibling last in children(). raise() put the page there, so the toast has
  // to move back above it.
  EXPECT_TRUE(testenv::waitUntil([&] { return w.window.children().last() == t.data(); }));
}

TEST(Toast, WithoutAWindowThereIsNothingToShow) {
  EXPECT_EQ(Toast::show(nullptr, QStringLiteral("x"), Toast::red()), nullptr);
}

}  // namespace
