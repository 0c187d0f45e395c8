/* The embedding API of the vireo engine: what a host program needs to start the
 * engine for a project, show its view and feed it window messages. C-compatible so
 * that hosts built with another compiler (mingw-w64) can use it. */
#ifndef VIREO_EMBEDDER_H_
#define VIREO_EMBEDDER_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#define VIREO_CHAR wchar_t
typedef HWND VireoNativeWindow;
#else
#define VIREO_CHAR char
typedef void* VireoNativeWindow;
#endif

#if defined(_WIN32)
#if defined(VIREO_BUILDING_ENGINE)
#define VIREO_API __declspec(dllexport)
#else
#define VIREO_API
#endif
#else
#define VIREO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VireoViewControllerState* VireoViewControllerRef;
typedef struct VireoEngineState* VireoEngineRef;
typedef struct VireoViewState* VireoViewRef;
typedef struct VireoPluginRegistrarState* VireoPluginRegistrarRef;

/* Where the engine finds its files and what it runs. Relative paths resolve against
 * the folder of the running executable. */
typedef struct {
  const VIREO_CHAR* assets_path;      /* e.g. "data/vireo_assets" */
  const VIREO_CHAR* icu_data_path;    /* e.g. "data/icudtl.dat" */
  const VIREO_CHAR* app_library_path; /* e.g. "data/app.so" */
  const char* entrypoint;             /* NULL or "" runs the library's "main" */
  int entrypoint_argc;
  const char** entrypoint_argv;       /* UTF-8 */
  int32_t option_a;                   /* 0 = engine default */
  int32_t option_b;                   /* 0 = engine default */
} VireoProject;

/* Creates the engine and a view of the given size in physical pixels. The engine
 * loads the application library and runs its entry point on the UI thread once the
 * host returns to its message loop. Returns NULL when nothing could be created;
 * a controller whose engine or view is missing is a failed creation too. */
VIREO_API VireoViewControllerRef VireoViewControllerCreate(int width, int height,
                                                           const VireoProject* project);
VIREO_API void VireoViewControllerDestroy(VireoViewControllerRef controller);
VIREO_API VireoEngineRef VireoViewControllerGetEngine(VireoViewControllerRef controller);
VIREO_API VireoViewRef VireoViewControllerGetView(VireoViewControllerRef controller);
VIREO_API void VireoViewControllerForceRedraw(VireoViewControllerRef controller);

#if defined(_WIN32)
/* Offers a top-level window message to the engine first. Returns true when the
 * engine handled it; *result then holds the value to return. */
VIREO_API bool VireoViewControllerHandleTopLevelWindowProc(VireoViewControllerRef controller,
                                                           HWND hwnd, UINT message,
                                                           WPARAM wparam, LPARAM lparam,
                                                           LRESULT* result);
/* Effective DPI of a monitor. */
VIREO_API UINT VireoDesktopGetDpiForMonitor(HMONITOR monitor);
#endif

/* Re-binds the engine's console output to the process's standard streams. */
VIREO_API void VireoDesktopResyncOutputStreams(void);

VIREO_API VireoNativeWindow VireoViewGetNativeWindow(VireoViewRef view);
#if !defined(_WIN32)
/* Where the view is itself the top-level window, hosts show it through this. */
VIREO_API void VireoViewShow(VireoViewRef view);
#endif

typedef void (*VireoNextFrameCallback)(void* user_data);
/* The callback runs once, on the UI thread, after the engine's next frame. */
VIREO_API void VireoEngineSetNextFrameCallback(VireoEngineRef engine,
                                               VireoNextFrameCallback callback,
                                               void* user_data);
VIREO_API void VireoEngineReloadSystemFonts(VireoEngineRef engine);
VIREO_API VireoPluginRegistrarRef VireoEngineGetPluginRegistrar(VireoEngineRef engine,
                                                               const char* plugin_name);
/* Registers the engine's own implementation of the plug-in that the registrar was
 * obtained for. Returns false for a name the engine does not know. */
VIREO_API bool VireoPluginRegistrarRegisterBuiltin(VireoPluginRegistrarRef registrar);

/* Runs the engine's event loop until its last view window is closed (hosts that do
 * not run a loop of their own). Returns the loop's exit code. */
VIREO_API int VireoRunLoop(void);

#ifdef __cplusplus
}
#endif

#endif /* VIREO_EMBEDDER_H_ */
