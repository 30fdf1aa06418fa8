#include <gtest/gtest.h>

#include "app/DisplayPlatform.h"

namespace {

TEST(DisplayPlatformTest, AWaylandSessionWithXWaylandRunsOnX11UnlessTheUserChoseAPlatform)
{
    const struct {
        const char* chosen;
        const char* sessionType;
        const char* waylandDisplay;
        const char* x11Display;
        const char* expected;
    } cases[] = {
        { "", "wayland", "wayland-0", ":0", "xcb" },
        // A compositor started by hand sets no session type.
        { "", "", "wayland-0", ":1", "xcb" },
        // No X server beside it: Qt's own choice (Wayland).
        { "", "wayland", "wayland-0", "", "" },
        // The user's choice stands.
        { "wayland", "wayland", "wayland-0", ":0", "" },
        { "offscreen", "wayland", "wayland-0", ":0", "" },
        // An X11 session.
        { "", "x11", "", ":0", "" },
        { "", "", "", "", "" },
    };
    for (const auto& [chosen, sessionType, waylandDisplay, x11Display, expected] : cases) {
        SCOPED_TRACE(testing::Message() << chosen << '|' << sessionType << '|' << waylandDisplay << '|' << x11Display);
        EXPECT_EQ(PreferredPlatform(chosen, sessionType, waylandDisplay, x11Display), QByteArray(expected));
    }
}

} // namespace
