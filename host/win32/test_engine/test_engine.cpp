// The embedding API for _WIN32 implemented with plain Win32 windows, plus the
// record that host tests read (test_engine.h).
#include "test_engine.h"

#include <vireo/embedder.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Owned by the engine's `registrars` map and handed to the host as a raw pointer, so it lives no
// longer than its engine. The back pointer lets registration check that engine.
struct VireoPluginRegistrarState {
  VireoEngineState* engine = nullptr;
  std::string name;
};

struct VireoEngineState {
  // Holds one pending callback; DrawFrame clears it before the call, so each one set fires at most
  // once.
  VireoNextFrameCallback nextFrame = nullptr;
  void* nextFrameData = nullptr;
  std::map<std::string, std::unique_ptr<VireoPluginRegistrarState>> registrars;
};

// Borrows its engine from the same controller. The window is not released by this struct;
// VireoViewControllerDestroy does that.
struct VireoViewState {
  HWND window = nullptr;
  VireoEngineState* engine = nullptr;
};

// Owns both halves. Either can be null when a test asks for that failure, which is how the host's
// checks after creation get exercised.
struct VireoViewControllerState {
  std::unique_ptr<VireoEngineState> engine;
  std::unique_ptr<VireoViewState> view;
};

namespace {

constexpr wchar_t kViewClassName[] = L"VIREO_TEST_ENGINE_VIEW";
constexpr UINT kDrawFrameMessage = WM_APP + 0x51;

// Everything a test can set or read, in one process-wide object: settings such as `dpi`, `failure`
// and `claimed` steer the API calls below, and the rest records what the host did.
struct Record {
  // Zero means no override, and the system is asked instead.
  UINT dpi = 0;
  HMONITOR lastDpiMonitor = nullptr;
  TestEngineFailure failure = TestEngineFailure::kNone;
  bool closeAfterFirstFrame = false;
  // Messages the engine pretends to handle, each with the result it returns for them.
  std::map<UINT, LRESULT> claimed;
  std::vector<std::string> plugins;
  std::vector<UINT> offered;
  std::vector<std::string> events;
  int fontReloads = 0;
  int framesDrawn = 0;
  int outputResyncs = 0;
  TestEngineProject lastProject;
  // -1 means that no controller has been requested since the last reset.
  int lastWidth = -1;
  int lastHeight = -1;
  // Handles are checked by looking their address up in these sets, so a stale one is recognised
  // without being dereferenced.
  std::set<const VireoViewControllerState*> liveControllers;
  std::set<const VireoEngineState*> liveEngines;
  // Destroyed controllers stay in this list, so an entry must be found in `liveControllers` before
  // it is dereferenced.
  std::vector<VireoViewControllerState*> controllerOrder;
};

// Built on first use and not freed, so it is ready for the static Startup object and still there
// for calls made during static destruction.
Record& State() {
  static Record* record = new Record();
  return *record;
}

std::wstring Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value == nullptr ? std::wstring() : std::wstring(value);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return std::string();
  }
  // The explicit size keeps the terminator out of the count. With flags 0 an unpaired surrogate is
  // replaced rather than failing the conversion.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                        size, nullptr, nullptr);
  return utf8;
}

// Reads settings from the environment, for a host program run as a separate process that cannot
// call the TestEngine functions. An unknown failure name leaves `failure` unchanged.
void ApplyEnvironment() {
  Record& state = State();
  const std::wstring failure = Environment(L"VIREO_TEST_ENGINE_FAIL");
  if (failure == L"1" || failure == L"controller") {
    state.failure = TestEngineFailure::kNoController;
  } else if (failure == L"engine") {
    state.failure = TestEngineFailure::kNoEngine;
  } else if (failure == L"view") {
    state.failure = TestEngineFailure::kNoView;
  }
  state.closeAfterFirstFrame = Environment(L"VIREO_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME") == L"1";
  const std::wstring dpi = Environment(L"VIREO_TEST_ENGINE_DPI");
  if (!dpi.empty()) {
    // Text that is not a number parses as 0, which means no override; "144" gives 144.
    state.dpi = static_cast<UINT>(std::wcstoul(dpi.c_str(), nullptr, 10));
  }
}

// Adds one line to the in-memory history and, when a log path is set, to that file too. Order
// matters to readers, so callers record an event at the point where it happens.
void Event(const std::string& event) {
  State().events.push_back(event);
  const std::wstring logPath = Environment(L"VIREO_TEST_ENGINE_LOG");
  if (logPath.empty()) {
    return;
  }
  // Appended and closed per line so that the log survives a crash or a kill.
  FILE* log = _wfopen(logPath.c_str(), L"ab");
  if (log != nullptr) {
    std::fprintf(log, "%s\n", event.c_str());
    std::fclose(log);
  }
}

std::string ClassOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return Utf8(name);
}

// Turns a call with a dead or null handle into a "misuse <function>" event and a refusal, so a
// test sees the mistake in the history instead of a crash.
bool LiveController(const VireoViewControllerState* controller, const char* function) {
  if (State().liveControllers.count(controller) == 0) {
    Event(std::string("misuse ") + function);
    return false;
  }
  return true;
}

bool LiveEngine(const VireoEngineState* engine, const char* function) {
  if (State().liveEngines.count(engine) == 0) {
    Event(std::string("misuse ") + function);
    return false;
  }
  return true;
}

// Watches the thread's windows so that a test can tell whether the host ever
// showed a top-level window, and when.
LRESULT CALLBACK WatchWindows(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    // Both tests are needed: the style rules out child windows, and the parent check rules out
    // message-only windows, whose parent is not the desktop.
    const bool topLevel = (::GetWindowLongW(message->hwnd, GWL_STYLE) & WS_CHILD) == 0 &&
                          ::GetAncestor(message->hwnd, GA_PARENT) == ::GetDesktopWindow();
    // A nonzero wParam means the window is being shown; zero means it is being hidden.
    if (topLevel && message->message == WM_SHOWWINDOW && message->wParam != 0) {
      Event("window_shown " + ClassOf(message->hwnd));
    }
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

// Runs during static initialisation, before the host's entry point, so the settings and the hook
// are in place for the first window. The hook covers just the thread that runs this constructor.
struct Startup {
  Startup() {
    ApplyEnvironment();
    ::SetWindowsHookExW(WH_CALLWNDPROC, &WatchWindows, nullptr, ::GetCurrentThreadId());
  }
};
const Startup startup;

std::string DescribeWindowAfterFrame(HWND view) {
  HWND root = ::GetAncestor(view, GA_ROOT);
  // Moves the client rectangle into screen coordinates, where it can be compared with the view's.
  // An 800x600 client area at 100,50 becomes 100,50,900,650, and the view fills it only if its own
  // rectangle is the same.
  RECT client{};
  ::GetClientRect(root, &client);
  ::MapWindowPoints(root, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT viewRect{};
  ::GetWindowRect(view, &viewRect);
  RECT frame{};
  ::GetWindowRect(root, &frame);
  const bool fills = ::EqualRect(&client, &viewRect) != 0;
  char text[256];
  std::snprintf(text, sizeof(text),
                "after_frame visible=%d iconic=%d zoomed=%d view_fills_client=%d "
                "view_focused=%d rect=%ld,%ld,%ld,%ld",
                ::IsWindowVisible(root) ? 1 : 0, ::IsIconic(root) ? 1 : 0,
                ::IsZoomed(root) ? 1 : 0, fills ? 1 : 0, ::GetFocus() == view ? 1 : 0,
                frame.left, frame.top, frame.right, frame.bottom);
  return text;
}

// Plays the part of one engine frame: counts it, fires the pending callback, then records how the
// host's window looks, which shows whether the callback revealed it.
void DrawFrame(VireoViewState* view) {
  Record& state = State();
  ++state.framesDrawn;
  Event("frame " + std::to_string(state.framesDrawn));
  VireoEngineState* engine = view->engine;
  VireoNextFrameCallback callback = engine->nextFrame;
  void* data = engine->nextFrameData;
  // Cleared before the call, so that a callback which sets another one does not have it wiped
  // afterwards.
  engine->nextFrame = nullptr;
  engine->nextFrameData = nullptr;
  if (callback != nullptr) {
    callback(data);
    Event(DescribeWindowAfterFrame(view->window));
  }
  // The count covers every controller since the last reset, so just the first frame overall
  // triggers this. Posting lets the frame finish before the close is handled.
  if (state.closeAfterFirstFrame && state.framesDrawn == 1) {
    ::PostMessageW(::GetAncestor(view->window, GA_ROOT), WM_CLOSE, 0, 0);
  }
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<VireoViewState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kDrawFrameMessage:
      // Null until creation has bound the view, and again once destruction has unbound it.
      if (view != nullptr) {
        DrawFrame(view);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint mark the area as painted; without them WM_PAINT would keep coming.
      // Painting does not count as a frame.
      HDC dc = ::BeginPaint(window, &paint);
      HBRUSH brush = ::CreateSolidBrush(RGB(0x1b, 0x2a, 0x4a));
      ::FillRect(dc, &paint.rcPaint, brush);
      ::DeleteObject(brush);
      ::EndPaint(window, &paint);
      return 0;
    }
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

void RegisterViewClass() {
  static bool registered = false;
  if (registered) {
    return;
  }
  WNDCLASSW viewClass{};
  viewClass.lpfnWndProc = &ViewProc;
  viewClass.hInstance = ::GetModuleHandleW(nullptr);
  viewClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  viewClass.lpszClassName = kViewClassName;
  // A failed registration leaves the flag false, so the next view tries again.
  registered = ::RegisterClassW(&viewClass) != 0;
}

void WriteReceivedArguments(const std::vector<std::string>& arguments) {
  const std::wstring path = Environment(L"VIREO_TEST_ENGINE_ARGS_OUT");
  if (path.empty()) {
    return;
  }
  // Binary mode keeps newlines inside arguments unchanged. Each creation overwrites the file.
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) {
    return;
  }
  // Every argument ends in a NUL, so "a" and "b c" give the six bytes a, NUL, b, space, c, NUL,
  // and an empty argument is a lone NUL.
  for (const std::string& argument : arguments) {
    std::fwrite(argument.data(), 1, argument.size(), out);
    std::fputc('\0', out);
  }
  std::fclose(out);
}

// Copies the texts rather than the pointers, because the host's VireoProject may be gone once
// creation returns, as VireoWindow's local view of it is.
TestEngineProject CopyProject(const VireoProject* project) {
  TestEngineProject copy;
  if (project == nullptr) {
    return copy;
  }
  copy.assetsPath = project->assets_path != nullptr ? project->assets_path : L"";
  copy.icuDataPath = project->icu_data_path != nullptr ? project->icu_data_path : L"";
  copy.appLibraryPath = project->app_library_path != nullptr ? project->app_library_path : L"";
  // Kept apart from the text, since a null entrypoint and an empty one both copy as "".
  copy.entrypointIsNull = project->entrypoint == nullptr;
  copy.entrypoint = project->entrypoint != nullptr ? project->entrypoint : "";
  for (int i = 0; i < project->entrypoint_argc; ++i) {
    copy.arguments.push_back(project->entrypoint_argv[i] != nullptr ? project->entrypoint_argv[i]
                                                                    : "");
  }
  copy.optionA = project->option_a;
  copy.optionB = project->option_b;
  return copy;
}

}  // namespace

// Forgets live controllers as well, so one that outlives a reset is treated as misuse from then
// on, and destroying it does nothing more. Environment settings are applied again and so survive
// the reset.
void TestEngine_Reset() {
  Record& state = State();
  state = Record();
  ApplyEnvironment();
}

void TestEngine_SetDpi(UINT dpi) { State().dpi = dpi; }
HMONITOR TestEngine_LastDpiMonitor() { return State().lastDpiMonitor; }
void TestEngine_FailCreation(TestEngineFailure failure) { State().failure = failure; }
void TestEngine_CloseAfterFirstFrame(bool close) { State().closeAfterFirstFrame = close; }
// Claiming the same message again replaces its result.
void TestEngine_ClaimMessage(UINT message, LRESULT result) { State().claimed[message] = result; }
std::vector<std::string> TestEngine_PluginNames() { return State().plugins; }
std::vector<UINT> TestEngine_OfferedMessages() { return State().offered; }
std::vector<std::string> TestEngine_Events() { return State().events; }
int TestEngine_FontReloads() { return State().fontReloads; }
int TestEngine_FramesDrawn() { return State().framesDrawn; }
int TestEngine_OutputResyncs() { return State().outputResyncs; }
int TestEngine_LiveControllers() { return static_cast<int>(State().liveControllers.size()); }
TestEngineProject TestEngine_LastProject() { return State().lastProject; }
int TestEngine_LastWidth() { return State().lastWidth; }
int TestEngine_LastHeight() { return State().lastHeight; }

HWND TestEngine_ViewWindow() {
  Record& state = State();
  // Goes from the newest controller back and takes the first live one that has a view. The
  // liveness test must come first, as the pointer may be dead.
  for (auto it = state.controllerOrder.rbegin(); it != state.controllerOrder.rend(); ++it) {
    if (state.liveControllers.count(*it) != 0 && (*it)->view) {
      return (*it)->view->window;
    }
  }
  return nullptr;
}

extern "C" {

VireoViewControllerRef VireoViewControllerCreate(int width, int height,
                                                 const VireoProject* project) {
  Record& state = State();
  // Recorded before the simulated failures, so a test can inspect what the host asked for even
  // when creation fails.
  state.lastWidth = width;
  state.lastHeight = height;
  state.lastProject = CopyProject(project);
  WriteReceivedArguments(state.lastProject.arguments);
  const TestEngineProject& copy = state.lastProject;
  Event("project assets=" + Utf8(copy.assetsPath) + " icu=" + Utf8(copy.icuDataPath) +
        " app=" + Utf8(copy.appLibraryPath) +
        " entrypoint=" + (copy.entrypointIsNull ? std::string("(null)") : "'" + copy.entrypoint + "'") +
        " argc=" + std::to_string(copy.arguments.size()) +
        " options=" + std::to_string(copy.optionA) + "," + std::to_string(copy.optionB));

  if (state.failure == TestEngineFailure::kNoController) {
    Event("create_failed");
    return nullptr;
  }

  auto controller = std::make_unique<VireoViewControllerState>();
  // These two failures still return a controller, just without its engine or view, and the host
  // has to destroy it.
  if (state.failure != TestEngineFailure::kNoEngine) {
    controller->engine = std::make_unique<VireoEngineState>();
    state.liveEngines.insert(controller->engine.get());
  }
  if (state.failure != TestEngineFailure::kNoView) {
    RegisterViewClass();
    // Parked as a message-only window until the host adopts it as its child.
    HWND window = ::CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                    height, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                    nullptr);
    if (window != nullptr) {
      // The view is bound to the window through its heap address, which stays the same when the
      // controller is released to the caller.
      controller->view = std::make_unique<VireoViewState>();
      controller->view->window = window;
      controller->view->engine = controller->engine.get();
      ::SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(controller->view.get()));
    }
  }
  Event("create " + std::to_string(width) + "x" + std::to_string(height) +
        (controller->engine ? "" : " no_engine") + (controller->view ? "" : " no_view"));
  // From here until VireoViewControllerDestroy the handle passes the liveness checks; the caller
  // owns it.
  state.liveControllers.insert(controller.get());
  state.controllerOrder.push_back(controller.get());
  return controller.release();
}

void VireoViewControllerDestroy(VireoViewControllerRef controller) {
  if (controller == nullptr) {
    return;
  }
  if (!LiveController(controller, "VireoViewControllerDestroy")) {
    return;
  }
  Record& state = State();
  // Lets a test tell whether the host released the engine before it asked the
  // loop to quit.
  MSG quit;
  // PM_NOREMOVE leaves the quit message in the queue for the host's loop.
  const bool quitPending = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
  Event(std::string("destroy quit_pending=") + (quitPending ? "1" : "0"));
  // Removed from the records before the window goes, so that calls the host makes with this handle
  // while messages arrive during destruction are refused.
  state.liveControllers.erase(controller);
  if (controller->engine) {
    state.liveEngines.erase(controller->engine.get());
  }
  // The view window may already be gone, destroyed together with its parent. Otherwise it is
  // unbound first, so ViewProc no longer finds a view during its last messages.
  if (controller->view && ::IsWindow(controller->view->window)) {
    ::SetWindowLongPtrW(controller->view->window, GWLP_USERDATA, 0);
    ::DestroyWindow(controller->view->window);
  }
  delete controller;
}

// Null can mean a dead handle, which is recorded as misuse, or a controller made without an
// engine, which is not.
VireoEngineRef VireoViewControllerGetEngine(VireoViewControllerRef controller) {
  if (!LiveController(controller, "VireoViewControllerGetEngine")) {
    return nullptr;
  }
  return controller->engine.get();
}

VireoViewRef VireoViewControllerGetView(VireoViewControllerRef controller) {
  if (!LiveController(controller, "VireoViewControllerGetView")) {
    return nullptr;
  }
  return controller->view.get();
}

void VireoViewControllerForceRedraw(VireoViewControllerRef controller) {
  if (!LiveController(controller, "VireoViewControllerForceRedraw")) {
    return;
  }
  Event("force_redraw");
  if (controller->view) {
    // Drawn from the message loop, like a real engine's frame.
    ::PostMessageW(controller->view->window, kDrawFrameMessage, 0, 0);
  }
}

bool VireoViewControllerHandleTopLevelWindowProc(VireoViewControllerRef controller, HWND,
                                                 UINT message, WPARAM, LPARAM,
                                                 LRESULT* result) {
  if (!LiveController(controller, "VireoViewControllerHandleTopLevelWindowProc")) {
    return false;
  }
  Record& state = State();
  // Recorded before the lookup, so the list holds unclaimed messages too. `result` is written only
  // when the message is claimed.
  state.offered.push_back(message);
  auto claim = state.claimed.find(message);
  if (claim == state.claimed.end()) {
    return false;
  }
  *result = claim->second;
  return true;
}

UINT VireoDesktopGetDpiForMonitor(HMONITOR monitor) {
  Record& state = State();
  state.lastDpiMonitor = monitor;
  Event("dpi_query");
  // A test's override wins. Without one the system is asked, and 96 is the answer if the library,
  // the function or the query fails.
  if (state.dpi != 0) {
    return state.dpi;
  }
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  HMODULE shcore = ::LoadLibraryW(L"Shcore.dll");
  UINT dpi = 96;
  if (shcore != nullptr) {
    auto query = reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT x = 0;
    UINT y = 0;
    if (query != nullptr && SUCCEEDED(query(monitor, 0 /* effective DPI */, &x, &y))) {
      dpi = x;
    }
    ::FreeLibrary(shcore);
  }
  return dpi;
}

void VireoDesktopResyncOutputStreams(void) {
  ++State().outputResyncs;
  Event("resync_output");
}

VireoNativeWindow VireoViewGetNativeWindow(VireoViewRef view) {
  return view != nullptr ? view->window : nullptr;
}

void VireoEngineSetNextFrameCallback(VireoEngineRef engine, VireoNextFrameCallback callback,
                                     void* user_data) {
  if (!LiveEngine(engine, "VireoEngineSetNextFrameCallback")) {
    return;
  }
  Event("next_frame_callback");
  // There is a single slot, so a second callback set before the next frame replaces the first.
  engine->nextFrame = callback;
  engine->nextFrameData = user_data;
}

void VireoEngineReloadSystemFonts(VireoEngineRef engine) {
  if (!LiveEngine(engine, "VireoEngineReloadSystemFonts")) {
    return;
  }
  ++State().fontReloads;
  Event("fonts_reloaded");
}

VireoPluginRegistrarRef VireoEngineGetPluginRegistrar(VireoEngineRef engine,
                                                      const char* plugin_name) {
  if (!LiveEngine(engine, "VireoEngineGetPluginRegistrar") || plugin_name == nullptr) {
    return nullptr;
  }
  // One registrar exists per name and engine: asking again returns the same pointer, which stays
  // valid as others are added. Asking does not count as registering.
  std::unique_ptr<VireoPluginRegistrarState>& registrar = engine->registrars[plugin_name];
  if (!registrar) {
    registrar = std::make_unique<VireoPluginRegistrarState>();
    registrar->engine = engine;
    registrar->name = plugin_name;
  }
  return registrar.get();
}

bool VireoPluginRegistrarRegisterBuiltin(VireoPluginRegistrarRef registrar) {
  if (registrar == nullptr ||
      !LiveEngine(registrar->engine, "VireoPluginRegistrarRegisterBuiltin")) {
    return false;
  }
  // Kept in call order and with repeats, so a test can check the exact sequence.
  State().plugins.push_back(registrar->name);
  Event("register " + registrar->name);
  return true;
}

int VireoRunLoop(void) {
  MSG message;
  // Stops at WM_QUIT, which gives 0, and also on an error, which gives -1.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // For WM_QUIT this is the code passed to PostQuitMessage.
  return static_cast<int>(message.wParam);
}

}  // extern "C"
