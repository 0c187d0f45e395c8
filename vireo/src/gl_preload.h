#pragma once
// The OpenGL driver's load on a worker (startOpenGlPreload in vireo/video.h), as render
// threads see it.

namespace vireo {

// Waits until a load under way has ended, on any thread but the UI thread (which joins
// it with finishOpenGlPreload); at once when none is.
void awaitOpenGlPreload();

}  // namespace vireo
