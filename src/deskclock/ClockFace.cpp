#include "deskclock/ClockFace.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QRect>

#include "deskclock/ClockSkins.h"
#include "deskclock/SkinSetting.h"

using namespace Qt::StringLiterals;

namespace {

// Runs of pixels at least half opaque, row by row.
QRegion OpaqueRegion(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRegion region;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int start = -1;
        for (int x = 0; x <= argb.width(); ++x) {
            const bool opaque = x < argb.width() && qAlpha(row[x]) >= 128;
            if (opaque && start < 0) {
                start = x;
            } else if (!opaque && start >= 0) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return region;
}

} // namespace

HandAngles HandAnglesAt(QTime time)
{
    const int hour = time.hour() % 12;
    const int minute = time.minute();
    const int second = time.second();
    return { (hour * 60 + minute) / 60.0 * 30, (minute * 60 + second) / 60.0 * 6, second * 6.0 };
}

QImage LoadImageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSkinImageBytes) {
        return {};
    }
    QByteArray bytes = file.readAll();
    file.close();

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSkinImageSide || size.height() > kMaxSkinImageSide) {
        return {};
    }
    // Drawing from premultiplied pixels is the fast path of QPainter.
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool ClockFace::LoadSkin(const QString& themeFolder, const QString& name)
{
    const std::optional<QString> folder = SkinFolderPath(themeFolder, name);
    if (!folder) {
        return false;
    }
    const std::optional<SkinSetting> setting = ReadSkinSetting(*folder + u"/setting.xml"_s);
    if (!setting) {
        return false;
    }
    // Everything is decoded before anything is replaced, so a skin that fails leaves the face as it was.
    const auto image = [&folder](const QString& file) {
        const std::optional<QString> path = SkinFilePath(*folder, file);
        return path ? LoadImageFile(*path) : QImage();
    };
    const QImage dial = image(setting->dialFile);
    const QImage hourHand = image(setting->hour.file);
    const QImage minuteHand = image(setting->minute.file);
    const QImage secondHand = image(setting->second.file);
    const bool alternating = IsButterflySkin(name);
    const QImage secondDial = alternating ? image(u"dial1.png"_s) : QImage();
    if (dial.isNull() || hourHand.isNull() || minuteHand.isNull() || secondHand.isNull()
        || (alternating && secondDial.isNull())) {
        return false;
    }

    m_dial = dial;
    m_secondDial = secondDial;
    m_alternatingDial = alternating;
    m_size = dial.size();
    m_centre = setting->centre;
    m_hourHand = hourHand;
    m_hourPivot = setting->hour.pivot;
    m_minuteHand = minuteHand;
    m_minutePivot = setting->minute.pivot;
    m_secondHand = secondHand;
    m_secondPivot = setting->second.pivot;
    m_shape = OpaqueRegion(dial);
    if (alternating) {
        m_shape += OpaqueRegion(secondDial);
    }
    return true;
}

void ClockFace::Paint(QImage& target, QTime time) const
{
    if (!IsLoaded()) {
        return;
    }
    if (target.size() != m_size || target.format() != QImage::Format_ARGB32_Premultiplied) {
        target = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
    }
    QPainter painter(&target);
    // The dial replaces every pixel of the last frame, so the image needs no clearing first.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const bool secondDial = m_alternatingDial && time.second() % 2 == 0;
    painter.drawImage(QRect(QPoint(0, 0), m_size), secondDial ? m_secondDial : m_dial);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);

    const HandAngles angles = HandAnglesAt(time);
    DrawHand(painter, m_hourHand, m_hourPivot, angles.hour);
    DrawHand(painter, m_minuteHand, m_minutePivot, angles.minute);
    DrawHand(painter, m_secondHand, m_secondPivot, angles.second);
}

void ClockFace::DrawHand(QPainter& painter, const QImage& hand, QPoint pivot, double angle) const
{
    // Turned about the origin first, then moved to the centre: the pivot lands on the centre whatever the angle.
    // Points name pixels, so the middle of the pivot pixel turns about the middle of the centre pixel.
    QTransform transform;
    transform.translate(m_centre.x() + 0.5, m_centre.y() + 0.5);
    transform.rotate(angle);
    painter.setTransform(transform);
    painter.drawImage(QPointF(-pivot.x() - 0.5, -pivot.y() - 0.5), hand);
    painter.resetTransform();
}
