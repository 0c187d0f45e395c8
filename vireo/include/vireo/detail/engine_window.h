#pragma once
// The engine's top-level window, as the desktop embedding makes and shows it. Only vireo
// and its tests include this.
#include <QWidget>

namespace vireo::detail {

// A black window of `width` x `height`, its native window and back buffer made while
// it is still hidden; a worker touches the buffer's pages in until the window is shown
// or destroyed. Nothing drawn through OpenGL (an OpenGL or Quick widget) may go into it
// while it is hidden: Qt then makes the buffer anew at once, and nothing tells the
// window first.
QWidget* makeEngineWindow(int width, int height);

// Shows `window` so that its first frame is painted once, and makes it the active window.
void showEngineWindow(QWidget* window);

}  // namespace vireo::detail
