/*
 * Checks ChangedArea, which compares two images band by band, and DevicePixelRegion and
 * LogicalRegion, which turn a region into a screen's pixels and back, growing it to whole pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "platform/WindowPixels.h"

namespace {

struct ChangeCase {
    const char* name;
    QList<QPoint> changed;
    QRegion expected;
};

// 20 × 20 white images compared in bands of 8 rows; each case turns some pixels of the second one black.
TEST(ChangedAreaTest, FindsEachBandsChangedRowsAndColumns)
{
    // With bands of 8 rows over 20 rows, the bands are rows 0 to 7, 8 to 15 and 16 to 19; (9, 1)
    // and (2, 6) span columns 2 to 9 and rows 1 to 6, giving QRegion(2, 1, 8, 6).
    const ChangeCase cases[] = {
        { "nothing changed", {}, QRegion() },
        { "one pixel", { { 5, 3 } }, QRegion(5, 3, 1, 1) },
        { "two pixels of a band span the rows and columns between them", { { 9, 1 }, { 2, 6 } }, QRegion(2, 1, 8, 6) },
        { "bands apart", { { 2, 1 }, { 9, 12 } }, QRegion(2, 1, 1, 1) + QRegion(9, 12, 1, 1) },
        { "a band ending early at the foot of the image", { { 0, 19 }, { 19, 17 } }, QRegion(0, 17, 20, 3) },
        { "rows on both sides of a band edge", { { 4, 7 }, { 4, 8 } }, QRegion(4, 7, 1, 2) },
    };
    QImage before(20, 20, QImage::Format_ARGB32_Premultiplied);
    before.fill(Qt::white);
    for (const ChangeCase& test : cases) {
        SCOPED_TRACE(test.name);
        QImage after = before.copy();
        for (const QPoint point : test.changed) {
            // Opaque black.
            after.setPixel(point, 0xff000000u);
        }
        EXPECT_EQ(ChangedArea(before, after, 8), test.expected);
    }
}

TEST(ChangedAreaTest, AnImageOfAnotherSizeOrFormatOrNoneBeforeDiffersEverywhere)
{
    QImage after(20, 10, QImage::Format_ARGB32_Premultiplied);
    after.fill(Qt::white);
    QImage narrower(19, 10, QImage::Format_ARGB32_Premultiplied);
    narrower.fill(Qt::white);
    // A null image, one a column narrower and one in another format.
    for (const QImage& before : { QImage(), narrower, after.convertToFormat(QImage::Format_RGB32) }) {
        EXPECT_EQ(ChangedArea(before, after, 8), QRegion(0, 0, 20, 10));
    }
}

// A widget's region in a screen's pixels, and back.
TEST(DevicePixelRegionTest, RectanglesGrowToWholePixelsBothWays)
{
    EXPECT_EQ(DevicePixelRegion(QRegion(3, 4, 5, 6), 1), QRegion(3, 4, 5, 6));
    EXPECT_EQ(
        DevicePixelRegion(QRegion(3, 4, 5, 6) + QRegion(20, 0, 1, 1), 2), QRegion(6, 8, 10, 12) + QRegion(40, 0, 2, 2));
    // At 1.5 the left edge 1.5 goes down to 1 and the right edge 3 stays, giving a width of 2.
    EXPECT_EQ(DevicePixelRegion(QRegion(1, 1, 1, 1), 1.5), QRegion(1, 1, 2, 2));
    // The top 8 / 2 = 4 and the bottom 11 / 2 = 5.5, rounded up to 6, give a height of 2.
    EXPECT_EQ(LogicalRegion(QRegion(7, 8, 1, 3), 2), QRegion(3, 4, 1, 2));
    EXPECT_EQ(LogicalRegion(QRegion(6, 8, 10, 12), 2), QRegion(3, 4, 5, 6));
}

} // namespace
