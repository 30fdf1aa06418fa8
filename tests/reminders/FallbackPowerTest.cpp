/*
 * Checks FallbackPower. It asks a first power object to power off or restart and, when that object
 * refuses, starts systemctl through the process launcher instead. A FakePower plays the first
 * object and a FakeProcessLauncher records the commands.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "platform/Power.h"
#include "support/FakePower.h"
#include "support/FakeProcessLauncher.h"

using namespace Qt::StringLiterals;

namespace {

// The program and arguments of every start, one string each.
QStringList Started(const FakeProcessLauncher& processes)
{
    // Joins program and arguments with single blanks, e.g. "systemctl poweroff -i", so a whole
    // command compares as one string.
    QStringList started;
    for (const FakeProcessLauncher::Start& start : processes.started) {
        started.append((QStringList { start.program } + start.arguments).join(u' '));
    }
    return started;
}

class FallbackPowerTest : public ::testing::Test {
protected:
    FakePower m_first;
    FakeProcessLauncher m_processes;
};

TEST_F(FallbackPowerTest, PowerOffAsksSystemctlOnlyWhenRefused)
{
    for (const bool refuse : { false, true }) {
        SCOPED_TRACE(refuse);
        m_first.refuse = refuse;
        m_processes.started.clear();
        FallbackPower power(m_first, m_processes);
        EXPECT_EQ(power.PowerOff(), !refuse);
        EXPECT_EQ(Started(m_processes), refuse ? QStringList { u"systemctl poweroff -i"_s } : QStringList());
    }
    // The first object is asked in both cases, refused or not.
    EXPECT_EQ(m_first.powerOffs, 2);
}

TEST_F(FallbackPowerTest, RefusedRestartAsksSystemctlOnceTheNoticeIsOver)
{
    {
        FallbackPower power(m_first, m_processes);
        EXPECT_TRUE(power.Restart(u"notice"_s, 0));
        // Lets queued work run, to show that an accepted restart starts nothing.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_processes.started.isEmpty());
        EXPECT_EQ(m_first.restartMessage, u"notice"_s);

        m_first.refuse = true;
        // Returns false at once, even though a fallback will still follow.
        EXPECT_FALSE(power.Restart(u"notice"_s, 0));
        // Not at once: the notice promised its delay.
        EXPECT_TRUE(m_processes.started.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_processes.started.isEmpty(); }, 2000));
        EXPECT_EQ(Started(m_processes), QStringList { u"systemctl reboot"_s });
    }
    {
        // A restart still waiting goes with its power object.
        m_processes.started.clear();
        auto power = std::make_unique<FallbackPower>(m_first, m_processes);
        // m_first.refuse is still true from above, so this restart is refused and its fallback is
        // pending when the object is destroyed.
        EXPECT_FALSE(power->Restart(u"notice"_s, 0));
        power.reset();
        QTest::qWait(50);
        EXPECT_TRUE(m_processes.started.isEmpty());
    }
}

} // namespace
