#pragma once

#include <QTemporaryDir>

#include "platform/ProgramFolder.h"

// A throw-away program folder for a test, removed with the object.
class TempProgramFolder final {
public:
    TempProgramFolder();
    const ProgramFolder& Folder() const { return m_folder; }
    QString Path() const { return m_dir.path(); }
    // Writes a file inside the folder, creating its subfolders.
    void WriteFile(const QString& relative, const QByteArray& content) const;
    QByteArray ReadFile(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    ProgramFolder m_folder;
};
