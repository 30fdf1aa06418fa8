#include "notes/DesktopWindowSystem.h"

#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

namespace {

xcb_connection_t* X11Connection()
{
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

} // namespace

bool CompositorRunning()
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return true;
    }
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string name(display);
        const auto dot = name.rfind('.');
        if (dot != std::string::npos && name.find(':') < dot) {
            screen = std::atoi(name.c_str() + dot + 1);
        }
    }
    const xcb_atom_t selection = Atom(connection, "_NET_WM_CM_S" + std::to_string(screen));
    if (selection == XCB_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool running = owner != nullptr && owner->owner != XCB_NONE;
    std::free(owner);
    return running;
}

void KeepOffTaskbar(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    // The states of a window not yet mapped are its own property, which the window manager reads when it maps it
    // (and Qt keeps what it finds there).
    const xcb_atom_t states[]
        = { Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(connection, "_NET_WM_STATE_SKIP_PAGER") };
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()),
        Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
}
