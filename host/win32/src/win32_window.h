#ifndef LUMORA_HOST_WIN32_WIN32_WINDOW_H_
#define LUMORA_HOST_WIN32_WIN32_WINDOW_H_

#include <windows.h>

#include <cstdint>
#include <string>

// A DPI-aware top-level window that keeps one embedded child filling its client
// area. Subclasses hook creation, messages and destruction.
class Win32Window {
 public:
  struct Point {
    int32_t x;
    int32_t y;
  };
  struct Size {
    int32_t width;
    int32_t height;
  };

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden. `origin` and `size` are in 96-DPI units and are
  // scaled to the DPI of the monitor nearest to `origin`.
  bool Open(const std::wstring& title, const Point& origin, const Size& size);
  // Destroys the window; the class goes with the last window object.
  void TearDown();
  RECT ClientArea();
  // Makes `child` the window's content: reparented, sized to the client area,
  // focused.
  void AttachContent(HWND child);
  void SetExitOnClose(bool value);
  // Shows the window in its normal state; true when it was already visible.
  bool Reveal();

  HWND WindowHandle() const { return windowHandle; }
  HWND ChildContent() const { return childContent; }

  static LRESULT CALLBACK RouteMessage(HWND window, UINT message, WPARAM wparam,
                                       LPARAM lparam);

  // Number of Win32Window objects alive in the process.
  static int32_t liveWindowCount;
  static const wchar_t kWindowClassName[];

 protected:
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool WhenCreated();
  virtual void WhenDestroyed();

 private:
  bool exitOnClose = false;
  HWND windowHandle = nullptr;
  HWND childContent = nullptr;
};

// Registers the window class on first use; shared by every window object.
class WindowClassRegistrar {
 public:
  // Made on first use and deliberately never freed: windows can be torn down
  // from static destructors.
  static WindowClassRegistrar& Instance();

  const wchar_t* ClassName();
  void Unregister();

  bool windowClassRegistered = false;

 private:
  WindowClassRegistrar() = default;
};

// Sets the title bar dark or light after the user's "AppsUseLightTheme" choice;
// leaves it alone when the choice cannot be read.
void ApplyTitleBarTheme(HWND window);

// The call that sets a DWM window attribute. Wine implements it as a stub that
// accepts anything, so tests put a recorder here; the program uses the system's.
using SetWindowAttributeFunction = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
extern SetWindowAttributeFunction setWindowAttributeForTheme;

#endif  // LUMORA_HOST_WIN32_WIN32_WINDOW_H_
