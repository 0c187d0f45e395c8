#pragma once
// What the video engine needs from the process around libmpv: threads to start and
// destroy engines on, the trust store handed to its TLS layer, and the allocator's
// handling of the memory its threads leave behind.
#include <QString>
#include <functional>

namespace vireo::runtime {

// Runs `job` on a thread of its own; the threads are joined when the process ends.
void runOnWorker(std::function<void()> job);

// The file of trusted CAs the engine's TLS layer is to use, or empty for the system store.
QString caFileForEngine();

// Hands memory freed by a destroyed engine back to the system.
void returnFreedMemory();

}  // namespace vireo::runtime
