// Helpers shared by the host tests: bounded message pumping, rectangles, the
// theme registry value and a recorder for the title-bar attribute call.
#ifndef LUMORA_HOST_WIN32_TESTS_TEST_SUPPORT_H_
#define LUMORA_HOST_WIN32_TESTS_TEST_SUPPORT_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "win32_window.h"

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

// Dispatches this thread's messages until `done` holds or `timeoutMs` passes;
// returns whether `done` held. Waits only while the queue is empty.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // Keep it for the test that looks for it.
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return done();
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (done()) {
      return true;
    }
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) {
      return false;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                QS_ALLINPUT);
  }
}

// Removes a pending quit message; returns its exit code, or nothing.
inline std::optional<WPARAM> TakeQuitMessage() {
  MSG message;
  if (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    return message.wParam;
  }
  return std::nullopt;
}

// The client area of `window` in screen coordinates.
inline RECT ClientOnScreen(HWND window) {
  RECT area{};
  ::GetClientRect(window, &area);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

inline RECT WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

inline bool ClassIsRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  return ::GetClassInfoExW(::GetModuleHandleW(nullptr), Win32Window::kWindowClassName,
                           &info) != 0;
}

// Sets HKCU\...\Personalize "AppsUseLightTheme" for one test and puts the
// previous value back afterwards.
class ThemeSetting {
 public:
  static constexpr const wchar_t* kKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  static constexpr const wchar_t* kValue = L"AppsUseLightTheme";

  ThemeSetting() {
    DWORD type = 0;
    DWORD size = sizeof(saved_);
    hadValue_ = ::RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_ANY, &type, saved_,
                               &size) == ERROR_SUCCESS;
    savedType_ = type;
    savedSize_ = size;
  }
  ~ThemeSetting() {
    if (hadValue_) {
      ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, savedType_, saved_, savedSize_);
    } else {
      Remove();
    }
  }
  ThemeSetting(const ThemeSetting&) = delete;
  ThemeSetting& operator=(const ThemeSetting&) = delete;

  void SetDword(DWORD value) {
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &value,
                                sizeof(value)),
              ERROR_SUCCESS);
  }
  void SetText(const std::wstring& text) {
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_SZ, text.c_str(),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  void Remove() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      ::RegDeleteValueW(key, kValue);
      ::RegCloseKey(key);
    }
  }

 private:
  bool hadValue_ = false;
  DWORD savedType_ = 0;
  DWORD savedSize_ = 0;
  BYTE saved_[64] = {};
};

// Records the DWM attribute calls that the title-bar theme makes, instead of
// Wine's stub, while it lives.
class TitleBarRecorder {
 public:
  struct Call {
    HWND window;
    DWORD attribute;
    DWORD size;
    BOOL value;
  };

  TitleBarRecorder() : previous_(setWindowAttributeForTheme) {
    calls_.clear();
    setWindowAttributeForTheme = &Record;
  }
  ~TitleBarRecorder() { setWindowAttributeForTheme = previous_; }
  TitleBarRecorder(const TitleBarRecorder&) = delete;
  TitleBarRecorder& operator=(const TitleBarRecorder&) = delete;

  const std::vector<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  static HRESULT WINAPI Record(HWND window, DWORD attribute, LPCVOID data, DWORD size) {
    BOOL value = -1;
    if (data != nullptr && size == sizeof(BOOL)) {
      value = *static_cast<const BOOL*>(data);
    }
    calls_.push_back(Call{window, attribute, size, value});
    return S_OK;
  }

  SetWindowAttributeFunction previous_;
  static inline std::vector<Call> calls_;
};

#endif  // LUMORA_HOST_WIN32_TESTS_TEST_SUPPORT_H_
