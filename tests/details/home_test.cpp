// The classic home in its least form: the service's logo on the page colour; Back leaves
// for the launcher.
#include <vireo/network_image.h>

#include "details_env.h"
#include "ui/home/home.h"

namespace {

using namespace details;

TEST_F(DetailsTest, ClassicHomeShowsTheServiceLogoAndBackOpensTheLauncher) {
  vireo::Preferences::instance().setString("api_logo", "http://127.0.0.1:9/logo.png");
  auto* s = push<HomeState>(vireo::make<Home>(QColor(0x33, 0x66, 0x99)));
  ASSERT_TRUE(s->logo());
  EXPECT_EQ(s->logo()->source(), "http://127.0.0.1:9/logo.png");
  EXPECT_EQ(s->palette().color(QPalette::Window), QColor(0x33, 0x66, 0x99));
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "AndroidTVLauncher2"; }));
  EXPECT_EQ(window->nav->depth(), 2);  // the blank home below, the launcher in the home's place
}

}  // namespace
