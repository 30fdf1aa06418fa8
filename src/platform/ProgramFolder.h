#pragma once

#include <QString>

// The folder the program keeps its files in, beside the executable: configuration, language files, database,
// sounds and skins. Tests point it at a temporary folder.
class ProgramFolder final {
public:
    explicit ProgramFolder(QString path);
    static ProgramFolder OfExecutable();

    const QString& Path() const { return m_path; }
    QString File(QStringView relative) const;
    QString ConfigFile() const;
    QString DatabaseFile() const;
    QString LanguageTextFile(QStringView code) const;
    QString LanguageLibraryFile(QStringView code) const;

private:
    QString m_path;
};
