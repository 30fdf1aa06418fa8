#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTime>

// Where the hands stand at a time, in degrees clockwise from 12 o'clock.
struct HandAngles {
    double hour = 0;
    double minute = 0;
    double second = 0;
};

HandAngles HandAnglesAt(QTime time);

// Images a skin may use are at most this wide and high, and their files at most this large: a dial is a small
// window on the desktop, and a damaged or hostile file must not take the program's memory.
inline constexpr int kMaxSkinImageSide = 2048;
inline constexpr qint64 kMaxSkinImageBytes = 16 * 1024 * 1024;

// An image file in a skin's folder, read as ReadSkinFile reads and decoded only when its header tells a size within
// the limits; a null image when the file is refused, is no image or is too large.
QImage LoadSkinImage(const QString& skinFolder, const QString& file);

// A skin's picture (picture, read from file) for a screen with pixelRatio pixels to a logical one: the picture itself
// at a ratio of 1; above it, its size times the ratio (rounded) and carrying the ratio, drawn from the file's
// twice-the-pixels companion ("dial@2x.png", see DoublePixelsName) when that is read as LoadSkinImage reads and is
// exactly twice the picture's size, else from the picture scaled smoothly. A null image when that size is beyond the
// limit: the limit holds for the pixels on the screen.
QImage SkinPictureAtRatio(const QString& skinFolder, const QString& file, const QImage& picture, qreal pixelRatio);

// The face of the desktop clock: the images of the loaded skin, decoded once per load, and the drawing of the time
// from them. The hands are drawn as their images stand for 12 o'clock, turned clockwise about their pivots, which
// sit on the dial's centre. The face is drawn with the pixels of the screen it shows on: at a device pixel ratio of
// 2 from the skin's @2x pictures, the hands turned at that many pixels, so nothing is scaled up after drawing. Sizes,
// the centre, the pivots and the shape stay in the skin's own (logical) pixels, those of its 1x pictures.
class ClockFace final {
public:
    // Loads a skin from its folder under the Theme folder for a screen with pixelRatio pixels to a logical one.
    // Every file it needs must be there, be read as ReadSkinFile reads and decode, or the face keeps the skin it had
    // and this fails.
    bool LoadSkin(const QString& themeFolder, const QString& name, qreal pixelRatio = 1);

    bool IsLoaded() const { return !m_dial.isNull() && !m_hourHand.isNull(); }
    // The dial's size, which is the window's, in logical pixels.
    QSize Size() const { return m_size; }
    // The screen pixels to a logical one the face is drawn for; frames are Size() times this, rounded.
    qreal PixelRatio() const { return m_pixelRatio; }
    QPoint Centre() const { return m_centre; }
    bool AlternatingDial() const { return m_alternatingDial; }
    // Where the dials are at least half opaque: the window's shape where windows cannot be translucent.
    const QRegion& Shape() const { return m_shape; }

    // Draws the face at a time into target, which becomes an ARGB image of the dial's size in screen pixels,
    // carrying the pixel ratio (kept between calls, so a frame allocates nothing). Does nothing while no skin is
    // loaded.
    void Paint(QImage& target, QTime time) const;

    // Draws a hand image (at the face's pixel ratio) into target turned by angle degrees clockwise about its pivot
    // (in logical pixels), the pivot on the dial's centre.
    void DrawHand(QImage& target, const QImage& hand, QPoint pivot, double angle) const;

private:
    QImage m_dial;
    QImage m_secondDial;
    QImage m_hourHand;
    QImage m_minuteHand;
    QImage m_secondHand;
    QSize m_size;
    QPoint m_centre;
    QPoint m_hourPivot;
    QPoint m_minutePivot;
    QPoint m_secondPivot;
    bool m_alternatingDial = false;
    QRegion m_shape;
    qreal m_pixelRatio = 1;
};
