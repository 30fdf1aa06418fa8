#pragma once

#include <QString>
#include <QStringList>

// Where the program finds its files. A program folder (the build tree, a portable copy) holds everything beside the
// executable. An installed program reads its shared files (language files, songs, chime recordings, clock skins)
// from <prefix>/share/velmora and keeps the user's database and configuration in the user's XDG data and
// configuration folders. Tests point it at a temporary folder.
class ProgramFolder final {
public:
    // Everything in one folder.
    explicit ProgramFolder(QString path);
    // Shared files in path, the database in dataFolder, the configuration in configFolder, the executables in
    // executableFolder (path when empty).
    ProgramFolder(QString path, QString dataFolder, QString configFolder, QString executableFolder = {});

    // The running program's folders: Locate for its executable's folder and the user's XDG base folders.
    static ProgramFolder OfExecutable();
    // A writable executable folder that holds its own database or language files is a program folder and keeps
    // everything. Otherwise the shared files are those beside the executable when it has language files, else
    // those of the installed layout (sharedFromExecutable, relative to the executable's folder), and the user's
    // files go to "velmora" under dataHome and configHome.
    static ProgramFolder Locate(const QString& executableFolder, const QString& dataHome, const QString& configHome,
        const QString& sharedFromExecutable);
    // $XDG_DATA_HOME, or ~/.local/share when it is unset or not an absolute path; likewise $XDG_CONFIG_HOME and
    // ~/.config.
    static QString DataHome();
    static QString ConfigHome();

    // The shared, read-only files.
    const QString& Path() const { return m_path; }
    QString File(QStringView relative) const;
    // Another executable of the program (velmora-cal, the updater): always beside this one, installed or not.
    QString ExecutableFile(QStringView name) const;
    QString ConfigFile() const;
    QString DatabaseFile() const;
    QString LanguageTextFile(QStringView code) const;
    QString LanguageLibraryFile(QStringView code) const;
    // Makes the data and configuration folders when they are missing, closed to other users; false when one cannot
    // be made.
    bool MakeUserFolders() const;
    // The folders of the user's files that the program cannot keep them in (missing, not a folder, read-only or on
    // a read-only file system), and a configuration file it cannot write: what is changed in this run would be lost.
    QStringList UnusableFolders() const;

private:
    QString m_path;
    QString m_dataFolder;
    QString m_configFolder;
    QString m_executableFolder;
};
