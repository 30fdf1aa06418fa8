#pragma once

// Whether windows of this display can be see-through: on X11 only while a compositing manager runs (it owns the
// selection _NET_WM_CM_S<screen>); other platforms always composite.
bool WindowsCanBeSeeThrough();
