// Another program holding the database: a user action waits a little while the timers go on, timer work gives up at
// once, and both say what happened without leaving the user in front of a frozen window.
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include "platform/LocalisedText.h"
#include "store/AlarmStore.h"
#include "store/CppSQLite3DB.h"
#include "store/DatabaseWait.h"
#include "store/OpenKeyedDatabase.h"
#include "store/ReadyMadeDatabase.h"
#include "store/RunGuarded.h"
#include "store/SettingsStore.h"
#include "store/StartUpReports.h"
#include "support/FakeClock.h"
#include "support/FakeMessageBoxes.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

using std::chrono::milliseconds;

// Far beyond any test's patience: a wait that ends under this limit ended for another reason.
constexpr milliseconds kForever { 600000 };
constexpr milliseconds kShortWait { 200 };

class BusyDatabaseTest : public ::testing::Test {
protected:
    BusyDatabaseTest()
    {
        SetCurrentLanguage(kEnglish, QString::fromUtf8(VELMORA_LANGUAGE_SOURCE_DIR) + u"/eng.ini"_s);
        CreateReadyMadeDatabase(File());
        // Another program's connection in the middle of a write.
        m_holder = OpenKeyedDatabase(File());
        m_holder->execute("begin exclusive;");
    }

    ~BusyDatabaseTest() override
    {
        SetDatabaseWaitLimits(m_limits);
        SetCurrentLanguage(kEnglish, QString());
    }

    QString File() const { return m_folder.Folder().DatabaseFile(); }

    void Release() { m_holder->execute("commit;"); }

    void ReadSettings()
    {
        SettingsRecord settings;
        SettingsStore(File()).read(settings);
    }

    static void ExpectBusyText(const QString& text, const QString& file)
    {
        EXPECT_TRUE(text.startsWith(u"SQLITE_BUSY[5]: "_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Another program is using Velmora's database"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"try again"_s)) << text.toStdString();
    }

    const DatabaseWaitLimits m_limits = CurrentDatabaseWaitLimits();
    TempProgramFolder m_folder;
    FakeClock m_clock { QDateTime(QDate(2012, 12, 1), QTime(7, 12, 43)) };
    FakeMessageBoxes m_messageBoxes;
    std::unique_ptr<CppSQLite3DB> m_holder;
    QObject m_context;
};

// The timers go on while the user's action waits: a timer's database work inside the wait gives up with a notice and
// the action underneath keeps waiting, and once the lock goes the action finishes as if nothing had happened.
TEST_F(BusyDatabaseTest, UserActionWaitsWithTheTimersRunningAndFinishesOnceTheLockGoes)
{
    SetDatabaseWaitLimits({ kForever, m_limits.timerWork });
    int timerWorkFailures = 0;
    QTimer::singleShot(0, &m_context, [&] {
        timerWorkFailures += RunGuardedTimerWork(m_messageBoxes, nullptr, [&] { ReadSettings(); }) ? 0 : 1;
        QTimer::singleShot(0, &m_context, [&] { Release(); });
    });

    std::string id;
    AlarmInput alarm;
    alarm.alarmTime = u"2012-12-01 08:00:00"_s;
    alarm.content = u"Typed before the lock went"_s;
    EXPECT_TRUE(RunGuarded(m_messageBoxes, nullptr, [&] { AlarmStore(File(), m_clock).add(alarm, &id); }));

    EXPECT_EQ(timerWorkFailures, 1);
    EXPECT_EQ(m_messageBoxes.notices.size(), 1);
    EXPECT_TRUE(m_messageBoxes.shown.isEmpty());
    AlarmRecord stored;
    AlarmStore(File(), m_clock).get(id, stored);
    EXPECT_EQ(stored.content, "Typed before the lock went");
}

TEST_F(BusyDatabaseTest, UserActionStopsWaitingAndSaysWhatHappened)
{
    SetDatabaseWaitLimits({ kShortWait, m_limits.timerWork });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &m_context, [&] { ++ticks; });
    ticker.start(milliseconds(1));
    m_messageBoxes.Expect(MessageAnswer::Ok);

    EXPECT_FALSE(RunGuarded(m_messageBoxes, nullptr, [&] { ReadSettings(); }));

    EXPECT_GT(ticks, 0);
    ASSERT_EQ(m_messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_messageBoxes.shown[0].caption, u"Error"_s);
    ExpectBusyText(m_messageBoxes.shown[0].text, File());
    EXPECT_TRUE(m_messageBoxes.notices.isEmpty());
}

// The lock would go at the first turn of the event loop: timer work that ran the loop, or waited for it, would
// succeed.
TEST_F(BusyDatabaseTest, TimerWorkGivesUpAtOnceWithANoticeAndNoBox)
{
    SetDatabaseWaitLimits({ kForever, m_limits.timerWork });
    QTimer::singleShot(0, &m_context, [&] { Release(); });

    EXPECT_FALSE(RunGuardedTimerWork(m_messageBoxes, nullptr, [&] { ReadSettings(); }));

    EXPECT_TRUE(m_messageBoxes.shown.isEmpty());
    ASSERT_EQ(m_messageBoxes.notices.size(), 1);
    EXPECT_EQ(m_messageBoxes.notices[0].caption, u"Error"_s);
    ExpectBusyText(m_messageBoxes.notices[0].text, File());

    // The next tick finds the database free.
    QCoreApplication::processEvents();
    EXPECT_TRUE(RunGuardedTimerWork(m_messageBoxes, nullptr, [&] { ReadSettings(); }));
    EXPECT_EQ(m_messageBoxes.notices.size(), 1);
}

// Start-up reads the database several times; once the first read has waited and reported the lock, the others give
// up at once instead of each waiting again.
TEST_F(BusyDatabaseTest, StartUpWaitsForALockedDatabaseOnlyOnce)
{
    SetDatabaseWaitLimits({ kShortWait, m_limits.timerWork });
    m_messageBoxes.Expect(MessageAnswer::Ok);
    const StartUpReports startUp;
    EXPECT_FALSE(RunGuarded(m_messageBoxes, nullptr, [&] { ReadSettings(); }));

    SetDatabaseWaitLimits({ kForever, m_limits.timerWork });
    QTimer::singleShot(0, &m_context, [&] { Release(); });
    EXPECT_FALSE(RunGuarded(m_messageBoxes, nullptr, [&] { AlarmStore(File(), m_clock).list(); }));
    EXPECT_EQ(m_messageBoxes.shown.size(), 1);
}

} // namespace
