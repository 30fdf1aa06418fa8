#include "platform/LanguageLibrary.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QResource>

using namespace Qt::StringLiterals;

namespace {

const QString kLibraryRoot = u"/library"_s;
// A language library is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxLibraryBytes = 64 * 1024 * 1024;
// Qt's resource registrations belong to the process, so the registered library does too. It is registered from this
// copy, checked before use, so the file cannot change between the check and the use.
bool g_libraryInUse = false;
QByteArray g_libraryData;

// The checksum the build wrote beside a library: the first word of "<file>.sha256".
QByteArray ExpectedChecksum(const QString& libraryFile)
{
    QFile file(libraryFile + u".sha256"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(128).trimmed().split(' ').value(0).toLower();
}

} // namespace

bool LanguageLibrary::Use(const QString& libraryFile)
{
    if (g_libraryInUse) {
        return false;
    }
    // Qt trusts the offsets inside a resource file: a damaged one crashes the program when it is read. Only a file
    // exactly as the build made it is used.
    QFile file(libraryFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLibraryBytes) {
        return false;
    }
    QByteArray data = file.readAll();
    const QByteArray expected = ExpectedChecksum(libraryFile);
    if (expected.isEmpty() || QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() != expected) {
        return false;
    }
    g_libraryData = std::move(data);
    g_libraryInUse
        = QResource::registerResource(reinterpret_cast<const uchar*>(g_libraryData.constData()), kLibraryRoot);
    if (!g_libraryInUse) {
        g_libraryData.clear();
    }
    return g_libraryInUse;
}

bool LanguageLibrary::InUse()
{
    return g_libraryInUse;
}

void LanguageLibrary::Release()
{
    if (g_libraryInUse) {
        QResource::unregisterResource(reinterpret_cast<const uchar*>(g_libraryData.constData()), kLibraryRoot);
        g_libraryInUse = false;
        g_libraryData.clear();
    }
}

QString LanguageLibrary::ItemPath(QStringView name)
{
    return u':' + kLibraryRoot + u'/' + name.toString();
}
