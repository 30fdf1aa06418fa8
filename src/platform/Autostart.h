#pragma once

#include <QString>

// Starting the program when the user logs in.
class Autostart {
public:
    virtual ~Autostart() = default;
    // Whether the program starts at log-in: an entry exists, is not switched off and starts this executable.
    virtual bool IsOn() const = 0;
    // Writes or removes the entry; false when that failed, and nothing is then known to have changed.
    virtual bool Set(bool on) = 0;
    // Where the entry lives, for the user to find it.
    virtual QString EntryPath() const = 0;
};

// An XDG autostart entry "Velmora.desktop", which every desktop following the freedesktop.org rules starts at
// log-in.
class XdgAutostart final : public Autostart {
public:
    // executable: the full path of the program to start. folder: the autostart folder; by default
    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that variable is unset or not absolute.
    explicit XdgAutostart(QString executable, QString folder = DefaultFolder());

    bool IsOn() const override;
    bool Set(bool on) override;
    QString EntryPath() const override;

    static QString DefaultFolder();

private:
    QString m_executable;
    QString m_folder;
};

// The Exec value of a desktop entry that starts program without arguments: the path in double quotes, with the
// backslashes and doubled percent signs desktop files use, so that any path (blanks, quotes, dollar signs, percent
// signs, backslashes) reaches the program as it is.
QString DesktopExecValue(const QString& program);
// The program an Exec value starts (its first argument, quoting and escapes undone); empty when the value is
// malformed.
QString DesktopExecProgram(const QString& execValue);
