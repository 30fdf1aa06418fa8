/*
 * Talks to an X11 display through XCB to keep windows off taskbars and to follow the compositing
 * manager. CompositorWatch takes the owner of the _NET_WM_CM_S<screen> selection as the
 * compositor, asks for structure events on that window and, through the native event filter, emits
 * Stopped when the window is destroyed. Without an X11 connection both do nothing and the
 * compositor counts as running.
 */
#include "notes/DesktopWindowSystem.h"

#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace {

xcb_connection_t* X11Connection()
{
    // Null when there is no application or the platform is not X11.
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    // A blocking round trip; with only_if_exists 0 the server creates the atom if absent, so
    // XCB_NONE comes only from a failed reply, which XCB returns as malloc'd memory freed with
    // free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

// The window owning the selection a compositing manager holds, _NET_WM_CM_S<screen>; XCB_NONE when none runs.
xcb_window_t CompositorWindow(xcb_connection_t* connection)
{
    // Screen from DISPLAY: ":0.1" gives 1, while ":0" or "a.b:0", with no dot after the colon,
    // keep screen 0.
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
        return XCB_NONE;
    }
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t window = owner != nullptr ? owner->owner : xcb_window_t(XCB_NONE);
    std::free(owner);
    return window;
}

} // namespace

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
    // APPEND adds both states to any already on the property: 32-bit format, two atoms.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()),
        Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    // Flushed so the request reaches the server before Qt maps the window.
    xcb_flush(connection);
}

CompositorWatch::CompositorWatch(QObject* parent)
    : QObject(parent)
{
    if (X11Connection() != nullptr) {
        // The filter is installed only on X11; elsewhere it would never see xcb events.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    Check();
}

CompositorWatch::~CompositorWatch()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void CompositorWatch::Check()
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        // Without X11, m_owner stays XCB_NONE, so the filter ignores everything.
        m_running = true;
        return;
    }
    m_owner = CompositorWindow(connection);
    m_running = m_owner != XCB_NONE;
    if (m_running) {
        // The selection's window goes with the compositor: its destruction is the sign.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Asking for structure events on another client's window is what delivers its
        // DestroyNotify to this connection.
        xcb_change_window_attributes(connection, m_owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
}

bool CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_owner == XCB_NONE || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask clears the high bit that marks events sent by another client.
    if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY
        && reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_owner) {
        m_owner = XCB_NONE;
        m_running = false;
        Q_EMIT Stopped();
    }
    // Always false, so Qt still handles every event itself.
    return false;
}
