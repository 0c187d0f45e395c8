#pragma once
// Frames: a frame is one pass that applies pending rebuilds and paints the view.
// Post-frame callbacks run right after the next frame.
#include <QObject>
#include <functional>
#include <memory>

class QWidget;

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
  // While the returned token lives, and for at most `limitMs`, `window` is not repainted;
  // what it was asked to paint meanwhile is painted when the last hold ends. For a
  // hand-over on the UI thread that must not queue behind a long first paint.
  [[nodiscard]] static std::shared_ptr<void> holdPaints(QWidget* window, int limitMs);
};

}  // namespace vireo
