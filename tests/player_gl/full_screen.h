#pragma once
// Full screen through the player's button on a real X display: afterwards the window is
// mapped again, as large and where it was. Run without a window manager (player_gl) and
// with one (window_manager).
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include "../player/player_env.h"
#include "Components/action_button.h"

namespace fullscreen {

// The X server's view of a window: what a user would see, not what Qt believes.
struct XWindow {
  bool viewable = false;
  QRect rect;
};

inline XWindow xWindow(WId id) {
  QProcess p;
  p.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
  p.waitForFinished(5000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  auto number = [&](const char* label) {
    const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
    return re.match(out).captured(1).toInt();
  };
  XWindow w;
  w.viewable = out.contains(QStringLiteral("Map State: IsViewable"));
  w.rect = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
  return w;
}

inline QString xprop(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xprop"), args);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A manager is running while its check window exists (the root's property can outlive it).
inline bool windowManagerRunning() {
  const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-f]+)"));
  const QString child = id.match(xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})).captured(1);
  return !child.isEmpty() &&
         id.match(xprop({QStringLiteral("-id"), child, QStringLiteral("_NET_SUPPORTING_WM_CHECK")})).captured(1) == child;
}

class FullScreen : public ptest::PlayerTest {
 protected:
  // Full screen on and off with the player's button; the window must come back.
  void switchOnAndOff() {
    vireo::Plugins::registerBuiltin(QStringLiteral("window_manager"));
    window = std::make_unique<ptest::Window>(QSize(800, 450));
    QWidget* top = window->view.window();
    const WId id = top->winId();
    ASSERT_TRUE(testenv::waitUntil([&] { return xWindow(id).viewable; }, 30000));
    top->move(120, 90);
    ASSERT_TRUE(testenv::waitUntil([&] { return xWindow(id).rect.size() == QSize(800, 450); }, 15000));
    testenv::waitUntil([&] { return xWindow(id).rect.topLeft() == top->geometry().topLeft(); }, 3000);
    const QRect before = xWindow(id).rect;
    top->activateWindow();
    ASSERT_TRUE(testenv::waitUntil([&] { return top->isActiveWindow(); }, 15000));

    auto* s = play(url("/media/short.mp4"));
    ASSERT_TRUE(s);
    // The controls come once the engine has the open.
    ASSERT_TRUE(testenv::waitUntil([&] { return s->findChild<ActionButton*>(QStringLiteral("fullScreenButton")); }, 15000));
    auto* button = s->findChild<ActionButton*>(QStringLiteral("fullScreenButton"));
    const QSize screen = top->screen()->geometry().size();

    button->press();
    ASSERT_TRUE(testenv::waitUntil([&] { s->flushBuild(); return s->_isFullScreen; }, 15000));
    ASSERT_TRUE(testenv::waitUntil([&] { XWindow x = xWindow(top->winId()); return x.viewable && x.rect.size() == screen; }, 30000))
        << "full screen is not shown: " << xWindow(top->winId()).rect.width() << "x" << xWindow(top->winId()).rect.height();
    // The keys still go to the window: its flag changes kept the keyboard.
    EXPECT_TRUE(testenv::waitUntil([&] { return top->isActiveWindow(); }, 15000)) << "in full screen";

    button->press();
    ASSERT_TRUE(testenv::waitUntil([&] { s->flushBuild(); return !s->_isFullScreen; }, 15000));
    const bool back = testenv::waitUntil([&] { XWindow x = xWindow(top->winId()); return x.viewable && x.rect == before; }, 30000);
    const XWindow after = xWindow(top->winId());
    EXPECT_TRUE(back) << "mapped " << after.viewable << " at " << after.rect.x() << "," << after.rect.y() << " "
                      << after.rect.width() << "x" << after.rect.height() << "; before " << before.x() << ","
                      << before.y() << " " << before.width() << "x" << before.height();
    EXPECT_TRUE(top->isVisible());
    EXPECT_FALSE(top->isFullScreen());
    EXPECT_TRUE(testenv::waitUntil([&] { return top->isActiveWindow(); }, 15000)) << "after full screen";
    // Still playing in the window it left.
    EXPECT_EQ(window->topName(), "VideoPlayer2");
  }
};

}  // namespace fullscreen
