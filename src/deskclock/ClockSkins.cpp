#include "deskclock/ClockSkins.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "platform/ProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// Whether a path with every link followed lies inside a folder given the same way (and is not the folder itself).
bool Inside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty()) {
        return false;
    }
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

} // namespace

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

std::optional<QString> ResolveSkinFolder(const QString& themeFolder, const QString& name)
{
    const std::optional<QString> path = SkinFolderPath(themeFolder, name);
    if (!path) {
        return std::nullopt;
    }
    const QString real = QFileInfo(*path).canonicalFilePath();
    if (!Inside(real, QFileInfo(themeFolder).canonicalFilePath()) || !QFileInfo(real).isDir()) {
        return std::nullopt;
    }
    return real;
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

std::optional<QByteArray> ReadSkinFile(const QString& skinFolder, const QString& file, qint64 maxBytes)
{
    const std::optional<QString> path = SkinFilePath(skinFolder, file);
    if (!path) {
        return std::nullopt;
    }
    const QString real = QFileInfo(*path).canonicalFilePath();
    if (!Inside(real, QFileInfo(skinFolder).canonicalFilePath())) {
        return std::nullopt;
    }
    // No link is left on the way; should the file itself have become one since, it is not followed. Opened without
    // blocking, a FIFO does not wait for a writer; it is refused below as no regular file.
    const int fd = ::open(QFile::encodeName(real).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        return std::nullopt;
    }
    // The size is only where reading starts: a file that grows meanwhile is read up to one byte past the limit,
    // which tells it is too large.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) {
                return std::nullopt;
            }
            bytes.resize(qsizetype(std::min<qint64>(qint64(filled) * 2, maxBytes + 1)));
        }
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        filled += qsizetype(count);
    }
    bytes.truncate(filled);
    return bytes;
}
