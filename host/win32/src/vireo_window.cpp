#include "vireo_window.h"

#include "generated_plugin_registrant.h"

VireoWindow::VireoWindow(const EngineProject& project) : project(project) {}

VireoWindow::~VireoWindow() {
  // reset() empties the field before the engine goes, so messages sent to us
  // while the view is destroyed are not offered to a dying engine.
  viewController.reset();
}

bool VireoWindow::WhenCreated() {
  if (!Win32Window::WhenCreated()) {
    return false;
  }

  const RECT area = ClientArea();
  const VireoProjectView projectView(project);
  // reset() stores the new controller before it destroys an earlier one.
  viewController.reset(VireoViewControllerCreate(area.right - area.left,
                                                 area.bottom - area.top, projectView.get()));
  if (!viewController) {
    return false;
  }
  VireoEngineRef engine = VireoViewControllerGetEngine(viewController.get());
  VireoViewRef view = VireoViewControllerGetView(viewController.get());
  if (engine == nullptr || view == nullptr) {
    return false;
  }

  RegisterPlugins(engine);
  AttachContent(VireoViewGetNativeWindow(view));

  // Shown only once there is something to show, so the user never sees an empty
  // frame.
  VireoEngineSetNextFrameCallback(
      engine, [](void* window) { static_cast<VireoWindow*>(window)->Reveal(); }, this);
  VireoViewControllerForceRedraw(viewController.get());
  return true;
}

LRESULT VireoWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (viewController) {
    LRESULT result = 0;
    if (VireoViewControllerHandleTopLevelWindowProc(viewController.get(), window, message,
                                                    wparam, lparam, &result)) {
      return result;
    }
  }

  if (message == WM_FONTCHANGE && viewController) {
    VireoEngineReloadSystemFonts(VireoViewControllerGetEngine(viewController.get()));
  }

  return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void VireoWindow::WhenDestroyed() {
  viewController.reset();
  Win32Window::WhenDestroyed();
}
