/*
 * Registers the fixed plug-in list with an engine, asking it for a registrar under each name in
 * turn.
 */
#include "generated_plugin_registrant.h"

#include <cstdio>

namespace {

// Registered in exactly this order; the application expects it.
constexpr const char* kPlugins[] = {
    "remote_auth",
    "remote_auth_core",
    "secure_storage",
    "video_engine_libs",
    "video_view",
    "permissions",
    "screen_brightness",
    "screen_retriever",
    "url_launcher",
    "volume_controller",
    "window_manager",
};

}  // namespace

void RegisterPlugins(VireoEngineRef engine) {
  for (const char* name : kPlugins) {
    VireoPluginRegistrarRef registrar = VireoEngineGetPluginRegistrar(engine, name);
    // A plug-in that fails to register is reported on stderr and the remaining ones are still
    // tried.
    if (!VireoPluginRegistrarRegisterBuiltin(registrar)) {
      std::fprintf(stderr, "lumora: the engine has no plug-in \"%s\"\n", name);
    }
  }
}
