#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// What the whole-program runs share: a display of their own, a copy of the built program, a faked clock.

// An Xvfb display of its own for a whole-program run, and xdotool on it.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb on a free display; false when it did not come up.
    bool Start(QSize screen = QSize(1280, 800));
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

// Copies the built program into folder with the named files of its language folder (all of them when none are
// named), and makes the private runtime folder "run" inside folder. False when a file could not be copied.
bool CopyProgram(const QString& folder, const QStringList& languageFiles = {});
// Copies the program with the texts of one language only, and a configuration file that starts it in that language.
bool CopyProgramIn(const QString& folder, const QString& language);

// Makes a folder that only its owner may enter, as a runtime folder must be.
void MakePrivateFolder(const QString& path);

// libfaketime's library, empty when it is not installed.
QString FindFakeTimeLibrary();
