#include <gtest/gtest.h>

#include "platform/WindowPlace.h"

using namespace Qt::StringLiterals;

namespace {

TEST(WindowPlaceTest, AKeptPlaceCountsOnlyWhileItsScreenIsThereAndTheWindowFitsItsArea)
{
    const QList<ScreenArea> screens
        = { { u"HDMI-1"_s, QRect(0, 28, 1920, 1052) }, { u"DP-2, left"_s, QRect(-1280, 0, 1280, 1024) } };
    const QSize note(250, 265);
    const struct {
        QString text;
        std::optional<QPoint> expected;
    } cases[] = {
        { WindowPlaceText(QPoint(100, 200), u"HDMI-1"), QPoint(100, 200) },
        // A screen name with a comma, left of the primary screen.
        { WindowPlaceText(QPoint(-1000, 10), u"DP-2, left"), QPoint(-1000, 10) },
        // The screen is gone.
        { WindowPlaceText(QPoint(100, 200), u"VGA-1"), std::nullopt },
        // The place lies on another screen than the one named, or partly off the area.
        { WindowPlaceText(QPoint(-1000, 10), u"HDMI-1"), std::nullopt },
        { WindowPlaceText(QPoint(1800, 200), u"HDMI-1"), std::nullopt },
        { WindowPlaceText(QPoint(100, 0), u"HDMI-1"), std::nullopt },
        // Damaged or missing values.
        { u""_s, std::nullopt },
        { u"100,200"_s, std::nullopt },
        { u"x,200,HDMI-1"_s, std::nullopt },
        { u"100,,HDMI-1"_s, std::nullopt },
        { u"99999999999,200,HDMI-1"_s, std::nullopt },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(KeptWindowPlace(text, note, screens), expected);
    }
}

} // namespace
