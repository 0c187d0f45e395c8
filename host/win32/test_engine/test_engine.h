// Control and record of the test engine: a plain-Win32 implementation of the
// embedding API that host tests link instead of the real engine.
//
// In a test program the functions below steer and read it directly. In a
// program that is only started by a test (lumora.exe built against it) the
// environment steers it instead:
//   VIREO_TEST_ENGINE_FAIL=1|engine|view  creation fails (no controller, a
//                                          controller without engine / view)
//   VIREO_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME=1  the top-level window of the view
//                                          is sent WM_CLOSE after the first frame
//   VIREO_TEST_ENGINE_DPI=<n>              the DPI reported for every monitor
//   VIREO_TEST_ENGINE_LOG=<file>           every event is appended as a UTF-8 line
//   VIREO_TEST_ENGINE_ARGS_OUT=<file>      the entry-point arguments received, each
//                                          followed by a NUL byte
#ifndef LUMORA_HOST_WIN32_TEST_ENGINE_TEST_ENGINE_H_
#define LUMORA_HOST_WIN32_TEST_ENGINE_TEST_ENGINE_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

enum class TestEngineFailure { kNone, kNoController, kNoEngine, kNoView };

struct TestEngineProject {
  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring appLibraryPath;
  bool entrypointIsNull = true;
  std::string entrypoint;
  std::vector<std::string> arguments;
  int32_t optionA = -1;
  int32_t optionB = -1;
};

// Forgets every record and setting (the environment is read again). Controllers
// still alive are left alone but no longer counted as live.
void TestEngine_Reset();

// DPI reported for every monitor; 0 asks the system (Wine always says 96).
void TestEngine_SetDpi(UINT dpi);
// The monitor of the last DPI query.
HMONITOR TestEngine_LastDpiMonitor();

void TestEngine_FailCreation(TestEngineFailure failure);
// After the first frame, posts WM_CLOSE to the view's top-level window.
void TestEngine_CloseAfterFirstFrame(bool close);
// The engine reports `message` as handled with `result` from now on.
void TestEngine_ClaimMessage(UINT message, LRESULT result);

// Names of the plug-ins registered through registrars of a live engine, in order.
std::vector<std::string> TestEngine_PluginNames();
// Every message offered through VireoViewControllerHandleTopLevelWindowProc.
std::vector<UINT> TestEngine_OfferedMessages();
// The ordered log, e.g. "create 1264x681", "register secure_storage",
// "frame 1", "window_shown VIREO_RUNNER_WIN32_WINDOW", "destroy quit_pending=0",
// and "misuse <function>" for a call on a controller or engine that is gone.
std::vector<std::string> TestEngine_Events();
int TestEngine_FontReloads();
int TestEngine_FramesDrawn();
int TestEngine_OutputResyncs();
int TestEngine_LiveControllers();
// The project and view size of the last creation request.
TestEngineProject TestEngine_LastProject();
int TestEngine_LastWidth();
int TestEngine_LastHeight();
// The view window of the newest live controller, or null.
HWND TestEngine_ViewWindow();

#endif  // LUMORA_HOST_WIN32_TEST_ENGINE_TEST_ENGINE_H_
