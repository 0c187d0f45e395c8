#include "host_main.h"

#include <objbase.h>

#include <memory>
#include <utility>

#include "engine_project.h"
#include "utils.h"
#include "vireo_window.h"

int HostMain(HINSTANCE /*instance*/, HINSTANCE /*previousInstance*/, wchar_t* /*commandLine*/,
             int /*showCommand*/) {
  // Output goes to the console we were started from; a console of our own is
  // only worth it when someone is debugging.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
    OpenDebugConsole();
  }

  // Plug-ins use COM on this thread.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  auto project = std::make_unique<EngineProject>(L"data");
  project->entrypointArguments = CollectCommandLineArguments();

  auto window = std::make_unique<VireoWindow>(*project);
  if (!window->Open(L"Lumora", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720})) {
    window.reset();
    return 1;
  }
  window->SetExitOnClose(true);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }

  ::CoUninitialize();
  window.reset();
  project.reset();
  return 0;
}
