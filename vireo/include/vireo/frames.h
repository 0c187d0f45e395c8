#pragma once
// Frames: a frame is one pass that applies pending rebuilds and paints the view.
// Post-frame callbacks run right after the next frame.
#include <QObject>
#include <functional>

namespace vireo {

class Frames {
 public:
  // Asks for a frame soon (coalesced).
  static void schedule();
  // Runs `fn` once after the next frame, unless `context` is gone by then.
  static void addPostFrameCallback(std::function<void()> fn, QObject* context = nullptr);
  // Frames produced so far.
  static int count();
  // Produces a frame now (tests).
  static void pump();
};

}  // namespace vireo
