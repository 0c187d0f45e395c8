/*
 * Drives a real VireoWindow against the test engine and checks what the engine recorded and what
 * Windows reports about the windows. A test builds the window from a sample project, opens it, and
 * then either pumps messages until a frame is drawn or sends messages straight to the window
 * handle. The engine's log and counters are global to the process, and the quit message belongs to
 * the thread, so the fixture clears both before each test. After each test it checks that no
 * controller or window is left and that no call reached a released engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_project.h"
#include "test_engine.h"
#include "test_support.h"
#include "vireo_window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The blank and the empty argument show that arguments are passed one by one, neither joined nor
// dropped.
EngineProject SampleProject() {
  EngineProject project(L"data");
  project.entrypointArguments = {"--first", "second arg", ""};
  return project;
}

// Position of the first event that starts with `prefix`, or -1.
int EventIndex(const std::vector<std::string>& events, const std::string& prefix) {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].rfind(prefix, 0) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<std::string> Misuses() {
  std::vector<std::string> misuses;
  for (const std::string& event : TestEngine_Events()) {
    if (event.rfind("misuse", 0) == 0) {
      misuses.push_back(event);
    }
  }
  return misuses;
}

// TearDown runs after the test body has returned, so a VireoWindow local to the test is already
// destroyed when the counts are checked.
class VireoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestEngine_Reset();
    // A quit message left by an earlier test would end the first PumpUntil early.
    TakeQuitMessage();
    ASSERT_EQ(Win32Window::liveWindowCount, 0);
  }
  void TearDown() override {
    TakeQuitMessage();
    EXPECT_THAT(Misuses(), IsEmpty());
    EXPECT_EQ(TestEngine_LiveControllers(), 0);
    EXPECT_EQ(Win32Window::liveWindowCount, 0);
  }

  // Returns void because ASSERT_TRUE needs that; a failure leaves only this helper, and the test
  // body goes on.
  static void OpenMain(VireoWindow& window) {
    ASSERT_TRUE(window.Open(L"Lumora", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720}));
  }
  static bool DrawFirstFrame() {
    return PumpUntil([] { return TestEngine_FramesDrawn() >= 1; });
  }
};

TEST_F(VireoWindowTest, EngineGetsACopyOfTheProjectAndTheClientSize) {
  // Held by pointer so that it can be destroyed before Open; a window that kept only a reference
  // would then read freed memory.
  auto project = std::make_unique<EngineProject>(SampleProject());
  VireoWindow window(*project);
  project.reset();  // the window keeps its own copy

  OpenMain(window);

  const TestEngineProject received = TestEngine_LastProject();
  EXPECT_EQ(received.assetsPath, L"data\\vireo_assets");
  EXPECT_EQ(received.icuDataPath, L"data\\icudtl.dat");
  EXPECT_EQ(received.appLibraryPath, L"data\\app.so");
  // The record tells an empty entry point from a null pointer; the empty string is expected here.
  EXPECT_FALSE(received.entrypointIsNull);
  EXPECT_EQ(received.entrypoint, "");
  EXPECT_THAT(received.arguments, ElementsAre("--first", "second arg", ""));
  // The record starts at -1, so 0 shows that the options were really passed.
  EXPECT_EQ(received.optionA, 0);
  EXPECT_EQ(received.optionB, 0);

  RECT client{};
  ::GetClientRect(window.WindowHandle(), &client);
  // Keeps the two size checks from passing with 0 on both sides.
  EXPECT_GT(client.right, 0);
  EXPECT_EQ(TestEngine_LastWidth(), client.right - client.left);
  EXPECT_EQ(TestEngine_LastHeight(), client.bottom - client.top);
}

TEST_F(VireoWindowTest, PluginsAreRegisteredWithTheEngineInOrder) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  EXPECT_THAT(TestEngine_PluginNames(),
              ElementsAre("remote_auth", "remote_auth_core", "secure_storage", "video_engine_libs",
                          "video_view", "permissions", "screen_brightness", "screen_retriever",
                          "url_launcher", "volume_controller", "window_manager"));
}

TEST_F(VireoWindowTest, WindowStaysHiddenUntilTheFirstFrameThenShowsNormalWithTheView) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  HWND handle = window.WindowHandle();
  HWND view = TestEngine_ViewWindow();
  ASSERT_NE(view, nullptr);

  // The test has not pumped messages yet, so this is the state that Open itself leaves behind.
  EXPECT_FALSE(::IsWindowVisible(handle));
  EXPECT_EQ(TestEngine_FramesDrawn(), 0);
  // The view is the content before anything is drawn, and has the focus.
  EXPECT_EQ(::GetParent(view), handle);
  EXPECT_EQ(window.ChildContent(), view);
  EXPECT_EQ(::GetFocus(), view);

  ASSERT_TRUE(DrawFirstFrame());
  // Pumps again because the window may be shown after the frame is counted.
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(handle) != 0; }));
  EXPECT_FALSE(::IsIconic(handle));
  EXPECT_FALSE(::IsZoomed(handle));
  // The size is not scaled: 10 + 1280 = 1290 and 10 + 720 = 730. The parentheses keep the macro
  // from splitting its arguments at the commas.
  EXPECT_EQ(WindowRect(handle), (RECT{10, 10, 1290, 730}));
  EXPECT_EQ(WindowRect(view), ClientOnScreen(handle));

  const std::vector<std::string> events = TestEngine_Events();
  const int frame = EventIndex(events, "frame 1");
  const int shown = EventIndex(events, "window_shown VIREO_RUNNER_WIN32_WINDOW");
  ASSERT_GE(frame, 0);
  ASSERT_GE(shown, 0);
  EXPECT_LT(frame, shown);
  EXPECT_THAT(events, ::testing::Contains(HasSubstr("after_frame visible=1 iconic=0 zoomed=0")));
}

TEST_F(VireoWindowTest, ViewKeepsFillingTheClientAreaAndTakesTheFocusOnActivation) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  ASSERT_TRUE(DrawFirstFrame());
  HWND handle = window.WindowHandle();
  HWND view = TestEngine_ViewWindow();

  ::SetWindowPos(handle, nullptr, 0, 0, 1000, 600, SWP_NOMOVE | SWP_NOZORDER);
  // SetWindowPos sends WM_SIZE before it returns, so no pumping is needed.
  EXPECT_EQ(WindowRect(view), ClientOnScreen(handle));

  ::SetFocus(handle);
  // The view must have lost the focus first, or the last check would pass without WM_ACTIVATE
  // doing anything.
  ASSERT_NE(::GetFocus(), view);
  ::SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(::GetFocus(), view);
}

struct FailureCase {
  const char* name;
  TestEngineFailure failure;
  int controllersHeldAfterOpen;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// VireoWindowTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class VireoWindowFailureTest : public VireoWindowTest,
                               public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VireoWindowFailureTest, OpenFailsAndNothingIsShown) {
  // Set after SetUp, whose reset would clear it, and before Open, which creates the controller.
  TestEngine_FailCreation(GetParam().failure);
  auto window = std::make_unique<VireoWindow>(SampleProject());

  EXPECT_FALSE(window->Open(L"Lumora", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720}));
  EXPECT_THAT(TestEngine_PluginNames(), IsEmpty());
  // A half-made controller is kept until the window object goes.
  EXPECT_EQ(TestEngine_LiveControllers(), GetParam().controllersHeldAfterOpen);

  window.reset();
  EXPECT_EQ(TestEngine_LiveControllers(), 0);
  // The condition never holds, so this pumps for 100 ms and gives a late frame or show the chance
  // to appear in the log.
  PumpUntil([] { return false; }, 100);
  const std::vector<std::string> events = TestEngine_Events();
  EXPECT_EQ(EventIndex(events, "window_shown"), -1);
  EXPECT_EQ(EventIndex(events, "next_frame_callback"), -1);
  EXPECT_EQ(TestEngine_FramesDrawn(), 0);
  EXPECT_FALSE(ClassIsRegistered());
}

INSTANTIATE_TEST_SUITE_P(
    Engines, VireoWindowFailureTest,
    ::testing::Values(FailureCase{"NoController", TestEngineFailure::kNoController, 0},
                      FailureCase{"NoEngine", TestEngineFailure::kNoEngine, 1},
                      FailureCase{"NoView", TestEngineFailure::kNoView, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(VireoWindowTest, EveryMessageIsOfferedToTheEngineFirst) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  const UINT custom = WM_APP + 7;
  ::SendMessageW(window.WindowHandle(), custom, 1, 2);
  ::SendMessageW(window.WindowHandle(), WM_SIZE, SIZE_RESTORED, 0);
  // This shows only that both messages were offered; the claim tests below show that the offer
  // comes before the base handler.
  const std::vector<UINT> offered = TestEngine_OfferedMessages();
  EXPECT_NE(std::find(offered.begin(), offered.end(), custom), offered.end());
  EXPECT_NE(std::find(offered.begin(), offered.end(), UINT{WM_SIZE}), offered.end());
}

// For each message: what the base handler would visibly do, and a check that it did not.
struct ClaimCase {
  const char* name;
  UINT message;
};
void PrintTo(const ClaimCase& c, std::ostream* out) { *out << c.name; }

class VireoWindowClaimTest : public VireoWindowTest,
                             public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(VireoWindowClaimTest, MessageTheEngineHandlesNeverReachesTheBaseHandler) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  HWND handle = window.WindowHandle();
  HWND view = TestEngine_ViewWindow();
  // Differs from the 0 that send returns for a message it does not list, so a missing case is
  // noticed.
  const LRESULT engineResult = 4242;

  // Before WM_SIZE and WM_ACTIVATE it first upsets the state, moving the view to a 10 by 10 square
  // or taking its focus, so that the base handler would have something visible to put right.
  auto send = [&](UINT message) -> LRESULT {
    switch (message) {
      case WM_SIZE:
        ::MoveWindow(view, 3, 3, 10, 10, FALSE);
        return ::SendMessageW(handle, WM_SIZE, SIZE_RESTORED, 0);
      case WM_ACTIVATE:
        ::SetFocus(handle);
        return ::SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0);
      case WM_SETTEXT:
        return ::SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Changed"));
      case WM_DPICHANGED: {
        static RECT suggested{200, 100, 700, 500};
        return ::SendMessageW(handle, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested));
      }
    }
    return 0;
  };
  // True if the effect of the base handler can be seen; each case reads back what send prepared or
  // asked for.
  auto baseRan = [&](UINT message) -> bool {
    switch (message) {
      case WM_SIZE:
        return WindowRect(view) == ClientOnScreen(handle);
      case WM_ACTIVATE:
        return ::GetFocus() == view;
      case WM_SETTEXT: {
        wchar_t title[32] = {};
        ::GetWindowTextW(handle, title, 32);
        return std::wstring(title) == L"Changed";
      }
      case WM_DPICHANGED:
        return WindowRect(handle) == (RECT{200, 100, 700, 500});
    }
    return false;
  };

  // Claimed only after the window is open, so that creation runs undisturbed.
  TestEngine_ClaimMessage(GetParam().message, engineResult);
  EXPECT_EQ(send(GetParam().message), engineResult);
  EXPECT_FALSE(baseRan(GetParam().message));
}

// Counterpart of the test above with the same steps: it proves that they do have a visible effect
// when unclaimed, without which the test above could pass for nothing.
TEST_P(VireoWindowClaimTest, MessageTheEngineLeavesReachesTheBaseHandler) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  HWND handle = window.WindowHandle();
  HWND view = TestEngine_ViewWindow();
  TestEngine_ClaimMessage(WM_APP + 99, 1);  // claims something else

  switch (GetParam().message) {
    case WM_SIZE:
      ::MoveWindow(view, 3, 3, 10, 10, FALSE);
      ::SendMessageW(handle, WM_SIZE, SIZE_RESTORED, 0);
      EXPECT_EQ(WindowRect(view), ClientOnScreen(handle));
      break;
    case WM_ACTIVATE:
      ::SetFocus(handle);
      ::SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0);
      EXPECT_EQ(::GetFocus(), view);
      break;
    case WM_SETTEXT: {
      ::SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Changed"));
      wchar_t title[32] = {};
      ::GetWindowTextW(handle, title, 32);
      EXPECT_EQ(std::wstring(title), L"Changed");
      break;
    }
    case WM_DPICHANGED: {
      RECT suggested{200, 100, 700, 500};
      ::SendMessageW(handle, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested));
      EXPECT_EQ(WindowRect(handle), suggested);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, VireoWindowClaimTest,
    ::testing::Values(ClaimCase{"Size", WM_SIZE}, ClaimCase{"Activate", WM_ACTIVATE},
                      ClaimCase{"SetText", WM_SETTEXT}, ClaimCase{"DpiChanged", WM_DPICHANGED}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

TEST_F(VireoWindowTest, FontChangeMakesTheEngineReloadFonts) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  EXPECT_EQ(TestEngine_FontReloads(), 0);
  ::SendMessageW(window.WindowHandle(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(TestEngine_FontReloads(), 1);
  ::SendMessageW(window.WindowHandle(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(TestEngine_FontReloads(), 2);
}

TEST_F(VireoWindowTest, FontChangeTheEngineHandlesItselfIsNotReloadedAgain) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  // The engine can handle a message with result 0, so the window must go by whether it was handled
  // and not by the value.
  TestEngine_ClaimMessage(WM_FONTCHANGE, 0);
  ::SendMessageW(window.WindowHandle(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(TestEngine_FontReloads(), 0);
}

TEST_F(VireoWindowTest, ClosingReleasesTheEngineBeforeTheQuitMessage) {
  VireoWindow window(SampleProject());
  OpenMain(window);
  window.SetExitOnClose(true);
  ASSERT_TRUE(DrawFirstFrame());
  HWND handle = window.WindowHandle();

  ::SendMessageW(handle, WM_CLOSE, 0, 0);

  // SendMessageW returns after WM_CLOSE is processed, so the window is already destroyed here.
  EXPECT_FALSE(::IsWindow(handle));
  // window is still in scope, so only the closing can have released the controller.
  EXPECT_EQ(TestEngine_LiveControllers(), 0) << "released with the window, not the object";
  const std::vector<std::string> events = TestEngine_Events();
  EXPECT_THAT(events, ::testing::Contains("destroy quit_pending=0"));
  EXPECT_THAT(events, Not(::testing::Contains("destroy quit_pending=1")));
  const std::optional<WPARAM> quit = TakeQuitMessage();
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(*quit, 0u);
  // Nothing reaches the engine after it is gone (checked by the fixture: no misuse).
  ::SendMessageW(handle, WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(TestEngine_FontReloads(), 0);
}

TEST_F(VireoWindowTest, DroppingTheWindowObjectReleasesTheEngineAndTheWindow) {
  auto window = std::make_unique<VireoWindow>(SampleProject());
  OpenMain(*window);
  HWND handle = window->WindowHandle();
  HWND view = TestEngine_ViewWindow();

  window.reset();

  EXPECT_EQ(TestEngine_LiveControllers(), 0);
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_FALSE(::IsWindow(view));
  EXPECT_FALSE(ClassIsRegistered());
  EXPECT_FALSE(TakeQuitMessage().has_value()) << "exit-on-close was never set";
}

}  // namespace
