#pragma once

class QWidget;

// Whether windows of this display can be see-through: on X11 only while a compositing manager runs (it owns the
// selection _NET_WM_CM_S<screen>); other platforms always composite.
bool WindowsCanBeSeeThrough();

// Asks taskbars and pagers not to list the window (X11 _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER); call it before
// the window first shows. Nothing to do on other platforms.
void KeepOffTaskbar(QWidget& window);
