#pragma once

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include "support/TempProgramFolder.h"

// Small skins written into a temporary program folder: a dial of one colour (or transparent) and three hands as
// plain bars of their own colours, so a test can tell every hand's pixels apart.
namespace skinfixture {

struct Hand {
    QString file;
    QSize size;
    QPoint pivot;
    QColor colour;
};

struct Skin {
    QSize dialSize { 61, 61 };
    QPoint centre { 30, 30 };
    QColor dialColour = Qt::transparent;
    // Hands 3 pixels wide reaching up from their pivots: 12 for the hour, 20 for the minute and 24 for the second.
    Hand hour { QStringLiteral("hour.png"), { 3, 14 }, { 1, 12 }, Qt::red };
    Hand minute { QStringLiteral("minute.png"), { 3, 22 }, { 1, 20 }, Qt::green };
    Hand second { QStringLiteral("second.png"), { 3, 26 }, { 1, 24 }, Qt::blue };
    QString dialFile = QStringLiteral("dial.png");
};

inline QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray FilledPng(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return Png(image);
}

// A PNG file whose header says it is size large: a signature, the header chunk, one compressed row of pixels and
// the end chunk. A decoder that believed it would try to make an image of that size.
inline QByteArray HugePng(QSize size)
{
    const auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xffffffffu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
            }
        }
        return ~crc;
    };
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i) {
            bytes[i] = char(value >> (24 - 8 * i));
        }
        return bytes;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
    };
    // 8-bit RGBA.
    const QByteArray header
        = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height())) + QByteArray("\x08\x06\0\0\0", 5);
    // qCompress puts the length before the zlib stream; the chunk holds the stream alone.
    const QByteArray row = qCompress(QByteArray(1 + qsizetype(size.width()) * 4, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", row) + chunk("IEND", {});
}

// Files that would take all memory, block, or make a huge image of whoever read them as a picture. make puts one
// at a path, in place of any file there.
struct HostileFile {
    const char* name;
    void (*make)(const QString& path);
};

inline const HostileFile kHostileFiles[] = {
    { "a link to /dev/zero",
        [](const QString& path) {
            QFile::remove(path);
            QFile::link(QStringLiteral("/dev/zero"), path);
        } },
    { "a FIFO",
        [](const QString& path) {
            QFile::remove(path);
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
        } },
    { "a 30000 x 30000 PNG",
        [](const QString& path) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                file.write(HugePng(QSize(30000, 30000)));
            }
        } },
};

inline QByteArray SettingXml(const Skin& skin)
{
    const auto part = [](const char* tag, const QString& file, QPoint point) {
        return QStringLiteral("  <%1><image>%2</image><x>%3</x><y>%4</y></%1>\n")
            .arg(QString::fromLatin1(tag), file)
            .arg(point.x())
            .arg(point.y());
    };
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<clock>\n") + part("dial", skin.dialFile, skin.centre)
        + part("hour", skin.hour.file, skin.hour.pivot) + part("minute", skin.minute.file, skin.minute.pivot)
        + part("second", skin.second.file, skin.second.pivot) + QStringLiteral("</clock>\n"))
        .toUtf8();
}

// Writes Theme/<name>/ with setting.xml and every image it names.
inline void WriteSkin(const TempProgramFolder& folder, const QString& name, const Skin& skin = {})
{
    const QString base = QStringLiteral("Theme/") + name + u'/';
    folder.WriteFile(base + QStringLiteral("setting.xml"), SettingXml(skin));
    folder.WriteFile(base + skin.dialFile, FilledPng(skin.dialSize, skin.dialColour));
    for (const Hand* hand : { &skin.hour, &skin.minute, &skin.second }) {
        folder.WriteFile(base + hand->file, FilledPng(hand->size, hand->colour));
    }
}

} // namespace skinfixture
