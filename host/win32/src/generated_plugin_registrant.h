#ifndef LUMORA_HOST_WIN32_GENERATED_PLUGIN_REGISTRANT_H_
#define LUMORA_HOST_WIN32_GENERATED_PLUGIN_REGISTRANT_H_

#include <vireo/embedder.h>

// Registers every plug-in the application uses with `engine`, in a fixed order.
void RegisterPlugins(VireoEngineRef engine);

#endif  // LUMORA_HOST_WIN32_GENERATED_PLUGIN_REGISTRANT_H_
