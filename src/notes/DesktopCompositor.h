#pragma once

// Whether a compositing manager runs on the display, so windows may be translucent. On a display that is not X11
// (Qt's offscreen platform in tests) translucency costs nothing, so it counts as running.
bool CompositorRunning();
