#pragma once

#include <QByteArray>

// The Qt platform plug-in to ask for, from the environment at start: in a Wayland session that has an X server
// beside it (XWayland), and when the user has not chosen one (QT_QPA_PLATFORM), X11 ("xcb"), because on Wayland a
// program cannot place its own windows and the desktop notes and clock stand where they are put. Otherwise empty:
// Qt's own choice.
QByteArray PreferredPlatform(const QByteArray& chosen, const QByteArray& sessionType, const QByteArray& waylandDisplay,
    const QByteArray& x11Display);

// Asks for that platform, before the application object is made.
void UsePreferredPlatform();
