/*
 * Prefers X11 to Wayland when both are there and the user has chosen no platform.
 * PreferredPlatform only takes the environment values as arguments; UsePreferredPlatform reads
 * them and sets QT_QPA_PLATFORM.
 */
#include "app/DisplayPlatform.h"

#include <QtGlobal>

QByteArray PreferredPlatform(const QByteArray& chosen, const QByteArray& sessionType, const QByteArray& waylandDisplay,
    const QByteArray& x11Display)
{
    const bool wayland = sessionType == "wayland" || !waylandDisplay.isEmpty();
    // An empty answer leaves the environment alone. A set session type "wayland" with a set
    // DISPLAY and no choice gives "xcb".
    if (!chosen.isEmpty() || !wayland || x11Display.isEmpty()) {
        return {};
    }
    return "xcb";
}

void UsePreferredPlatform()
{
    const QByteArray platform = PreferredPlatform(
        qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}
