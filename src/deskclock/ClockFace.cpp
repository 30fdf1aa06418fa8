#include "deskclock/ClockFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <QBuffer>
#include <QImageReader>
#include <QRect>

#include "deskclock/ClockSkins.h"
#include "deskclock/SkinSetting.h"
#include "platform/PictureNames.h"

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

// Premultiplied pixels mixed two channels at a time: a and b weighted 256 - t and t (t from 0 to 256).
QRgb Mix(QRgb a, QRgb b, quint32 t)
{
    const quint32 redBlue = ((a & 0x00ff00ffu) * (256 - t) + (b & 0x00ff00ffu) * t) >> 8;
    const quint32 alphaGreen = (((a >> 8) & 0x00ff00ffu) * (256 - t) + ((b >> 8) & 0x00ff00ffu) * t) >> 8;
    return (redBlue & 0x00ff00ffu) | ((alphaGreen & 0x00ff00ffu) << 8);
}

// Every channel of a premultiplied pixel times a / 255, rounded.
QRgb Scale(QRgb pixel, quint32 a)
{
    quint32 redBlue = (pixel & 0x00ff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    quint32 alphaGreen = ((pixel >> 8) & 0x00ff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

// Decodes a skin image, refusing before it is decoded any larger than the limits.
QImage DecodeSkinImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A format that does not tell its size ahead, or tells it wrongly, still cannot make the decoder take more than
    // an image of the largest size with 64-bit pixels.
    reader.setAllocationLimit(int(qint64(kMaxSkinImageSide) * kMaxSkinImageSide * 8 / (1024 * 1024)));
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSkinImageSide || size.height() > kMaxSkinImageSide) {
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull() || image.width() > kMaxSkinImageSide || image.height() > kMaxSkinImageSide) {
        return {};
    }
    // Premultiplied pixels are what the face is drawn with.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

HandAngles HandAnglesAt(QTime time)
{
    const int hour = time.hour() % 12;
    const int minute = time.minute();
    const int second = time.second();
    return { (hour * 60 + minute) / 60.0 * 30, (minute * 60 + second) / 60.0 * 6, second * 6.0 };
}

QImage LoadSkinImage(const QString& skinFolder, const QString& file)
{
    const std::optional<QByteArray> bytes = ReadSkinFile(skinFolder, file, kMaxSkinImageBytes);
    return bytes ? DecodeSkinImage(*bytes) : QImage();
}

QImage SkinPictureAtRatio(const QString& skinFolder, const QString& file, const QImage& picture, qreal pixelRatio)
{
    if (pixelRatio == 1.0 || picture.isNull()) {
        return picture;
    }
    const QSize size(qRound(picture.width() * pixelRatio), qRound(picture.height() * pixelRatio));
    if (size.isEmpty() || size.width() > kMaxSkinImageSide || size.height() > kMaxSkinImageSide) {
        return {};
    }
    QImage drawn;
    if (pixelRatio > 1) {
        drawn = LoadSkinImage(skinFolder, DoublePixelsName(file));
        if (drawn.size() != picture.size() * 2) {
            drawn = QImage();
        }
    }
    const QImage& source = drawn.isNull() ? picture : drawn;
    QImage scaled = source.size() == size ? source
                                          : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(pixelRatio);
    return scaled;
}

bool ClockFace::LoadSkin(const QString& themeFolder, const QString& name, qreal pixelRatio)
{
    if (!(pixelRatio > 0)) {
        pixelRatio = 1;
    }
    const std::optional<QString> folder = ResolveSkinFolder(themeFolder, name);
    if (!folder) {
        return false;
    }
    const std::optional<QByteArray> xml = ReadSkinFile(*folder, u"setting.xml"_s, kMaxSkinSettingBytes);
    const std::optional<SkinSetting> setting = xml ? ParseSkinSetting(*xml) : std::nullopt;
    if (!setting) {
        return false;
    }
    // Everything is decoded before anything is replaced, so a skin that fails leaves the face as it was.
    // The 1x pictures set the sizes and the shape; the face is drawn from them at the screen's pixel ratio.
    const auto image = [&folder](const QString& file) { return LoadSkinImage(*folder, file); };
    const auto atRatio = [&folder, pixelRatio](const QString& file, const QImage& picture) {
        return SkinPictureAtRatio(*folder, file, picture, pixelRatio);
    };
    const QImage dial = image(setting->dialFile);
    const bool alternating = IsButterflySkin(name);
    const QImage secondDial = alternating ? image(u"dial1.png"_s) : QImage();
    const QImage hourHand = atRatio(setting->hour.file, image(setting->hour.file));
    const QImage minuteHand = atRatio(setting->minute.file, image(setting->minute.file));
    const QImage secondHand = atRatio(setting->second.file, image(setting->second.file));
    const QImage shownDial = atRatio(setting->dialFile, dial);
    const QImage shownSecondDial = atRatio(u"dial1.png"_s, secondDial);
    if (shownDial.isNull() || hourHand.isNull() || minuteHand.isNull() || secondHand.isNull()
        || (alternating && (shownSecondDial.isNull() || shownSecondDial.size() != shownDial.size()))) {
        return false;
    }

    m_pixelRatio = pixelRatio;
    m_dial = shownDial;
    m_secondDial = shownSecondDial;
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
    if (target.size() != m_dial.size() || target.format() != QImage::Format_ARGB32_Premultiplied
        || target.devicePixelRatio() != m_pixelRatio) {
        target = QImage(m_dial.size(), QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(m_pixelRatio);
    }
    // The dial replaces every pixel of the last frame: images of one size and format have the same layout.
    const bool secondDial = m_alternatingDial && time.second() % 2 == 0;
    const QImage& dial = secondDial ? m_secondDial : m_dial;
    std::memcpy(target.bits(), dial.constBits(), size_t(dial.sizeInBytes()));

    const HandAngles angles = HandAnglesAt(time);
    DrawHand(target, m_hourHand, m_hourPivot, angles.hour);
    DrawHand(target, m_minuteHand, m_minutePivot, angles.minute);
    DrawHand(target, m_secondHand, m_secondPivot, angles.second);
}

void ClockFace::DrawHand(QImage& target, const QImage& hand, QPoint pivot, double angle) const
{
    // The hand is turned clockwise about its pivot, which lands on the dial's centre; points name pixels, so the
    // middle of the pivot pixel turns about the middle of the centre pixel, both in logical pixels and so at the
    // face's pixel ratio in the hand's and the face's own pixels. Each pixel the turned hand may cover is
    // traced back into the hand image and sampled between its four nearest pixels (bilinear), then laid over the
    // face. QPainter does the same, but hands the work of a smoothly transformed image to pooled threads, which
    // would wake them all every second for a few hundred pixels.
    const double radians = angle * std::numbers::pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const double centreX = (m_centre.x() + 0.5) * m_pixelRatio;
    const double centreY = (m_centre.y() + 0.5) * m_pixelRatio;
    const double pivotX = (pivot.x() + 0.5) * m_pixelRatio;
    const double pivotY = (pivot.y() + 0.5) * m_pixelRatio;

    // The turned hand's bounds on the face.
    double left = target.width();
    double top = target.height();
    double right = 0;
    double bottom = 0;
    for (const QPointF corner :
        { QPointF(0, 0), QPointF(hand.width(), 0), QPointF(0, hand.height()), QPointF(hand.width(), hand.height()) }) {
        const double u = corner.x() - pivotX;
        const double v = corner.y() - pivotY;
        const double x = centreX + cosine * u - sine * v;
        const double y = centreY + sine * u + cosine * v;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const int firstX = std::max(0, int(std::floor(left)));
    const int lastX = std::min(target.width() - 1, int(std::ceil(right)));
    const int firstY = std::max(0, int(std::floor(top)));
    const int lastY = std::min(target.height() - 1, int(std::ceil(bottom)));

    const int width = hand.width();
    const int height = hand.height();
    const uchar* bits = hand.constBits();
    const qsizetype stride = hand.bytesPerLine();
    const auto pixel = [bits, stride, width, height](int x, int y) -> QRgb {
        return x >= 0 && y >= 0 && x < width && y < height ? reinterpret_cast<const QRgb*>(bits + y * stride)[x] : 0;
    };
    // Along a row, u and v change by fixed steps; only where both stay within one pixel of the image is there
    // anything to sample, which for a slender hand is a short stretch of the row.
    const auto stretch = [](double start, double step, double low, double high, double& from, double& to) {
        if (std::abs(step) < 1e-9) {
            if (start < low || start >= high) {
                to = from - 1;
            }
            return;
        }
        const double a = (low - start) / step;
        const double b = (high - start) / step;
        from = std::max(from, std::min(a, b));
        to = std::min(to, std::max(a, b));
    };
    for (int y = firstY; y <= lastY; ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        const double dy = y + 0.5 - centreY;
        // u and v, back in the hand image as positions between pixel middles, at x = 0.
        const double rowU = cosine * (0.5 - centreX) + sine * dy + pivotX - 0.5;
        const double rowV = -sine * (0.5 - centreX) + cosine * dy + pivotY - 0.5;
        double from = firstX;
        double to = lastX;
        stretch(rowU, cosine, -1, width, from, to);
        stretch(rowV, -sine, -1, height, from, to);
        for (int x = std::max(firstX, int(std::floor(from))); x <= std::min(lastX, int(std::ceil(to))); ++x) {
            const double u = rowU + cosine * x;
            const double v = rowV - sine * x;
            const int u0 = int(std::floor(u));
            const int v0 = int(std::floor(v));
            if (u0 < -1 || v0 < -1 || u0 >= width || v0 >= height) {
                continue;
            }
            const QRgb topLeft = pixel(u0, v0);
            const QRgb topRight = pixel(u0 + 1, v0);
            const QRgb bottomLeft = pixel(u0, v0 + 1);
            const QRgb bottomRight = pixel(u0 + 1, v0 + 1);
            if ((topLeft | topRight | bottomLeft | bottomRight) == 0) {
                continue;
            }
            const auto across = quint32((u - u0) * 256);
            const auto down = quint32((v - v0) * 256);
            const QRgb sample = Mix(Mix(topLeft, topRight, across), Mix(bottomLeft, bottomRight, across), down);
            // Premultiplied "source over": the face shows through as much as the hand lets it.
            row[x] = sample + Scale(row[x], 255 - qAlpha(sample));
        }
    }
}
