// Full screen with no window manager on the display: the engine sizes the window itself.
#include "full_screen.h"

namespace {

using fullscreen::FullScreen;

TEST_F(FullScreen, WithoutAWindowManagerTheWindowComesBack) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  ASSERT_FALSE(fullscreen::windowManagerRunning());
  switchOnAndOff();
}

}  // namespace
