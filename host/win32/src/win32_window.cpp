/*
 * Creates a native top-level window and forwards its messages to a C++ object whose hooks a
 * subclass can override. Open registers the class if needed and passes `this` to CreateWindowExW;
 * RouteMessage ties that pointer to the handle in WM_NCCREATE and sends later messages to
 * HandleMessage. WhenCreated runs once creation has succeeded. WhenDestroyed runs from both
 * TearDown and WM_DESTROY, so an override has to tolerate repeated calls. The count of live
 * objects decides when the shared class is unregistered.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include <vireo/embedder.h>

#include "resource.h"

// Missing from the mingw-w64 headers this is built with; the value is stable
// since Windows 10 20H1.
#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif

namespace {

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);

// Lets Windows scale the title bar and borders with the monitor's DPI. The call
// only exists on Windows 10 1607 and later, so it is looked up rather than linked.
void EnableFrameDpiScaling(HWND window) {
  HMODULE user32 = ::LoadLibraryA("User32.dll");
  if (user32 == nullptr) {
    return;
  }
  auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
  // Where the lookup finds nothing, the frame simply stays unscaled.
  if (enable != nullptr) {
    enable(window);
  }
  ::FreeLibrary(user32);
}

int32_t Scale(int32_t value, double scale) {
  // The cast drops the fraction: 10 at 125% is 12.5 and becomes 12.
  return static_cast<int32_t>(value * scale);
}

}  // namespace

const wchar_t Win32Window::kWindowClassName[] = L"VIREO_RUNNER_WIN32_WINDOW";
int32_t Win32Window::liveWindowCount = 0;
SetWindowAttributeFunction setWindowAttributeForTheme = &::DwmSetWindowAttribute;

WindowClassRegistrar& WindowClassRegistrar::Instance() {
  static WindowClassRegistrar* instance = new WindowClassRegistrar();
  return *instance;
}

const wchar_t* WindowClassRegistrar::ClassName() {
  if (!windowClassRegistered) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Win32Window::RouteMessage;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // Without a brush Windows does not erase the client area; painting it is left to the child.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = Win32Window::kWindowClassName;
    // A failure shows up as CreateWindowExW failing, so it is not retried here.
    ::RegisterClassW(&windowClass);
    windowClassRegistered = true;
  }
  return Win32Window::kWindowClassName;
}

void WindowClassRegistrar::Unregister() {
  ::UnregisterClassW(Win32Window::kWindowClassName, nullptr);
  // Clearing the flag makes the next ClassName call register the class again.
  windowClassRegistered = false;
}

Win32Window::Win32Window() { ++liveWindowCount; }

Win32Window::~Win32Window() {
  // Counted down first, so that TearDown sees zero for the last object and unregisters the class.
  // Virtual calls made from here reach Win32Window's own versions, so a subclass must release its
  // resources in its own destructor.
  --liveWindowCount;
  TearDown();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size) {
  TearDown();

  const wchar_t* className = WindowClassRegistrar::Instance().ClassName();

  const POINT target{origin.x, origin.y};
  HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
  const UINT dpi = VireoDesktopGetDpiForMonitor(monitor);
  // 96 DPI is 100%: a monitor at 144 gives 1.5, so 1280x720 becomes 1920x1080 and an origin of 10
  // becomes 15.
  const double scale = dpi / 96.0;

  HWND window = ::CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW,
                                  Scale(origin.x, scale), Scale(origin.y, scale),
                                  Scale(size.width, scale), Scale(size.height, scale),
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
  if (window == nullptr) {
    // Creation can fail after WM_NCCREATE bound the handle; do not keep it.
    windowHandle = nullptr;
    return false;
  }

  ApplyTitleBarTheme(window);

  // A false result fails Open but leaves the native window in place until TearDown or the
  // destructor.
  return WhenCreated();
}

LRESULT CALLBACK Win32Window::RouteMessage(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* object = static_cast<Win32Window*>(create->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    EnableFrameDpiScaling(window);
    // Stored here because CreateWindowExW has not returned yet, and messages sent during creation
    // may already need the handle.
    object->windowHandle = window;
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  // Some messages (WM_GETMINMAXINFO) come before WM_NCCREATE, when no object is
  // bound yet.
  auto* object = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (object != nullptr) {
    return object->HandleMessage(window, message, wparam, lparam);
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      // Cleared before the hook, so that a later TearDown does not destroy the same handle again.
      // The quit message is posted last, after the hook has released what it holds.
      windowHandle = nullptr;
      WhenDestroyed();
      if (liveWindowCount == 0) {
        WindowClassRegistrar::Instance().Unregister();
      }
      if (exitOnClose) {
        ::PostQuitMessage(0);
      }
      return 0;

    case WM_DPICHANGED: {
      // lparam carries the rectangle Windows proposes for the new DPI; a change of size then
      // brings WM_SIZE, which refits the child.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_SIZE: {
      if (childContent != nullptr) {
        const RECT area = ClientArea();
        ::MoveWindow(childContent, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, TRUE);
      }
      return 0;
    }

    case WM_ACTIVATE:
      // Keyboard input is meant for the child, so activating the frame passes the focus on.
      if (childContent != nullptr) {
        ::SetFocus(childContent);
      }
      return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplyTitleBarTheme(window);
      return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::WhenCreated() { return true; }

void Win32Window::WhenDestroyed() {}

void Win32Window::TearDown() {
  // Comes before DestroyWindow so that a subclass lets go of its content while the parent still
  // exists; WM_DESTROY then calls the hook again.
  WhenDestroyed();
  if (windowHandle != nullptr) {
    ::DestroyWindow(windowHandle);
    windowHandle = nullptr;
  }
  // Checked after DestroyWindow, since a class cannot be unregistered while one of its windows
  // exists.
  if (liveWindowCount == 0) {
    WindowClassRegistrar::Instance().Unregister();
  }
}

RECT Win32Window::ClientArea() {
  RECT area{};
  ::GetClientRect(windowHandle, &area);
  return area;
}

void Win32Window::AttachContent(HWND child) {
  childContent = child;
  ::SetParent(child, windowHandle);
  const RECT area = ClientArea();
  ::MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top,
               TRUE);
  ::SetFocus(childContent);
}

void Win32Window::SetExitOnClose(bool value) { exitOnClose = value; }

bool Win32Window::Reveal() { return ::ShowWindow(windowHandle, SW_SHOWNORMAL) != 0; }

void ApplyTitleBarTheme(HWND window) {
  DWORD lightTheme = 0;
  DWORD size = sizeof(lightTheme);
  const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue,
                                        RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
  if (status != ERROR_SUCCESS) {
    return;
  }
  // The stored value says light while the attribute asks for dark: 0 gives TRUE, 1 gives FALSE.
  const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
  setWindowAttributeForTheme(window, DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
}
