// The Linux host: starts the engine for the project in "data" next to this program,
// registers the plug-ins, shows the window after the first frame and runs the loop.
#include <cstdio>

#include <vireo/embedder.h>

namespace {
// Same plug-ins, same order, as the Windows host.
const char* const kPlugins[] = {
    "remote_auth",       "remote_auth_core", "secure_storage", "video_engine_libs",
    "video_view",        "permissions",      "screen_brightness", "screen_retriever",
    "url_launcher",      "volume_controller", "window_manager",
};

void RevealWhenDrawn(void* view) { VireoViewShow(static_cast<VireoViewRef>(view)); }
}  // namespace

int main(int argc, char** argv) {
  VireoProject project{};
  project.assets_path = "data/vireo_assets";
  project.icu_data_path = "data/icudtl.dat";
  project.app_library_path = "data/app.so";
  project.entrypoint = "";
  project.entrypoint_argc = argc > 0 ? argc - 1 : 0;
  project.entrypoint_argv = const_cast<const char**>(argv + 1);

  VireoViewControllerRef controller = VireoViewControllerCreate(1280, 720, &project);
  VireoEngineRef engine = VireoViewControllerGetEngine(controller);
  VireoViewRef view = VireoViewControllerGetView(controller);
  if (!controller || !engine || !view) {
    VireoViewControllerDestroy(controller);
    return 1;
  }
  for (const char* name : kPlugins)
    VireoPluginRegistrarRegisterBuiltin(VireoEngineGetPluginRegistrar(engine, name));
  VireoEngineSetNextFrameCallback(engine, RevealWhenDrawn, view);
  VireoViewControllerForceRedraw(controller);
  const int rc = VireoRunLoop();
  VireoViewControllerDestroy(controller);
  return rc == 0 ? 0 : 1;
}
