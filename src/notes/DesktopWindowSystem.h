#pragma once

class QWidget;

// Whether a compositing manager runs on the display, so windows may be translucent. On a display that is not X11
// (Qt's offscreen platform in tests) translucency costs nothing, so it counts as running.
bool CompositorRunning();

// Asks the window manager to leave a window out of taskbars and pagers. Call it before the window is first shown.
void KeepOffTaskbar(QWidget* window);
