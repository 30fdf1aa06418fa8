// velmora_make_note_pictures FOLDER: draws the pictures of the ten desktop-note skins (png_248.png to png_257.png), at
// the sizes of the skin table, and the notes list's icon (bitmap_164.png) into FOLDER, each also at twice the pixels
// for screens with a device pixel ratio of 2 (png_248@2x.png), drawn from the same logical coordinates. Each skin is
// a piece of paper with a soft shadow on a transparent ground; the text area its layout places on it lies on plain
// paper.

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "notes/NoteRules.h"
#include "platform/PictureNames.h"

using namespace Qt::StringLiterals;

namespace {

// Blurs the alpha of a black shadow picture: three box blurs come close to a Gaussian. The radius is in logical
// pixels.
void BlurAlpha(QImage& image, int logicalRadius)
{
    const int radius = int(std::lround(logicalRadius * image.devicePixelRatio()));
    const int width = image.width();
    const int height = image.height();
    std::vector<int> alpha(size_t(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            alpha[size_t(y * width + x)] = qAlpha(image.pixel(x, y));
        }
    }
    std::vector<int> next(alpha.size());
    const auto pass = [&](bool horizontal) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int sum = 0;
                int count = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int sx = horizontal ? x + d : x;
                    const int sy = horizontal ? y : y + d;
                    if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
                        sum += alpha[size_t(sy * width + sx)];
                    }
                    ++count;
                }
                next[size_t(y * width + x)] = sum / count;
            }
        }
        alpha.swap(next);
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qPremultiply(qRgba(0, 0, 0, alpha[size_t(y * width + x)])));
        }
    }
}

// A sheet: its shadow below and to the right, then the paper with a gentle top-to-bottom shade and a fine edge.
void DrawSheet(QPainter& painter, const QPainterPath& shape, QColor top, QColor bottom, QSize size)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    QImage shadow(size * ratio, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    shadow.fill(Qt::transparent);
    {
        QPainter shade(&shadow);
        shade.setRenderHint(QPainter::Antialiasing);
        shade.translate(3, 5);
        shade.fillPath(shape, QColor(0, 0, 0, 120));
    }
    BlurAlpha(shadow, 3);
    painter.drawImage(0, 0, shadow);

    const QRectF bounds = shape.boundingRect();
    QLinearGradient paper(bounds.topLeft(), bounds.bottomLeft());
    paper.setColorAt(0, top);
    paper.setColorAt(1, bottom);
    painter.fillPath(shape, paper);
    painter.setPen(QPen(bottom.darker(118), 1));
    painter.drawPath(shape);
}

void DrawPin(QPainter& painter, QPointF centre, QColor colour)
{
    QRadialGradient head(centre - QPointF(3, 3), 12);
    head.setColorAt(0, colour.lighter(170));
    head.setColorAt(0.5, colour);
    head.setColorAt(1, colour.darker(160));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(centre + QPointF(2, 3), 9, 9);
    painter.setBrush(head);
    painter.drawEllipse(centre, 9, 9);
}

void DrawTape(QPainter& painter, QPointF centre, double width, double angle)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    painter.setPen(QPen(QColor(255, 255, 255, 140), 1));
    painter.setBrush(QColor(250, 250, 240, 150));
    painter.drawRect(QRectF(-width / 2, -11, width, 22));
    painter.restore();
}

void RuleLines(QPainter& painter, double left, double right, double from, double to, double step, QColor colour)
{
    painter.setPen(QPen(colour, 1));
    for (double y = from; y <= to; y += step) {
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
}

QPainterPath Rect(double x, double y, double w, double h, double radius = 2)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

void Skin0(QPainter& p, QSize size)
{
    // Yellow square note with its bottom-right corner curling up.
    QPainterPath sheet;
    sheet.moveTo(12, 10);
    sheet.lineTo(236, 10);
    sheet.lineTo(236, 212);
    sheet.quadTo(230, 236, 206, 240);
    sheet.lineTo(12, 240);
    sheet.closeSubpath();
    DrawSheet(p, sheet, QColor(255, 247, 170), QColor(255, 232, 115), size);
    QPainterPath curl;
    curl.moveTo(236, 212);
    curl.quadTo(214, 212, 206, 240);
    curl.quadTo(222, 222, 236, 212);
    QLinearGradient fold(QPointF(236, 212), QPointF(206, 240));
    fold.setColorAt(0, QColor(240, 215, 90));
    fold.setColorAt(1, QColor(255, 245, 180));
    p.fillPath(curl, fold);
}

void Skin1(QPainter& p, QSize size)
{
    // Wide pink note held by a red pin.
    DrawSheet(p, Rect(12, 18, 288, 176, 6), QColor(253, 214, 228), QColor(248, 187, 208), size);
    DrawPin(p, QPointF(156, 22), QColor(220, 40, 50));
}

void Skin2(QPainter& p, QSize size)
{
    // Large ruled notepad sheet with a spiral binding along the top.
    DrawSheet(p, Rect(14, 26, 514, 392, 3), QColor(255, 254, 245), QColor(250, 246, 228), size);
    RuleLines(p, 16, 526, 74, 410, 24, QColor(170, 200, 235));
    p.setPen(QPen(QColor(235, 140, 140), 1.5));
    p.drawLine(QPointF(64, 28), QPointF(64, 416));
    p.setRenderHint(QPainter::Antialiasing);
    for (double x = 36; x < 520; x += 26) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90, 160));
        p.drawEllipse(QPointF(x, 38), 4, 4);
        p.setPen(QPen(QColor(150, 150, 155), 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(x - 7, 14, 14, 28), 200 * 16, 140 * 16);
    }
}

void Skin3(QPainter& p, QSize size)
{
    // Small green note with a strip of tape.
    DrawSheet(p, Rect(12, 18, 180, 180, 2), QColor(220, 240, 190), QColor(190, 225, 150), size);
    DrawTape(p, QPointF(102, 20), 70, -4);
}

void Skin4(QPainter& p, QSize size)
{
    // Index card: white with a red head line and pale blue lines.
    DrawSheet(p, Rect(12, 10, 472, 318, 4), QColor(255, 255, 255), QColor(240, 246, 255), size);
    RuleLines(p, 14, 482, 82, 320, 26, QColor(185, 210, 240));
    p.setPen(QPen(QColor(225, 90, 90), 1.5));
    p.drawLine(QPointF(14, 56), QPointF(482, 56));
}

void Skin5(QPainter& p, QSize size)
{
    // Rounded orange note with a green pin.
    DrawSheet(p, Rect(12, 16, 322, 252, 18), QColor(255, 232, 196), QColor(255, 204, 128), size);
    DrawPin(p, QPointF(174, 22), QColor(60, 170, 80));
}

void Skin6(QPainter& p, QSize size)
{
    // Lavender sheet torn off a pad along its top edge.
    QPainterPath sheet;
    sheet.moveTo(12, 22);
    for (double x = 12; x < 384; x += 12) {
        sheet.lineTo(x + 6, 14);
        sheet.lineTo(std::min(x + 12, 384.0), 22);
    }
    sheet.lineTo(384, 288);
    sheet.lineTo(12, 288);
    sheet.closeSubpath();
    DrawSheet(p, sheet, QColor(236, 228, 250), QColor(212, 198, 236), size);
}

void Skin7(QPainter& p, QSize size)
{
    // Mint note with a folded top-left corner and tape on the right.
    QPainterPath sheet;
    sheet.moveTo(48, 12);
    sheet.lineTo(334, 12);
    sheet.lineTo(334, 332);
    sheet.lineTo(12, 332);
    sheet.lineTo(12, 48);
    sheet.closeSubpath();
    DrawSheet(p, sheet, QColor(205, 243, 247), QColor(150, 225, 235), size);
    QPainterPath fold;
    fold.moveTo(48, 12);
    fold.lineTo(48, 48);
    fold.lineTo(12, 48);
    fold.closeSubpath();
    p.fillPath(fold, QColor(120, 200, 212));
    DrawTape(p, QPointF(296, 27), 60, 28);
}

void Skin8(QPainter& p, QSize size)
{
    // Clipboard: a brown board, white paper and a metal clip.
    DrawSheet(p, Rect(12, 12, 272, 305, 12), QColor(176, 140, 120), QColor(141, 110, 99), size);
    p.setPen(QPen(QColor(215, 215, 215), 1));
    p.setBrush(QColor(255, 255, 253));
    p.drawRect(QRectF(26, 46, 244, 260));
    QLinearGradient metal(QPointF(0, 18), QPointF(0, 52));
    metal.setColorAt(0, QColor(230, 232, 236));
    metal.setColorAt(1, QColor(150, 152, 160));
    p.setPen(QPen(QColor(110, 110, 118), 1));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(104, 20, 88, 32), 8, 8);
    p.setBrush(QColor(90, 90, 98));
    p.drawEllipse(QPointF(148, 30), 6, 4);
}

void Skin9(QPainter& p, QSize size)
{
    // Cream speech bubble.
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(12, 10, 320, 232), 26, 26);
    QPainterPath tail;
    tail.moveTo(60, 236);
    tail.lineTo(48, 274);
    tail.lineTo(104, 236);
    tail.closeSubpath();
    DrawSheet(p, sheet.united(tail).simplified(), QColor(255, 252, 215), QColor(255, 241, 170), size);
}

void NoteIcon(QPainter& p, QSize size)
{
    QPainterPath sheet;
    sheet.moveTo(3, 3);
    sheet.lineTo(27, 3);
    sheet.lineTo(27, 20);
    sheet.lineTo(19, 28);
    sheet.lineTo(3, 28);
    sheet.closeSubpath();
    DrawSheet(p, sheet, QColor(255, 247, 170), QColor(255, 226, 100), size);
    QPainterPath fold;
    fold.moveTo(27, 20);
    fold.lineTo(19, 20);
    fold.lineTo(19, 28);
    fold.closeSubpath();
    p.fillPath(fold, QColor(225, 195, 70));
    RuleLines(p, 7, 23, 10, 18, 4, QColor(150, 130, 60));
}

bool Draw(const QString& file, QSize size, double ratio, const std::function<void(QPainter&, QSize)>& draw)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, size);
    }
    if (!image.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    using Drawing = void (*)(QPainter&, QSize);
    const Drawing skins[kNoteSkinCount] = { Skin0, Skin1, Skin2, Skin3, Skin4, Skin5, Skin6, Skin7, Skin8, Skin9 };
    bool ok = true;
    const auto drawBoth = [&](const QString& name, QSize size, Drawing draw) {
        ok = Draw(folder + u'/' + name, size, 1, draw) && ok;
        ok = Draw(folder + u'/' + DoublePixelsName(name), size, 2, draw) && ok;
    };
    for (int skin = 0; skin < kNoteSkinCount; ++skin) {
        const NoteSkin& table = kNoteSkins[size_t(skin)];
        drawBoth(QString::fromUtf16(table.picture), QSize(table.width, table.height), skins[skin]);
    }
    drawBoth(u"bitmap_164.png"_s, QSize(32, 32), NoteIcon);
    return ok ? 0 : 1;
}
