#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

// Opens web addresses in the user's browser.
class Browser {
public:
    // Called, on the calling thread, when no browser could be started for the address.
    using Failed = std::function<void()>;

    virtual ~Browser() = default;
    virtual void OpenInBrowser(const QString& address, Failed failed) = 0;
};

// xdg-open first; when it cannot be started or fails at once, the text/html handler that
// `xdg-mime query default text/html` names, run from its desktop entry's Exec line. No shell ever sees the address.
class SystemBrowser final : public Browser {
public:
    void OpenInBrowser(const QString& address, Failed failed) override;

private:
    static void OpenWithHtmlHandler(const QString& address, const Failed& failed);

    // Parent of the xdg-open runs still going.
    QObject m_runs;
};

// The program and arguments that open an address with a desktop entry's Exec line: the line is cut at its first
// file or address placeholder (%u, %U, %f, %F) and the address takes its place as one argument (text before the
// placeholder in the same argument stays in front of it); a line without one gets the address appended. Other field
// codes are dropped, "%%" is a percent sign, quoting follows the desktop entry rules. Empty when there is no program.
QStringList BrowserCommand(const QString& exec, const QString& address);

// The Exec value of a desktop file's [Desktop Entry] group; empty when there is none.
QString DesktopEntryExec(const QString& desktopFile);

// The file of a desktop entry id in the applications folders of $XDG_DATA_HOME and then $XDG_DATA_DIRS; empty when
// there is none.
QString FindDesktopEntry(const QString& id);
