#ifndef LUMORA_HOST_WIN32_VIREO_WINDOW_H_
#define LUMORA_HOST_WIN32_VIREO_WINDOW_H_

#include <windows.h>

#include <memory>

#include <vireo/embedder.h>

#include "engine_project.h"
#include "win32_window.h"

// The program's main window: hosts the engine's view as its content and shows
// itself once the engine has drawn.
class VireoWindow : public Win32Window {
 public:
  explicit VireoWindow(const EngineProject& project);
  ~VireoWindow() override;

 protected:
  bool WhenCreated() override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  void WhenDestroyed() override;

 private:
  struct ViewControllerDeleter {
    void operator()(VireoViewControllerState* controller) const {
      VireoViewControllerDestroy(controller);
    }
  };

  EngineProject project;
  // Owns the engine and its view; they live exactly as long as this holds them.
  std::unique_ptr<VireoViewControllerState, ViewControllerDeleter> viewController;
};

#endif  // LUMORA_HOST_WIN32_VIREO_WINDOW_H_
