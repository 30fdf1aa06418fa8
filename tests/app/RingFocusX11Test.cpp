// Runs on an X server without a window manager (a virtual display of its own, see CMakeLists.txt), where only the
// program moves the keyboard between windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "alarms/AlarmChecker.h"
#include "app/ProgramWindows.h"
#include "platform/ResourceSource.h"
#include "reminders/RingWindow.h"
#include "support/FakePlatform.h"

using namespace Qt::StringLiterals;

namespace {

TEST(RingFocusX11Test, ARingingWindowOpensAboveEverythingWithoutTakingTheKeyboard)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    InitBuiltInResources();
    FakePlatform fake;
    QLineEdit typing;
    typing.show();
    typing.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&typing));
    QTest::keyClicks(&typing, u"half a sentence"_s);

    auto alarm = std::make_shared<AlarmRecord>();
    alarm->id = "{a}";
    alarm->alarmTime = "2026-12-13 07:00:00";
    alarm->content = "Stand up";
    ProgramWindows windows(fake.services);
    const QPointer<QWidget> ringing
        = qobject_cast<QWidget*>(windows.OpenRingWindow({ alarm, 0, false, false }, 0, {}, nullptr));
    ASSERT_NE(ringing, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ringing));
    EXPECT_TRUE(ringing->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Long enough for the server's focus change to come back, had there been one.
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activeWindow(), &typing);
    EXPECT_TRUE(typing.hasFocus());
    delete ringing;
}

} // namespace
