// make-skins OUTDIR: draws the desktop clock's skins into OUTDIR (the Theme folder of the program folder), one
// folder per skin with its dial, its three hands and a setting.xml that names them and gives the points they turn
// about. The build runs this; every picture is drawn here with QPainter, anti-aliased, with soft shadows, once at its
// size and once at twice its pixels for screens with a device pixel ratio of 2 ("dial@2x.png" beside "dial.png"),
// from the same drawing in the same logical coordinates, so both have the same sizes, centre and pivots.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// An odd size, so the centre pixel the hands turn about is the middle of the dial.
constexpr int kDialSize = 201;
constexpr QPointF kCentre(kDialSize / 2.0, kDialSize / 2.0);
constexpr QPoint kCentrePixel(kDialSize / 2, kDialSize / 2);
constexpr double kPi = std::numbers::pi;

// An image of a logical size at a pixel ratio: painted in logical coordinates, it holds ratio times the pixels.
QImage Transparent(QSize size, double ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Three passes of a box blur over the alpha of an image, near enough to a Gaussian for a shadow; the radius in
// logical pixels.
QImage BlurredAlpha(const QImage& source, int logicalRadius)
{
    const int radius = int(std::lround(logicalRadius * source.devicePixelRatio()));
    const int w = source.width();
    const int h = source.height();
    std::vector<double> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            alpha[size_t(y) * size_t(w) + size_t(x)] = qAlpha(source.pixel(x, y));
        }
    }
    std::vector<double> scratch(alpha.size());
    const auto pass = [&](bool horizontal) {
        const int lines = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int line = 0; line < lines; ++line) {
            const auto at = [&](int i) -> double& {
                const int x = horizontal ? i : line;
                const int y = horizontal ? line : i;
                return alpha[size_t(y) * size_t(w) + size_t(x)];
            };
            for (int i = 0; i < length; ++i) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int j = i + k;
                    sum += (j >= 0 && j < length) ? at(j) : 0;
                }
                const int x = horizontal ? i : line;
                const int y = horizontal ? line : i;
                scratch[size_t(y) * size_t(w) + size_t(x)] = sum / (2 * radius + 1);
            }
        }
        alpha.swap(scratch);
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    QImage shadow = Transparent(source.deviceIndependentSize().toSize(), source.devicePixelRatio());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = std::clamp(int(std::lround(alpha[size_t(y) * size_t(w) + size_t(x)])), 0, 255);
            shadow.setPixel(x, y, qRgba(0, 0, 0, a));
        }
    }
    return shadow;
}

// Puts a soft shadow of what the image holds beneath it.
void AddShadow(QImage& image, QPointF offset, int radius, double opacity)
{
    const QImage shadow = BlurredAlpha(image, radius);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.setOpacity(opacity);
    painter.drawImage(offset, shadow);
}

QPointF Polar(double angleDegrees, double radius)
{
    const double radians = angleDegrees * kPi / 180;
    return kCentre + QPointF(radius * std::sin(radians), -radius * std::cos(radians));
}

// A tick or bar marker along the radius, from inner to outer.
void Tick(QPainter& painter, double angle, double inner, double outer, double width, const QColor& colour,
    Qt::PenCapStyle cap = Qt::FlatCap)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, cap));
    painter.drawLine(Polar(angle, inner), Polar(angle, outer));
}

void Numerals(
    QPainter& painter, const QStringList& texts, double radius, const QFont& font, const QColor& colour, int step = 1)
{
    painter.setFont(font);
    painter.setPen(colour);
    for (int hour = step; hour <= 12; hour += step) {
        const QPointF at = Polar(hour * 30, radius);
        const QRectF box(at - QPointF(24, 16), QSizeF(48, 32));
        painter.drawText(box, Qt::AlignCenter, texts[hour - 1]);
    }
}

QFont Font(const QString& family, double pixels, int weight = QFont::Normal)
{
    QFont font(family);
    font.setPixelSize(int(pixels));
    font.setWeight(QFont::Weight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A hand drawn pointing at 12 o'clock: its outline in coordinates about the pivot (y grows downwards, so the tip
// is at negative y), how it is filled, and the hub disc over the pivot.
struct HandDesign {
    QPainterPath outline;
    QBrush fill;
    QPen edge = Qt::NoPen;
    double hubRadius = 4;
    QColor hub;
    // Drawn after the outline and the hub (a lume stripe, a cap).
    std::function<void(QPainter&)> extra;
};

struct HandImage {
    QImage image;
    QPoint pivot;
};

HandImage DrawHand(double ratio, const HandDesign& design)
{
    constexpr int kShadowRadius = 2;
    constexpr int kMargin = 3 * kShadowRadius + 3;
    const QRectF bounds = design.outline.boundingRect().united(
        QRectF(-design.hubRadius, -design.hubRadius, 2 * design.hubRadius, 2 * design.hubRadius));
    const QPoint pivot(int(std::ceil(-bounds.left())) + kMargin, int(std::ceil(-bounds.top())) + kMargin);
    const QSize size(pivot.x() + int(std::ceil(bounds.right())) + kMargin + 1,
        pivot.y() + int(std::ceil(bounds.bottom())) + kMargin + 1);
    QImage image = Transparent(size, ratio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pivot is the centre of its pixel, so the hand turns about that pixel.
        painter.translate(pivot + QPointF(0.5, 0.5));
        painter.setPen(design.edge);
        painter.setBrush(design.fill);
        painter.drawPath(design.outline);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design.hub);
        painter.drawEllipse(QPointF(0, 0), design.hubRadius, design.hubRadius);
        if (design.extra) {
            design.extra(painter);
        }
    }
    // A shadow all round, so it looks the same whichever way the hand turns.
    AddShadow(image, QPointF(0, 0), kShadowRadius, 0.55);
    return { image, pivot };
}

QPainterPath Tapered(double length, double tail, double baseWidth, double tipWidth)
{
    QPainterPath path;
    path.moveTo(-baseWidth / 2, tail);
    path.lineTo(-tipWidth / 2, -length);
    path.lineTo(tipWidth / 2, -length);
    path.lineTo(baseWidth / 2, tail);
    path.closeSubpath();
    return path;
}

QPainterPath RoundBar(double length, double tail, double width)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(-width / 2, -length, width, length + tail), width / 2, width / 2);
    return path;
}

// A slender leaf: widest a third of the way out, pointed at the tip.
QPainterPath Leaf(double length, double tail, double width)
{
    QPainterPath path;
    path.moveTo(0, -length);
    path.cubicTo(width * 0.55, -length * 0.6, width * 0.6, -length * 0.2, width * 0.2, tail);
    path.lineTo(-width * 0.2, tail);
    path.cubicTo(-width * 0.6, -length * 0.2, -width * 0.55, -length * 0.6, 0, -length);
    path.closeSubpath();
    return path;
}

QPainterPath WithDisc(QPainterPath path, double at, double radius)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(0, -at), radius, radius);
    return path.united(disc);
}

// A dial: its picture drawn on a transparent square, then given a soft shadow below it.
QImage Dial(double ratio, const std::function<void(QPainter&)>& draw, double shadowOpacity = 0.5)
{
    QImage image = Transparent(QSize(kDialSize, kDialSize), ratio);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        draw(painter);
    }
    AddShadow(image, QPointF(0, 3), 3, shadowOpacity);
    return image;
}

void Disc(QPainter& painter, double radius, const QBrush& brush, const QPen& pen = Qt::NoPen)
{
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawEllipse(kCentre, radius, radius);
}

QRadialGradient Radial(const QColor& inner, const QColor& outer, double radius, QPointF focus = kCentre)
{
    QRadialGradient gradient(kCentre, radius, focus);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    return gradient;
}

// A metal ring between two radii, lit from the top left.
void Bezel(QPainter& painter, double outer, double inner, const QColor& light, const QColor& dark)
{
    QLinearGradient gradient(kCentre - QPointF(outer, outer), kCentre + QPointF(outer, outer));
    gradient.setColorAt(0, light);
    gradient.setColorAt(0.5, dark);
    gradient.setColorAt(1, light.darker(130));
    QPainterPath ring;
    ring.addEllipse(kCentre, outer, outer);
    QPainterPath hole;
    hole.addEllipse(kCentre, inner, inner);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(ring.subtracted(hole));
}

struct Skin {
    QString name;
    QImage dial;
    QImage secondDial;
    HandImage hour;
    HandImage minute;
    HandImage second;
};

const QStringList kArabic
    = { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s };
const QStringList kRoman = { u"I"_s, u"II"_s, u"III"_s, u"IIII"_s, u"V"_s, u"VI"_s, u"VII"_s, u"VIII"_s, u"IX"_s,
    u"X"_s, u"XI"_s, u"XII"_s };

Skin Classic(double ratio)
{
    const QColor ink(0x1f, 0x2a, 0x44);
    Skin skin { u"Classic"_s, {}, {}, {}, {}, {} };
    skin.dial = Dial(ratio, [&](QPainter& p) {
        Bezel(p, 92, 82, QColor(0xf4, 0xdc, 0x8c), QColor(0x9a, 0x74, 0x28));
        Disc(p, 82, Radial(QColor(0xfd, 0xf8, 0xea), QColor(0xec, 0xe0, 0xc2), 90, kCentre - QPointF(20, 25)));
        for (int minute = 0; minute < 60; ++minute) {
            if (minute % 5 == 0) {
                Tick(p, minute * 6, 70, 79, 2.6, ink);
            } else {
                Tick(p, minute * 6, 75, 79, 1, ink);
            }
        }
        Numerals(p, kArabic, 58, Font(u"DejaVu Serif"_s, 17), ink);
    });
    const QColor hands(0x18, 0x20, 0x38);
    skin.hour = DrawHand(ratio, { Leaf(44, 10, 11), hands, Qt::NoPen, 6, hands, {} });
    skin.minute = DrawHand(ratio, { Leaf(68, 12, 8), hands, Qt::NoPen, 5, hands, {} });
    const QColor red(0xb8, 0x1d, 0x24);
    skin.second
        = DrawHand(ratio, { WithDisc(RoundBar(74, 20, 1.6), -16, 3.5), red, Qt::NoPen, 3.5, red, [](QPainter& p) {
                               p.setBrush(QColor(0xe8, 0xc8, 0x70));
                               p.drawEllipse(QPointF(0, 0), 1.5, 1.5);
                           } });
    return skin;
}

Skin Modern(double ratio)
{
    Skin skin { u"Modern"_s, {}, {}, {}, {}, {} };
    const QColor graphite(0x33, 0x36, 0x3b);
    skin.dial = Dial(
        ratio,
        [&](QPainter& p) {
            Disc(p, 90, Radial(QColor(0xff, 0xff, 0xff), QColor(0xee, 0xef, 0xf1), 95, kCentre - QPointF(0, 30)),
                QPen(QColor(0xd4, 0xd6, 0xda), 1.5));
            for (int hour = 0; hour < 12; ++hour) {
                Tick(p, hour * 30, 70, 82, hour % 3 == 0 ? 4 : 2.5, graphite, Qt::RoundCap);
            }
        },
        0.35);
    skin.hour = DrawHand(ratio, { RoundBar(46, 8, 6), graphite, Qt::NoPen, 5, graphite, {} });
    skin.minute = DrawHand(ratio, { RoundBar(72, 8, 4), graphite, Qt::NoPen, 4.5, graphite, {} });
    const QColor orange(0xf2, 0x6b, 0x1d);
    skin.second = DrawHand(ratio, { RoundBar(80, 16, 1.6), orange, Qt::NoPen, 3.5, orange, [](QPainter& p) {
                                       p.setBrush(Qt::white);
                                       p.drawEllipse(QPointF(0, 0), 1.4, 1.4);
                                   } });
    return skin;
}

Skin Midnight(double ratio)
{
    Skin skin { u"Midnight"_s, {}, {}, {}, {}, {} };
    const QColor lume(0x7d, 0xf9, 0xe1);
    skin.dial = Dial(ratio, [&](QPainter& p) {
        Bezel(p, 92, 84, QColor(0x5b, 0x60, 0x6a), QColor(0x14, 0x16, 0x1a));
        Disc(p, 84, Radial(QColor(0x26, 0x2b, 0x36), QColor(0x0b, 0x0d, 0x12), 88, kCentre - QPointF(0, 20)));
        for (int minute = 0; minute < 60; ++minute) {
            if (minute % 15 == 0) {
                continue;
            }
            if (minute % 5 == 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(lume);
                p.drawEllipse(Polar(minute * 6, 74), 3.2, 3.2);
            } else {
                Tick(p, minute * 6, 77, 81, 1, QColor(0x8a, 0x92, 0xa0));
            }
        }
        p.setFont(Font(u"DejaVu Sans"_s, 20, QFont::Bold));
        p.setPen(QColor(0xe6, 0xea, 0xf0));
        const QStringList quarter = { u"12"_s, u"3"_s, u"6"_s, u"9"_s };
        for (int i = 0; i < 4; ++i) {
            const QPointF at = Polar(i * 90, 70);
            p.drawText(QRectF(at - QPointF(20, 14), QSizeF(40, 28)), Qt::AlignCenter, quarter[i]);
        }
    });
    const QColor steel(0xdd, 0xe2, 0xea);
    const auto stripe = [lume](double from, double to) {
        return [lume, from, to](QPainter& p) {
            p.setPen(QPen(lume, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -from), QPointF(0, -to));
        };
    };
    skin.hour = DrawHand(ratio, { Tapered(46, 8, 8, 5), steel, Qt::NoPen, 6, steel, stripe(14, 42) });
    skin.minute = DrawHand(ratio, { Tapered(70, 8, 6, 3.5), steel, Qt::NoPen, 5, steel, stripe(14, 66) });
    skin.second = DrawHand(ratio, { WithDisc(RoundBar(78, 18, 1.4), 60, 3), lume, Qt::NoPen, 3.5, lume, {} });
    return skin;
}

// Grain of a board cut along the trunk: long, gently wavering stripes of lighter and darker wood.
QColor WoodAt(double x, double y)
{
    const double wobble = 3.0 * std::sin(x * 0.021 + 0.8) + 1.4 * std::sin(x * 0.057 + y * 0.011);
    const double stripe = 0.5 + 0.5 * std::sin((y + wobble * 2.2) * 0.21 + std::sin(y * 0.035) * 1.6);
    const double fine = 0.5 + 0.5 * std::sin((y + wobble) * 1.37 + x * 0.004);
    const QColor light(0xcf, 0x9b, 0x63);
    const QColor dark(0xa8, 0x6e, 0x3c);
    const double k = std::pow(stripe, 1.6) * 0.8 + fine * 0.2;
    return QColor::fromRgbF(float(dark.redF() + (light.redF() - dark.redF()) * k),
        float(dark.greenF() + (light.greenF() - dark.greenF()) * k),
        float(dark.blueF() + (light.blueF() - dark.blueF()) * k));
}

Skin Wooden(double ratio)
{
    Skin skin { u"Wooden"_s, {}, {}, {}, {}, {} };
    // The grain at the dial's pixels, each sampled at its logical place; the brush lays one on each pixel.
    const int woodSize = int(std::lround(kDialSize * ratio));
    QImage wood(woodSize, woodSize, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < woodSize; ++y) {
        for (int x = 0; x < woodSize; ++x) {
            wood.setPixelColor(x, y, WoodAt(x / ratio, y / ratio));
        }
    }
    QBrush woodBrush(wood);
    woodBrush.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const QColor ink(0x2e, 0x16, 0x06);
    skin.dial = Dial(ratio, [&](QPainter& p) {
        // The round board, darker towards its edge, with a turned groove near the rim.
        p.setPen(Qt::NoPen);
        p.setBrush(woodBrush);
        p.drawEllipse(kCentre, 91, 91);
        QRadialGradient vignette(kCentre, 91);
        vignette.setColorAt(0.75, QColor(0, 0, 0, 0));
        vignette.setColorAt(1, QColor(40, 18, 4, 120));
        p.setBrush(vignette);
        p.drawEllipse(kCentre, 91, 91);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(60, 30, 10, 150), 1.6));
        p.drawEllipse(kCentre, 80, 80);
        p.setPen(QPen(QColor(255, 230, 190, 90), 1));
        p.drawEllipse(kCentre, 81.5, 81.5);
        for (int minute = 0; minute < 60; minute += 5) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(Polar(minute * 6, 75), 1.8, 1.8);
        }
        Numerals(p, kRoman, 62, Font(u"DejaVu Serif"_s, 14, QFont::Bold), ink);
    });
    QLinearGradient brass(QPointF(-6, 0), QPointF(6, 0));
    brass.setColorAt(0, QColor(0xf6, 0xd9, 0x7c));
    brass.setColorAt(0.5, QColor(0xc4, 0x93, 0x2f));
    brass.setColorAt(1, QColor(0x8c, 0x62, 0x18));
    const QPen edge(QColor(0x5a, 0x3a, 0x0c), 0.8);
    skin.hour = DrawHand(ratio, { Leaf(44, 10, 12), brass, edge, 6, QColor(0xc4, 0x93, 0x2f), {} });
    skin.minute = DrawHand(ratio, { Leaf(66, 12, 9), brass, edge, 5, QColor(0xc4, 0x93, 0x2f), {} });
    const QColor dark(0x2c, 0x16, 0x08);
    skin.second = DrawHand(ratio, { RoundBar(74, 18, 1.5), dark, Qt::NoPen, 3.5, dark, {} });
    return skin;
}

Skin StationClock(double ratio)
{
    Skin skin { u"Station clock"_s, {}, {}, {}, {}, {} };
    skin.dial = Dial(ratio, [&](QPainter& p) {
        Bezel(p, 93, 86, QColor(0xe8, 0xea, 0xee), QColor(0x55, 0x5a, 0x62));
        Disc(p, 86, QColor(0xfb, 0xfb, 0xfb));
        for (int minute = 0; minute < 60; ++minute) {
            if (minute % 5 == 0) {
                Tick(p, minute * 6, 60, 82, 7, Qt::black);
            } else {
                Tick(p, minute * 6, 76, 82, 2.2, Qt::black);
            }
        }
    });
    skin.hour = DrawHand(ratio, { Tapered(52, 16, 11, 9), QColor(Qt::black), Qt::NoPen, 5, QColor(Qt::black), {} });
    skin.minute = DrawHand(ratio, { Tapered(80, 18, 9, 6.5), QColor(Qt::black), Qt::NoPen, 5, QColor(Qt::black), {} });
    const QColor red(0xd7, 0x1f, 0x1f);
    skin.second = DrawHand(ratio, { WithDisc(RoundBar(58, 24, 2.4), 58, 8), red, Qt::NoPen, 4, red, {} });
    return skin;
}

// A butterfly seen from above, its wings spread (open = 1) or nearly closed over its back (open near 0).
void Butterfly(QPainter& p, QPointF at, double open)
{
    p.save();
    p.translate(at);
    const QColor body(0x3b, 0x24, 0x44);
    for (int side : { -1, 1 }) {
        p.save();
        p.scale(side * (0.25 + 0.75 * open), 1);
        QLinearGradient fore(QPointF(0, -20), QPointF(26, 0));
        fore.setColorAt(0, QColor(0xff, 0x9b, 0x3d));
        fore.setColorAt(1, QColor(0xe0, 0x4f, 0x86));
        QPainterPath upper;
        upper.moveTo(1, -2);
        upper.cubicTo(8, -26, 30, -24, 27, -8);
        upper.cubicTo(25, 0, 10, 2, 1, 1);
        QPainterPath lower;
        lower.moveTo(1, 2);
        lower.cubicTo(14, 2, 24, 10, 17, 19);
        lower.cubicTo(11, 25, 4, 16, 1, 6);
        p.setPen(QPen(body, 1.2));
        p.setBrush(fore);
        p.drawPath(upper);
        p.setBrush(QColor(0xf2, 0x6d, 0x8e));
        p.drawPath(lower);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(18, -12), 3, 3);
        p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QPointF(0, 2), 2.2, 10);
    p.setPen(QPen(body, 1));
    p.drawLine(QPointF(0, -7), QPointF(-5, -15));
    p.drawLine(QPointF(0, -7), QPointF(5, -15));
    p.restore();
}

QImage ButterflyDial(double ratio, double open)
{
    const QColor violet(0x5b, 0x3f, 0x8c);
    return Dial(ratio, [&](QPainter& p) {
        Bezel(p, 92, 84, QColor(0xd9, 0xc8, 0xf0), QColor(0x7a, 0x5f, 0xa8));
        QRadialGradient sky(kCentre - QPointF(0, 30), 110);
        sky.setColorAt(0, QColor(0xf4, 0xfb, 0xff));
        sky.setColorAt(1, QColor(0xc9, 0xe6, 0xf5));
        Disc(p, 84, sky);
        // Meadow flowers along the bottom of the face.
        const QColor petals[] = { QColor(0xff, 0xc4, 0xd8), QColor(0xff, 0xf0, 0x9a), QColor(0xd8, 0xc4, 0xff) };
        for (int i = 0; i < 7; ++i) {
            const QPointF flower = kCentre + QPointF(-48 + i * 16, 56 + (i % 2) * 6);
            p.setPen(Qt::NoPen);
            p.setBrush(petals[i % 3]);
            for (int k = 0; k < 5; ++k) {
                const double a = k * 72 * kPi / 180;
                p.drawEllipse(flower + QPointF(3.2 * std::cos(a), 3.2 * std::sin(a)), 2.4, 2.4);
            }
            p.setBrush(QColor(0xf0, 0xa0, 0x30));
            p.drawEllipse(flower, 1.6, 1.6);
        }
        for (int hour = 0; hour < 12; ++hour) {
            p.setPen(Qt::NoPen);
            p.setBrush(violet);
            const double r = hour % 3 == 0 ? 4 : 2.4;
            p.drawEllipse(Polar(hour * 30, 74), r, r);
        }
        Butterfly(p, kCentre + QPointF(0, 34), open);
    });
}

Skin ButterflyClock(double ratio)
{
    Skin skin { u"Butterfly clock"_s, ButterflyDial(ratio, 1), ButterflyDial(ratio, 0.35), {}, {}, {} };
    const QColor violet(0x4a, 0x2f, 0x78);
    skin.hour = DrawHand(ratio, { RoundBar(42, 8, 6), violet, Qt::NoPen, 5.5, violet, {} });
    skin.minute = DrawHand(ratio, { RoundBar(66, 8, 4), violet, Qt::NoPen, 4.5, violet, {} });
    const QColor pink(0xe0, 0x4f, 0x86);
    skin.second = DrawHand(ratio, { WithDisc(RoundBar(74, 16, 1.4), 66, 3), pink, Qt::NoPen, 3.2, pink, {} });
    return skin;
}

bool SavePictures(const QString& path, const Skin& skin, const QString& mark)
{
    const auto save
        = [&](const QImage& image, const QString& name) { return image.save(path + u'/' + name + mark + u".png"_s); };
    bool saved = save(skin.dial, u"dial"_s) && save(skin.hour.image, u"hour"_s) && save(skin.minute.image, u"minute"_s)
        && save(skin.second.image, u"second"_s);
    if (!skin.secondDial.isNull()) {
        saved = saved && save(skin.secondDial, u"dial1"_s);
    }
    return saved;
}

// Writes a skin's folder: its pictures at their size and at twice the pixels, and the setting.xml that names the
// former (the program finds the latter beside them).
bool Write(const QString& folder, const Skin& skin, const Skin& doubled)
{
    const QString path = folder + u'/' + skin.name;
    if (!QDir().mkpath(path)) {
        return false;
    }
    const bool saved = SavePictures(path, skin, QString()) && SavePictures(path, doubled, u"@2x"_s);
    QFile file(path + u"/setting.xml"_s);
    if (!saved || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // Read by position: dial, hour, minute and second hand, each with its image and the x and y of its centre or
    // pivot; the names are for people.
    const auto part = [](const QString& tag, const QString& image, QPoint point) {
        return u"  <%1>\n    <image>%2</image>\n    <x>%3</x>\n    <y>%4</y>\n  </%1>\n"_s.arg(tag, image)
            .arg(point.x())
            .arg(point.y());
    };
    QTextStream out(&file);
    out << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clock>\n"_s << part(u"dial"_s, u"dial.png"_s, kCentrePixel)
        << part(u"hour"_s, u"hour.png"_s, skin.hour.pivot) << part(u"minute"_s, u"minute.png"_s, skin.minute.pivot)
        << part(u"second"_s, u"second.png"_s, skin.second.pivot) << u"</clock>\n"_s;
    return out.status() == QTextStream::Ok && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        qCritical("usage: make-skins OUTDIR");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    using Drawing = Skin (*)(double);
    for (const Drawing draw : { Classic, Modern, Midnight, Wooden, StationClock, ButterflyClock }) {
        const Skin skin = draw(1);
        if (!Write(folder, skin, draw(2))) {
            qCritical("cannot write the skin %s", qUtf8Printable(skin.name));
            return 1;
        }
    }
    return 0;
}
