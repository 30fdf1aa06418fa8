/*
 * Connects the live Qt screens to the rules in WindowPlace. Screens are read as a name plus an
 * available area, a kept place is checked against them when it is read back, and a place is
 * written together with the name of the screen the window is on.
 */
#include "platform/ScreenAreas.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/IniFile.h"

QList<ScreenArea> ScreenAreas()
{
    QList<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.append({ screen->name(), screen->availableGeometry() });
    }
    return areas;
}

std::optional<QPoint> ReadKeptPlace(const QString& configFile, QStringView section, QStringView key, QSize size)
{
    return KeptWindowPlace(ReadIniValue(configFile, section, key), size, ScreenAreas());
}

bool KeepPlace(const QString& configFile, QStringView section, QStringView key, const QWidget& window)
{
    // When the window has no screen, the place is written with an empty screen name.
    const QScreen* screen = window.screen();
    return WriteIniValue(
        configFile, section, key, WindowPlaceText(window.pos(), screen != nullptr ? screen->name() : QString()));
}
