// Full screen under a window manager (started by run_with_window_manager.sh).
#include "../player_gl/full_screen.h"

namespace {

using fullscreen::FullScreen;

TEST_F(FullScreen, WithAWindowManagerTheWindowComesBack) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  ASSERT_TRUE(fullscreen::windowManagerRunning());
  switchOnAndOff();
}

}  // namespace
