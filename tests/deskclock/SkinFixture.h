#pragma once

#include <QBuffer>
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
