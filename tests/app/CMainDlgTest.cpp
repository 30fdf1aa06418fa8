/*
 * Drives a CMainDlg built on fakes for the clock, message boxes, process launching and a temporary
 * program folder. It checks the window's title, tray icon and tray menu, that closing, minimising
 * and hiding only hide the window, and that only the exit command emits Ended. Members are built
 * in declaration order: m_platform refers to the four fakes above it and m_window to m_platform,
 * so reordering them would pass references to members not yet constructed.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>

#include "app/CMainDlg.h"
#include "app/CVelmoraApp.h"
#include "platform/LocalisedText.h"
#include "support/FakeClock.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeProcessLauncher.h"
#include "support/TempProgramFolder.h"

namespace {

class CMainDlgTest : public ::testing::Test {
protected:
    CMainDlgTest()
    {
        // Built-in resources are loaded before SetUp so the layout and captions come from them,
        // which the caption list below relies on.
        InitBuiltInResources();
        m_window.SetUp();
        m_window.show();
        // Waiting for exposure makes every test start from a window that is really shown, so later
        // isVisible checks mean something.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    FakeClock m_clock;
    FakeMessageBoxes m_messageBoxes;
    FakeProcessLauncher m_processes;
    TempProgramFolder m_folder;
    Platform m_platform { m_clock, m_messageBoxes, m_processes, m_folder.Folder() };
    CMainDlg m_window { m_platform, nullptr };
};

TEST_F(CMainDlgTest, ShowsTheLayoutWithTheProductName)
{
    EXPECT_EQ(m_window.windowTitle(), u"Velmora"_qs);
    EXPECT_NE(m_window.findChild<QTabWidget*>(u"tab_1005"_qs), nullptr);
    EXPECT_EQ(m_window.TrayIcon()->toolTip(), u"Velmora"_qs);
}

TEST_F(CMainDlgTest, CloseMinimiseAndHideCommandOnlyHideTheWindow)
{
    // The spy is created before any command, so it counts Ended across every step of the test.
    QSignalSpy ended(&m_window, &CMainDlg::Ended);
    m_window.close();
    EXPECT_FALSE(m_window.isVisible());

    m_window.show();
    m_window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(m_window.isVisible());

    m_window.show();
    m_window.OnCommand(CMainDlg::kHide);
    EXPECT_FALSE(m_window.isVisible());

    // Enter and Escape do nothing either.
    m_window.show();
    QTest::keyClick(&m_window, Qt::Key_Escape);
    QTest::keyClick(&m_window, Qt::Key_Return);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(CMainDlgTest, OnlyExitEndsTheProgram)
{
    QSignalSpy ended(&m_window, &CMainDlg::Ended);
    m_window.hide();
    // kFunTools leaves the hidden window hidden, while kOpenSettings brings it back; neither may
    // end the program.
    m_window.OnCommand(CMainDlg::kFunTools);
    EXPECT_FALSE(m_window.isVisible());
    m_window.OnCommand(CMainDlg::kOpenSettings);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(ended.count(), 0);
    m_window.OnCommand(CMainDlg::kExit);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(CMainDlgTest, TrayMenuCarriesEveryCommandWithBuiltInCaptions)
{
    QMenu* menu = m_window.TrayIcon()->contextMenu();
    ASSERT_NE(menu, nullptr);
    // Each non-separator entry is recorded as its data number, a space and its caption, and the
    // whole list is compared, so order counts too.
    QStringList commands;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            commands << QString::number(action->data().toInt()) + u' ' + action->text();
        }
    }
    EXPECT_EQ(commands,
        (QStringList { u"32780 我的闹钟"_qs, u"32782 我的便笺"_qs, u"32783 我的记事"_qs, u"32785 软件设置"_qs,
            u"32786 趣味工具"_qs, u"32788 访问主页"_qs, u"32790 帮助"_qs, u"32771 退出(&X)"_qs }));

    QSignalSpy ended(&m_window, &CMainDlg::Ended);
    // Triggering the last entry runs the same path as choosing exit from the menu, so Ended must
    // fire exactly once.
    menu->actions().constLast()->trigger();
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
