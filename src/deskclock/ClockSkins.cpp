#include "deskclock/ClockSkins.h"

#include <algorithm>

#include <QDir>

#include "platform/ProgramFolder.h"

using namespace Qt::StringLiterals;

QString ThemeFolder(const ProgramFolder& programFolder)
{
    return programFolder.File(u"Theme");
}

std::optional<QString> SkinFolderPath(const QString& themeFolder, const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(QChar(0))) {
        return std::nullopt;
    }
    return themeFolder + u'/' + name;
}

QStringList ListSkins(const QString& themeFolder)
{
    QStringList skins;
    const QDir theme(themeFolder);
    for (const QString& name : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!name.startsWith(u'.')) {
            skins << name;
        }
    }
    std::sort(skins.begin(), skins.end(), [](const QString& a, const QString& b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
    return skins;
}

bool IsButterflySkin(const QString& name)
{
    return name.contains(u"Butterfly clock"_s);
}

std::optional<QString> SkinFilePath(const QString& skinFolder, const QString& file)
{
    if (file.isEmpty() || QDir::isAbsolutePath(file) || file.contains(QChar(0))) {
        return std::nullopt;
    }
    for (const QStringView part : QStringView(file).split(u'/')) {
        if (part == u"..") {
            return std::nullopt;
        }
    }
    return skinFolder + u'/' + file;
}
