/*
 * Talks to the X server through the XCB connection Qt already holds, and does nothing when there
 * is none, as on a non-X11 platform. Atom interns names on demand; KeepOffTaskbar appends skip
 * states to a window's _NET_WM_STATE. WindowsCanBeSeeThrough looks for an owner of the
 * compositing-manager selection. XScreenSaverSuspension suspends the server's screen saver for its
 * lifetime, and resumes it only if it did the suspending.
 */
#include "platform/Compositing.h"

#include <cstdlib>
#include <memory>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

namespace {

xcb_connection_t* X11Connection()
{
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name)
{
    // XCB allocates the reply with malloc, so it is freed with std::free; a failed request gives a
    // null reply and therefore XCB_ATOM_NONE.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void KeepOffTaskbar(QWidget& window)
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    // Qt keeps the states already on an unmapped window when it adds its own at the first show.
    const xcb_atom_t states[]
        = { Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(connection, "_NET_WM_STATE_SKIP_PAGER") };
    // APPEND adds the two 32-bit atoms after any states already set instead of replacing them.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window.winId()),
        Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
}

bool WindowsCanBeSeeThrough()
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return true;
    }
    int screen = 0;
    // The screen number is the part of DISPLAY after the last dot, but only when that dot follows
    // the colon: ":0.1" gives 1, while ":0" or "a.b:0" keep 0.
    if (const char* display = std::getenv("DISPLAY")) {
        const QByteArray name(display);
        const qsizetype dot = name.lastIndexOf('.');
        if (dot > name.lastIndexOf(':')) {
            screen = name.mid(dot + 1).toInt();
        }
    }
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(selection.size()), selection.constData()), nullptr),
        &std::free);
    // Without an answer from the server, the display is taken to composite, the same default as
    // without X11.
    if (!atom) {
        return true;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

XScreenSaverSuspension::XScreenSaverSuspension()
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (extension == nullptr || extension->present == 0) {
        return;
    }
    xcb_screensaver_suspend(connection, 1);
    xcb_flush(connection);
    m_suspended = true;
}

XScreenSaverSuspension::~XScreenSaverSuspension()
{
    // The suspension is lifted only if the constructor set it; without a connection nothing is
    // sent.
    xcb_connection_t* connection = m_suspended ? X11Connection() : nullptr;
    if (connection != nullptr) {
        xcb_screensaver_suspend(connection, 0);
        xcb_flush(connection);
    }
}
