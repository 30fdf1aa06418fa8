#pragma once

#include <QImage>
#include <QString>

// The two pictures of the rest reminder: the backdrop stretched over the whole screen and the card drawn in its
// middle. The build draws them into the language resource libraries; the reminder draws them itself only when a
// library lacks them.
struct RestCardTexts {
    QString title;
    QString advice;
    QString hint;
};

inline constexpr QSize kRestBackdropSize { 581, 381 };
inline constexpr QSize kRestCardSize { 606, 257 };
// The backdrop is black at this opacity (of 255).
inline constexpr int kRestBackdropAlpha = 189;

QImage DrawRestBackdrop();
// The card carries pixelRatio and has that many pixels to each of kRestCardSize's (rounded): 2 for screens with twice
// the pixels.
QImage DrawRestCard(const RestCardTexts& texts, qreal pixelRatio = 1);
