#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An Xvfb display of its own for a whole-program run, and xdotool on it.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb on a free display; false when it did not come up.
    bool Start();
    // ":N", for DISPLAY.
    const QString& Name() const { return m_name; }

    // Runs xdotool with the arguments on this display and returns its standard output.
    QByteArray Xdotool(const QStringList& arguments) const;
    // The visible windows that xdotool's search finds with these options.
    QStringList VisibleWindows(const QStringList& search) const;

private:
    QProcess m_xvfb;
    QString m_name;
};
