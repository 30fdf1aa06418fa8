#include "platform/LanguageLibrary.h"

#include <array>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QResource>
#include <QtEndian>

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

// The kinds of node in a Qt binary resource file.
constexpr quint16 kZlibItem = 0x1;
constexpr quint16 kDirectoryNode = 0x2;
constexpr quint16 kZstdItem = 0x4;
// Qt unpacks an item whole, into a buffer the size the item claims.
constexpr quint64 kMaxItemBytes = kMaxLibraryBytes;

quint16 Read16(QByteArrayView data, quint64 at)
{
    return qFromBigEndian<quint16>(data.data() + at);
}

quint32 Read32(QByteArrayView data, quint64 at)
{
    return qFromBigEndian<quint32>(data.data() + at);
}

bool Fits(QByteArrayView data, quint64 at, quint64 length)
{
    return at <= quint64(data.size()) && length <= quint64(data.size()) - at;
}

bool IsName(QByteArrayView data, quint64 at)
{
    return Fits(data, at, 6) && Fits(data, at + 6, 2 * quint64(Read16(data, at)));
}

// The size a Zstandard frame says it unpacks to, from its header; none when it does not say.
std::optional<quint64> ZstdContentSize(QByteArrayView frame)
{
    if (frame.size() < 6 || qFromLittleEndian<quint32>(frame.data()) != 0xFD2FB528) {
        return std::nullopt;
    }
    const auto descriptor = quint8(frame[4]);
    const bool singleSegment = (descriptor & 0x20) != 0;
    constexpr std::array<qsizetype, 4> kDictionaryIdBytes = { 0, 1, 2, 4 };
    constexpr std::array<qsizetype, 4> kSizeBytes = { 0, 2, 4, 8 };
    const qsizetype at = 5 + (singleSegment ? 0 : 1) + kDictionaryIdBytes[descriptor & 0x3];
    const qsizetype sizeBytes = descriptor >> 6 == 0 ? (singleSegment ? 1 : 0) : kSizeBytes[descriptor >> 6];
    if (sizeBytes == 0 || frame.size() < at + sizeBytes) {
        return std::nullopt;
    }
    quint64 size = 0;
    for (qsizetype i = sizeBytes - 1; i >= 0; --i) {
        size = size << 8 | quint8(frame[at + i]);
    }
    return sizeBytes == 2 ? size + 256 : size;
}

bool IsItem(QByteArrayView data, quint64 at, quint16 flags)
{
    if (!Fits(data, at, 4) || !Fits(data, at + 4, Read32(data, at))) {
        return false;
    }
    const QByteArrayView content = data.sliced(qsizetype(at + 4), Read32(data, at));
    switch (flags) {
    case 0:
        return true;
    case kZlibItem:
        // Qt's compressed form: the unpacked size, then the zlib stream.
        return content.size() >= 4 && qFromBigEndian<quint32>(content.data()) <= kMaxItemBytes;
    case kZstdItem: {
        const std::optional<quint64> size = ZstdContentSize(content);
        return size && *size <= kMaxItemBytes;
    }
    default:
        return false;
    }
}

// A Qt binary resource file, as rcc --binary writes it: a header ("qres", the format's version, then the offsets of
// the tree, the items' data and the names), the tree's nodes (a directory gives the number and the index of its first
// child, an item the offset of its data), the names (length, hash, UTF-16) and the data (length, bytes). Qt follows
// every offset without looking, so a library is registered only when each one it can reach stays inside the file.
bool IsWholeResourceFile(QByteArrayView data)
{
    if (data.size() < 20 || !data.startsWith("qres")) {
        return false;
    }
    const quint32 version = Read32(data, 4);
    const quint32 tree = Read32(data, 8);
    const quint32 items = Read32(data, 12);
    const quint32 names = Read32(data, 16);
    if (version < 1 || version > 3 || (version >= 3 && data.size() < 24)) {
        return false;
    }
    const quint64 nodeSize = version >= 2 ? 22 : 14;
    if (!Fits(data, tree, nodeSize) || !Fits(data, items, 0) || !Fits(data, names, 0)) {
        return false;
    }
    const quint64 nodeCount = (quint64(data.size()) - tree) / nodeSize;
    // rcc puts a directory's children after it, so one pass in the nodes' order meets each node after its
    // directory; children placed anywhere else, shared or looping, are refused.
    std::vector<bool> reached(nodeCount);
    reached[0] = true;
    quint64 children = 0;
    for (quint64 node = 0; node < nodeCount; ++node) {
        if (!reached[node]) {
            continue;
        }
        const quint64 at = tree + node * nodeSize;
        const quint16 flags = Read16(data, at + 4);
        // The root's name is never read.
        if (node > 0 && !IsName(data, quint64(names) + Read32(data, at))) {
            return false;
        }
        if (flags == kDirectoryNode) {
            const quint32 count = Read32(data, at + 6);
            const quint32 first = Read32(data, at + 10);
            children += count;
            if (count > 0
                && (first <= node || first > nodeCount || count > nodeCount - first || children >= nodeCount)) {
                return false;
            }
            for (quint64 child = first; child < quint64(first) + count; ++child) {
                if (reached[child]) {
                    return false;
                }
                reached[child] = true;
            }
        } else if (node == 0 || !IsItem(data, quint64(items) + Read32(data, at + 10), flags)) {
            return false;
        }
    }
    return true;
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
    // The checksum tells only that the file is the one it was written for, not that that one was whole.
    if (!IsWholeResourceFile(data)) {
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
