#pragma once
// Beneath a VideoPlayer: its raw engine handle for the video views, and the hooks of the
// tests and benchmarks. Only vireo and its tests include this.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "vireo/video.h"

struct mpv_handle;
struct mpv_render_context;

namespace vireo::detail {

// The raw handle once the engine has started, null before and after.
mpv_handle* engineHandle(const VideoPlayer& player);
// Runs `apply` on the UI thread with the handle once the engine has started, in order
// with the commands held until then; at once when it has. Never when `context` has
// gone, the player was released or the engine could not start.
void whenStarted(VideoPlayer& player, QObject* context, std::function<void(mpv_handle*)> apply);
// Runs `attach` on the engine's start thread with the new handle, before the engine is
// handed to the UI thread (a view makes its render context there, so that nothing opens
// behind it). What it returns runs in the job that destroys the engine, ahead of the
// core; empty when it did not bind. False, and `attach` is never run, when the engine
// has started already, is released, or another view attached first.
bool attachOnStart(VideoPlayer& player, std::function<std::function<void()>(mpv_handle*)> attach);
// A software render context the start thread made along with the engine (views that
// render in software take it instead of making one on the UI thread); null when none
// was made or it was taken. The taker frees it before the player is released.
mpv_render_context* takeSoftwareRenderContext(VideoPlayer& player);
// While the returned token lives, what is asked of the engine is held, in order, even
// once it has started (a view that must bind its render context before anything opens
// holds the player until it has).
std::shared_ptr<void> holdCommands(VideoPlayer& player);
// A video view's rendering made ahead, for the engine a spare starts (OpenGL views: their
// render thread, OpenGL context and the engine's render context): `state` is what the
// next view takes, `attach` binds the engine on its start thread as attachOnStart's do,
// `finish` ends it on any thread but the UI thread. Made on the UI thread.
struct ViewAhead {
  std::shared_ptr<void> state;
  std::function<std::function<void()>(mpv_handle*)> attach;
  std::function<void()> finish;
};
ViewAhead makeViewAhead();
// Whether the player's engine comes (or came) with a view's rendering made ahead and bound
// that no view took yet.
bool viewMadeAhead(VideoPlayer& player);
// That rendering, once the engine is up (null before, and once taken): it goes with the
// engine's destroy job.
std::shared_ptr<void> takeViewMadeAhead(VideoPlayer& player);
// An OpenGL view's rendering made ahead with no engine (its render thread and OpenGL
// context), for the next OpenGL view whose engine comes with none: a player opened by a
// named route, which starts its engine with the push. Made on the UI thread, once the
// process plays in OpenGL views (preloadVideoEngine asks for it); made again a second
// after the view that took it goes. Whether one is kept, and whether its context is made.
void prepareOpenGlViewAhead();
// Tests: none is kept or made again from now on (until prepareOpenGlViewAhead).
void dropOpenGlViewAhead();
bool openGlViewAheadKept();
bool openGlViewAheadReady();
// Sets an engine property without waiting (held until the engine has started).
void setEngineProperty(VideoPlayer& player, const char* name, const QByteArray& value);

// Reads an engine property as text, waiting for the engine (tests and diagnostics only).
QString propertyText(const VideoPlayer& player, const QString& name);

// Engine options applied to every player made afterwards, on top of its configuration
// (tests and benchmarks: "ao" = "null" plays without a sound device).
void setExtraOption(const QString& name, const QString& value);
void clearExtraOptions();

// Tests: the next engine starts run `gate` on their start thread before they hand the
// engine over (a latch the test opens). Empty: no gate.
void setStartGate(std::function<void()> gate);
// Engines made and not yet destroyed, in the whole process.
int liveEngines();
// Whether the player's engine is up on its start thread and waits for the UI thread to
// take it (any thread).
bool engineAwaitsHandOver(VideoPlayer& player);
// Whether a spare engine (keepSpareVideoEngine) is kept, and whether it has started.
bool spareEngineKept();
bool spareEngineStarted();
// Whether the kept spare has started with a view's rendering made ahead and bound to it.
bool spareViewReady();

// Runs `teardown` in the job that destroys the player's engine (on a worker), ahead of
// the core: a view's render state goes there, for a render context goes before its core
// and its last render may take a frame's time. For views bound through whenStarted; at
// once on a worker when the player has no engine (released, or it could not start).
void destroyWithEngine(VideoPlayer& player, std::function<void()> teardown);

// Tests: runs `gate` on a view's render thread before each render step (a latch the test
// opens). Empty: no gate.
void setRenderGate(std::function<void()> gate);
// Tests: the OpenGL video views made afterwards fail to start OpenGL (and draw in
// software), as on a machine whose driver cannot make a context.
void failOpenGlStart(bool fail);
// Tests: told on the thread that does it of each render context freed ("render context
// freed") and each engine destroyed ("engine destroyed"). Empty: nobody is told.
void setTeardownObserver(std::function<void(const char*)> observer);

}  // namespace vireo::detail
