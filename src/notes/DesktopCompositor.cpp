/*
 * Checks for a compositing manager by asking the X server who owns the _NET_WM_CM_S<n> selection,
 * where n is the screen number taken from DISPLAY.
 */
#include "notes/DesktopCompositor.h"

#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include <QGuiApplication>

bool CompositorRunning()
{
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return true;
    }
    xcb_connection_t* connection = x11->connection();
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string name(display);
        const auto dot = name.rfind('.');
        // Example: ":0.1" gives screen 1, while in "host.lan:0" the dot comes before the colon, so
        // the screen stays 0.
        if (dot != std::string::npos && name.find(':') < dot) {
            screen = std::atoi(name.c_str() + dot + 1);
        }
    }
    const std::string atomName = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(atomName.size()), atomName.c_str()), nullptr);
    if (atom == nullptr) {
        // Without an atom reply the owner cannot be asked, so the answer is false.
        return false;
    }
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool running = owner != nullptr && owner->owner != XCB_NONE;
    // xcb replies are allocated with malloc and freed by the caller; free does nothing with a null
    // pointer.
    std::free(owner);
    std::free(atom);
    return running;
}
