#pragma once
// The engine's top-level window, as the desktop embedding makes and shows it. Only vireo
// and its tests include this.
#include <QWidget>

namespace vireo::detail {

// A black window of `width` x `height`, its native window and back buffer made while
// it is still hidden; a worker touches the buffer's pages in until the window is shown,
// resized or destroyed.
QWidget* makeEngineWindow(int width, int height);

// Shows `window` so that its first frame is painted once, and makes it the active window.
void showEngineWindow(QWidget* window);

}  // namespace vireo::detail
