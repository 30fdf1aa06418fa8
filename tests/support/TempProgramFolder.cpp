/*
 * The program folder is built on the temporary directory's path, which works because m_dir is
 * declared first. Failed writes are ignored, and failed reads give an empty array.
 */
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder()
    : m_folder(m_dir.path())
{
}

void TempProgramFolder::WriteFile(const QString& relative, const QByteArray& content) const
{
    const QString path = m_folder.File(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
}

QByteArray TempProgramFolder::ReadFile(const QString& relative) const
{
    QFile file(m_folder.File(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
