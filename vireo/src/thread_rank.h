#pragma once
// Where the engine's own worker threads stand against the UI thread for the cores.

namespace vireo {

// Puts the calling worker thread below the UI thread: a lower priority, and (on kernels
// that take one) a long time slice, so that the UI thread, waking on the core the worker
// holds, takes it at once instead of standing ready for the rest of the worker's slice.
// Once per thread; any thread but the UI thread.
void lowerThisThread();

}  // namespace vireo
