/*
 * Drives a native window wrapper through real Win32 calls and directly sent messages, then
 * compares handles, rectangles, focus and recorded calls with what is expected. The window class
 * and the count of live window objects are process-wide, so the shared fixture requires a zero
 * count before and after a test, and a window left over by one test would fail the next. A probe
 * subclass counts the creation and destruction hooks and can make opening fail at two different
 * stages. Parameterized suites repeat one body over DPI values, resize kinds, activation states
 * and theme settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "resource.h"
#include "test_engine.h"
#include "test_support.h"
#include "win32_window.h"

namespace {

// Exposes the hooks and counts what the base window calls on them.
class ProbeWindow : public Win32Window {
 public:
  ~ProbeWindow() override = default;

  int created = 0;
  int destroyed = 0;
  // Returned by WhenCreated; false makes Open fail after the native window already exists.
  bool createResult = true;
  // Makes WM_CREATE answer -1, on which Windows destroys the half-made window and CreateWindowExW
  // returns null. This fails earlier than createResult does, before WhenCreated is reached.
  bool refuseCreateMessage = false;

 protected:
  bool WhenCreated() override {
    ++created;
    return createResult;
  }
  void WhenDestroyed() override { ++destroyed; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_CREATE && refuseCreateMessage) {
      return -1;
    }
    // Everything else goes to the base class, so the probe still shows the real window's
    // behaviour.
    return Win32Window::HandleMessage(window, message, wparam, lparam);
  }
};

// A plain child window that stands in for the engine's view.
HWND MakeChild() {
  // The class stays registered for the life of the process and a second registration under the
  // same name would fail, so success is remembered across tests. After a failure the flag stays
  // false and the next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW childClass{};
    childClass.lpfnWndProc = &::DefWindowProcW;
    childClass.hInstance = ::GetModuleHandleW(nullptr);
    childClass.lpszClassName = L"LUMORA_TEST_CHILD";
    registered = ::RegisterClassW(&childClass) != 0;
  }
  // WS_CHILD needs a parent at creation, so the message-only window serves until AttachContent
  // gives the child its real one. The 50 by 40 size differs from the client area, which lets a
  // test see that the child was resized.
  return ::CreateWindowExW(0, L"LUMORA_TEST_CHILD", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40,
                           HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

class Win32WindowTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, so a test never starts with a live window object or
  // a registered class. Taking the quit message last drops one an earlier test may have left in
  // this thread's queue.
  void SetUp() override {
    TestEngine_Reset();
    ASSERT_EQ(Win32Window::liveWindowCount, 0);
    ASSERT_FALSE(ClassIsRegistered());
    TakeQuitMessage();
  }
  // Windows that are locals of the test body are already destroyed when this runs, so a count
  // above zero means an object leaked.
  void TearDown() override {
    TakeQuitMessage();
    EXPECT_EQ(Win32Window::liveWindowCount, 0);
  }

  // Opens with the placement the program uses.
  static void OpenMain(Win32Window& window) {
    // An ASSERT inside a helper returns from the helper alone: the test is marked failed, but its
    // body carries on after the call.
    ASSERT_TRUE(window.Open(L"Lumora", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720}));
    ASSERT_NE(window.WindowHandle(), nullptr);
  }
};

// Follows the class through two overlapping objects: constructing registers nothing, the first
// Open registers, and the count going from 2 to 1 to 0 releases it only at 0.
TEST_F(Win32WindowTest, ClassIsRegisteredOnceAndGoesWithTheLastWindowObject) {
  auto first = std::make_unique<Win32Window>();
  auto second = std::make_unique<Win32Window>();
  EXPECT_EQ(Win32Window::liveWindowCount, 2);
  EXPECT_FALSE(ClassIsRegistered()) << "constructing a window object registers nothing";

  OpenMain(*first);
  ASSERT_TRUE(ClassIsRegistered());
  EXPECT_TRUE(WindowClassRegistrar::Instance().windowClassRegistered);
  WNDCLASSEXW info{};
  // GetClassInfoExW needs the structure size filled in beforehand.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(::GetClassInfoExW(::GetModuleHandleW(nullptr), Win32Window::kWindowClassName, &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(info.lpfnWndProc, &Win32Window::RouteMessage);
  // LoadIconW hands out a shared handle, so loading the same resource twice gives equal values.
  EXPECT_EQ(info.hIcon, ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON)));
  EXPECT_NE(info.hIcon, nullptr);
  EXPECT_EQ(info.hCursor, ::LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(info.hbrBackground, nullptr);

  OpenMain(*second);
  // Saved now because the object can't be asked for its handle once it is reset.
  HWND secondWindow = second->WindowHandle();

  // Closing the first window (the user's close) keeps the class: an object is left.
  HWND firstWindow = first->WindowHandle();
  ::DestroyWindow(firstWindow);
  EXPECT_EQ(first->WindowHandle(), nullptr);
  EXPECT_TRUE(ClassIsRegistered());
  first.reset();
  EXPECT_EQ(Win32Window::liveWindowCount, 1);
  EXPECT_TRUE(ClassIsRegistered());
  EXPECT_TRUE(WindowClassRegistrar::Instance().windowClassRegistered);
  EXPECT_TRUE(::IsWindow(secondWindow));

  second.reset();
  EXPECT_EQ(Win32Window::liveWindowCount, 0);
  EXPECT_FALSE(::IsWindow(secondWindow));
  EXPECT_FALSE(ClassIsRegistered());
  EXPECT_FALSE(WindowClassRegistrar::Instance().windowClassRegistered);

  // A later window registers it again.
  auto third = std::make_unique<Win32Window>();
  OpenMain(*third);
  EXPECT_TRUE(ClassIsRegistered());
  third.reset();
  EXPECT_FALSE(ClassIsRegistered());
}

TEST_F(Win32WindowTest, WindowIsTitledHiddenOverlappedAndBoundToItsObject) {
  Win32Window window;
  OpenMain(window);
  HWND handle = window.WindowHandle();

  wchar_t title[64] = {};
  ::GetWindowTextW(handle, title, 64);
  EXPECT_EQ(std::wstring(title), L"Lumora");
  wchar_t className[64] = {};
  ::GetClassNameW(handle, className, 64);
  EXPECT_EQ(std::wstring(className), L"VIREO_RUNNER_WIN32_WINDOW");

  EXPECT_FALSE(::IsWindowVisible(handle));
  const LONG style = ::GetWindowLongW(handle, GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(style & (WS_VISIBLE | WS_CHILD | WS_POPUP), 0);
  // GA_PARENT yields the desktop for a top-level window, where GetParent would give null or an
  // owner.
  EXPECT_EQ(::GetAncestor(handle, GA_PARENT), ::GetDesktopWindow());
  EXPECT_EQ(::GetMenu(handle), nullptr);
  // The object's address is stored in the native window, which ties the handle back to its C++
  // object.
  EXPECT_EQ(::GetWindowLongPtrW(handle, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));
}

// A monitor DPI and the outer frame expected there, in physical pixels. Position and size are each
// multiplied by dpi / 96: at 120 DPI, 10 becomes 12.5 and is cut to 12, while 1280 becomes 1600,
// so the right edge is 12 + 1600 = 1612.
struct DpiCase {
  UINT dpi;
  RECT frame;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages in place of a
// raw byte dump.
void PrintTo(const DpiCase& c, std::ostream* out) { *out << c.dpi << " DPI"; }

class Win32WindowDpiTest : public Win32WindowTest,
                           public ::testing::WithParamInterface<DpiCase> {};

TEST_P(Win32WindowDpiTest, FrameIsScaledToTheMonitorDpi) {
  // Set before Open, because the frame is scaled while the window is being created.
  TestEngine_SetDpi(GetParam().dpi);
  Win32Window window;
  OpenMain(window);
  EXPECT_EQ(WindowRect(window.WindowHandle()), GetParam().frame);
  // The monitor is looked up from the unscaled point (10, 10), not from the scaled origin.
  EXPECT_EQ(TestEngine_LastDpiMonitor(), ::MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST));
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, Win32WindowDpiTest,
    ::testing::Values(DpiCase{96, RECT{10, 10, 10 + 1280, 10 + 720}},
                      DpiCase{120, RECT{12, 12, 12 + 1600, 12 + 900}},
                      DpiCase{144, RECT{15, 15, 15 + 1920, 15 + 1080}},
                      // 17.5 is truncated, not rounded.
                      DpiCase{168, RECT{17, 17, 17 + 2240, 17 + 1260}}),
    [](const ::testing::TestParamInfo<DpiCase>& info) {
      // Test name suffixes must be unique and made of letters, digits and underscores, hence
      // "Dpi120" rather than the text PrintTo gives.
      return "Dpi" + std::to_string(info.param.dpi);
    });

// A second window is made active and put on top first, so that any raising or activating by the
// DPI change would show.
TEST_F(Win32WindowTest, DpiChangeMovesToTheSuggestedRectangleWithoutRaisingOrActivating) {
  Win32Window window;
  OpenMain(window);
  Win32Window other;
  ASSERT_TRUE(other.Open(L"Other", Win32Window::Point{40, 40}, Win32Window::Size{300, 200}));
  window.Reveal();
  other.Reveal();
  ::SetActiveWindow(other.WindowHandle());
  ::SetWindowPos(other.WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_EQ(::GetActiveWindow(), other.WindowHandle());

  // Differs from the opened frame in both origin and size. SendMessageW returns after the message
  // is handled, so a pointer to this local stays valid throughout.
  RECT suggested{100, 60, 100 + 1600, 60 + 900};
  EXPECT_EQ(::SendMessageW(window.WindowHandle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                           reinterpret_cast<LPARAM>(&suggested)),
            0);
  EXPECT_EQ(WindowRect(window.WindowHandle()), suggested);

  EXPECT_EQ(::GetActiveWindow(), other.WindowHandle());
  // The other window is still above ours.
  bool otherAbove = false;
  // Walks the top-level windows from the top of the z-order downwards; whichever of the two is met
  // first is the higher one. Meeting ours first leaves otherAbove false.
  for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (w == other.WindowHandle()) {
      otherAbove = true;
      break;
    }
    if (w == window.WindowHandle()) {
      break;
    }
  }
  EXPECT_TRUE(otherAbove);
}

TEST_F(Win32WindowTest, AttachedContentBecomesAFocusedChildFillingTheClientArea) {
  Win32Window window;
  OpenMain(window);
  HWND child = MakeChild();
  ASSERT_NE(child, nullptr);

  window.AttachContent(child);

  EXPECT_EQ(window.ChildContent(), child);
  EXPECT_EQ(::GetParent(child), window.WindowHandle());
  // Both rectangles are in screen coordinates, so a child with the right size but a wrong offset
  // fails too.
  EXPECT_EQ(WindowRect(child), ClientOnScreen(window.WindowHandle()));
  EXPECT_EQ(::GetFocus(), child);
}

class Win32WindowSizeTest : public Win32WindowTest, public ::testing::WithParamInterface<WPARAM> {};

TEST_P(Win32WindowSizeTest, ResizeKeepsTheContentFillingTheClientArea) {
  Win32Window window;
  OpenMain(window);
  HWND child = MakeChild();
  window.AttachContent(child);

  ::SetWindowPos(window.WindowHandle(), nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(WindowRect(child), ClientOnScreen(window.WindowHandle()));

  // Whatever the kind of resize the message reports, the child is put back.
  ::MoveWindow(child, 5, 5, 20, 20, FALSE);
  // The message claims a client area of 1 by 1, which is untrue. The child must still match the
  // real client area, so a handler that took its size from lparam would fail here.
  EXPECT_EQ(::SendMessageW(window.WindowHandle(), WM_SIZE, GetParam(), MAKELPARAM(1, 1)), 0);
  EXPECT_EQ(WindowRect(child), ClientOnScreen(window.WindowHandle()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Win32WindowSizeTest,
                         ::testing::Values(WPARAM{SIZE_RESTORED}, WPARAM{SIZE_MAXIMIZED},
                                           WPARAM{SIZE_MINIMIZED}));

class Win32WindowActivateTest : public Win32WindowTest,
                                public ::testing::WithParamInterface<WPARAM> {};

TEST_P(Win32WindowActivateTest, ActivationGivesTheContentTheFocus) {
  Win32Window window;
  OpenMain(window);
  window.Reveal();
  HWND child = MakeChild();
  window.AttachContent(child);
  ::SetFocus(window.WindowHandle());
  // Focus has to be away from the child first, or the final check would pass without the message
  // doing anything.
  ASSERT_NE(::GetFocus(), child);

  EXPECT_EQ(::SendMessageW(window.WindowHandle(), WM_ACTIVATE, GetParam(), 0), 0);
  EXPECT_EQ(::GetFocus(), child);
}

// WA_INACTIVE is expected to focus the content as well: the handler does not distinguish between
// the states.
INSTANTIATE_TEST_SUITE_P(States, Win32WindowActivateTest,
                         ::testing::Values(WPARAM{WA_ACTIVE}, WPARAM{WA_CLICKACTIVE},
                                           WPARAM{WA_INACTIVE}));

TEST_F(Win32WindowTest, MessagesWithoutContentAreHarmless) {
  Win32Window window;
  OpenMain(window);
  EXPECT_EQ(::SendMessageW(window.WindowHandle(), WM_SIZE, SIZE_RESTORED, 0), 0);
  EXPECT_EQ(::SendMessageW(window.WindowHandle(), WM_ACTIVATE, WA_ACTIVE, 0), 0);
}

// Reveal returns whether the window was visible before the call, so the first call gives false and
// the second true. Revealing a maximized window also restores it to its opened frame, 10 + 1280 =
// 1290 by 10 + 720 = 730.
TEST_F(Win32WindowTest, RevealShowsTheWindowNormalAndReportsEarlierVisibility) {
  Win32Window window;
  OpenMain(window);
  EXPECT_FALSE(window.Reveal());
  EXPECT_TRUE(::IsWindowVisible(window.WindowHandle()));
  EXPECT_FALSE(::IsIconic(window.WindowHandle()));
  EXPECT_FALSE(::IsZoomed(window.WindowHandle()));
  EXPECT_TRUE(window.Reveal());

  ::ShowWindow(window.WindowHandle(), SW_MAXIMIZE);
  ASSERT_TRUE(::IsZoomed(window.WindowHandle()));
  window.Reveal();
  EXPECT_FALSE(::IsZoomed(window.WindowHandle()));
  EXPECT_EQ(WindowRect(window.WindowHandle()), (RECT{10, 10, 1290, 730}));
}

TEST_F(Win32WindowTest, DestroyedWindowPostsQuitOnlyWhenAskedTo) {
  for (bool exitOnClose : {false, true}) {
    SCOPED_TRACE(exitOnClose);
    ProbeWindow window;
    OpenMain(window);
    window.SetExitOnClose(exitOnClose);
    // Taken as a baseline, so hook calls made while opening don't affect the check that closing
    // adds exactly one.
    const int destroyedBefore = window.destroyed;
    ::DestroyWindow(window.WindowHandle());
    EXPECT_EQ(window.WindowHandle(), nullptr);
    EXPECT_EQ(window.destroyed, destroyedBefore + 1);
    const std::optional<WPARAM> quit = TakeQuitMessage();
    EXPECT_EQ(quit.has_value(), exitOnClose);
    if (quit) {
      EXPECT_EQ(*quit, 0u);
    }
  }
}

TEST_F(Win32WindowTest, OpenAgainReplacesTheWindow) {
  ProbeWindow window;
  OpenMain(window);
  HWND first = window.WindowHandle();
  const int destroyedBefore = window.destroyed;

  OpenMain(window);

  EXPECT_FALSE(::IsWindow(first));
  EXPECT_NE(window.WindowHandle(), first);
  EXPECT_TRUE(::IsWindow(window.WindowHandle()));
  // Compared loosely, since the test requires that replacing the window runs the hook but not how
  // many times.
  EXPECT_GT(window.destroyed, destroyedBefore);
  EXPECT_EQ(window.created, 2);
}

TEST_F(Win32WindowTest, OpenFailsWhenCreationFails) {
  ThemeSetting theme;
  // With 0 a successful creation sets the title bar, as the "Dark" theme case shows, so an empty
  // record below really means that no window was themed.
  theme.SetDword(0);
  TitleBarRecorder titleBar;
  {
    ProbeWindow window;
    window.createResult = false;
    EXPECT_FALSE(window.Open(L"Lumora", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720}));
    EXPECT_EQ(window.created, 1);
  }
  {
    ProbeWindow window;
    window.refuseCreateMessage = true;
    // Drops whatever the first block recorded, so that the check below sees this attempt alone.
    titleBar.clear();
    EXPECT_FALSE(window.Open(L"Lumora", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720}));
    EXPECT_EQ(window.created, 0) << "no creation step without a window";
    EXPECT_TRUE(titleBar.calls().empty()) << "no theme without a window";
    EXPECT_EQ(window.WindowHandle(), nullptr);
  }
  // Both objects are gone by now, so failed opens must not keep the class registered either.
  EXPECT_FALSE(ClassIsRegistered());
}

// One state of the theme setting and the title bar call expected from it. The value is written as
// a DWORD or as decimal text depending on kind, and is ignored for kAbsent; dark is compared only
// when expectCall is true.
struct ThemeCase {
  const char* name;
  enum { kDword, kText, kAbsent } kind;
  DWORD value;
  bool expectCall;
  BOOL dark;
};
void PrintTo(const ThemeCase& c, std::ostream* out) { *out << c.name; }

class TitleBarThemeTest : public Win32WindowTest, public ::testing::WithParamInterface<ThemeCase> {
 protected:
  static void Apply(ThemeSetting& setting, const ThemeCase& theme) {
    switch (theme.kind) {
      case ThemeCase::kDword:
        setting.SetDword(theme.value);
        break;
      case ThemeCase::kText:
        setting.SetText(std::to_wstring(theme.value));
        break;
      case ThemeCase::kAbsent:
        setting.Remove();
        break;
    }
  }
};

// The setting and the recorder are both in place before Open, because the title bar is themed
// during creation.
TEST_P(TitleBarThemeTest, OpenFollowsTheAppsThemeSetting) {
  ThemeSetting setting;
  Apply(setting, GetParam());
  TitleBarRecorder titleBar;

  Win32Window window;
  OpenMain(window);

  if (!GetParam().expectCall) {
    EXPECT_TRUE(titleBar.calls().empty());
    return;
  }
  ASSERT_EQ(titleBar.calls().size(), 1u);
  const TitleBarRecorder::Call& call = titleBar.calls()[0];
  EXPECT_EQ(call.window, window.WindowHandle());
  EXPECT_EQ(call.attribute, 20u);
  EXPECT_EQ(call.size, sizeof(BOOL));
  EXPECT_EQ(call.value, GetParam().dark);
}

TEST_P(TitleBarThemeTest, ColorizationChangeReadsTheSettingAgain) {
  ThemeSetting setting;
  // For "Dark" this starts at 1 and Apply then writes 0; for the light cases it starts at 0. A
  // window that remembered its first reading would therefore report the wrong value.
  setting.SetDword(GetParam().dark ? 1 : 0);  // the opposite of what follows
  TitleBarRecorder titleBar;
  Win32Window window;
  OpenMain(window);
  // Open has already themed the title bar once; without clearing, that call would be counted with
  // the one under test.
  titleBar.clear();

  Apply(setting, GetParam());
  EXPECT_EQ(::SendMessageW(window.WindowHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);

  if (!GetParam().expectCall) {
    EXPECT_TRUE(titleBar.calls().empty());
    return;
  }
  ASSERT_EQ(titleBar.calls().size(), 1u);
  EXPECT_EQ(titleBar.calls()[0].window, window.WindowHandle());
  EXPECT_EQ(titleBar.calls()[0].value, GetParam().dark);
}

// Only a DWORD of 0 means dark: 1 and 2 both give FALSE. A missing value, or the text "0", leads
// to no call at all, leaving the title bar as it was.
INSTANTIATE_TEST_SUITE_P(
    Settings, TitleBarThemeTest,
    ::testing::Values(ThemeCase{"Dark", ThemeCase::kDword, 0, true, TRUE},
                      ThemeCase{"Light", ThemeCase::kDword, 1, true, FALSE},
                      ThemeCase{"OtherValueIsLight", ThemeCase::kDword, 2, true, FALSE},
                      ThemeCase{"Absent", ThemeCase::kAbsent, 0, false, FALSE},
                      ThemeCase{"NotADword", ThemeCase::kText, 0, false, FALSE}),
    [](const ::testing::TestParamInfo<ThemeCase>& info) { return std::string(info.param.name); });

}  // namespace
