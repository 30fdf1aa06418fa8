/*
 * Checks how built-in pictures are loaded for a screen's pixel ratio. Above one pixel to one, the
 * doubled-pixel picture is used when it exists, and its ratio is set so the logical size stays the
 * same. QImage and QPixmap loading are checked to agree.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "platform/ResourceSource.h"

using namespace Qt::StringLiterals;

namespace {

// The banner comes with a picture at twice the pixels; the alarm list's mark does not.
TEST(ResourcePictureTest, AboveOnePixelToOneThePictureAtTwiceThePixelsIsTakenAtTheSameSize)
{
    // The built-in resources must be registered before any picture can be loaded from them.
    InitBuiltInResources();
    const struct {
        const char16_t* name;
        qreal screenRatio;
        qreal pictureRatio;
        QSize logicalSize;
    } cases[] = {
        { u"bitmap_145.png", 1, 1, QSize(280, 90) },
        { u"bitmap_145.png", 2, 2, QSize(280, 90) },
        { u"bitmap_145.png", 1.5, 2, QSize(280, 90) },
        { u"bitmap_161.png", 2, 1, QSize(32, 32) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " at " + std::to_string(c.screenRatio));
        const QImage image = LoadPictureImage(c.name, c.screenRatio);
        EXPECT_EQ(image.devicePixelRatio(), c.pictureRatio);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(c.logicalSize));
        const QPixmap pixmap = LoadPicture(c.name, c.screenRatio);
        EXPECT_EQ(pixmap.devicePixelRatio(), c.pictureRatio);
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(c.logicalSize));
    }
}

} // namespace
