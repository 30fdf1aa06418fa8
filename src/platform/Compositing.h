#pragma once

class QWidget;

// Whether windows of this display can be see-through: on X11 only while a compositing manager runs (it owns the
// selection _NET_WM_CM_S<screen>); other platforms always composite.
bool WindowsCanBeSeeThrough();

// Asks taskbars and pagers not to list the window (X11 _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER); call it before
// the window first shows. Nothing to do on other platforms.
void KeepOffTaskbar(QWidget& window);

// Keeps the X server's own screen saver and its power saving of the monitor (DPMS) off while the object lives (the
// Suspend request of the MIT-SCREEN-SAVER extension, undone by the server should the program end). Desktops that run
// a screen saver service of their own are asked through the Inhibitor. Nothing to do without X11 or the extension.
class XScreenSaverSuspension final {
public:
    XScreenSaverSuspension();
    ~XScreenSaverSuspension();
    XScreenSaverSuspension(const XScreenSaverSuspension&) = delete;
    XScreenSaverSuspension& operator=(const XScreenSaverSuspension&) = delete;

private:
    bool m_suspended = false;
};
