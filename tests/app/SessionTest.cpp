/*
 * Drives Session with FakeWindows, which records each window the session asks for and returns
 * plain QObjects. Tests delete those objects to act out a window closing. Alarms are written
 * straight to the database, the fake clock is set by hand, and the timers are fired by hand. So a
 * tick happens exactly when a test calls OnTimer or Tick. The tests check which windows open and
 * how they stack, that closed ones drop from the session's lists, and that callbacks handed to the
 * windows reach the session.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "alarms/AlarmEngine.h"
#include "app/Session.h"
#include "notes/DesktopNotes.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"
#include "reminders/RestReminder.h"
#include "store/SettingsStore.h"
#include "support/FakePlatform.h"

using namespace Qt::StringLiterals;

namespace {

// Stand-ins for the session's windows: plain objects, so the session runs without a display.
class FakeWindows final : public SessionWindows {
public:
    struct Ring {
        std::string alarmId;
        int ringPlayType = -1;
        Snooze snooze;
        QObject* above = nullptr;
        // The QPointer turns null once the window is deleted, whether by the test or by the
        // session.
        QPointer<QObject> window;
    };

    QObject* OpenRingWindow(const AlarmRing& ring, int ringPlayType, Snooze snooze, QObject* above) override
    {
        auto* window = new QObject;
        rings.push_back({ ring.alarm->id, ringPlayType, std::move(snooze), above, window });
        return window;
    }
    QObject* OpenRestVeil(int workedMinutes, std::function<void(RestChoice)> chosen) override
    {
        ++restVeils;
        veilWorked.push_back(workedMinutes);
        // Only the latest choice callback is kept; the tests call it to answer the most recent
        // veil.
        veilChosen = std::move(chosen);
        return new QObject;
    }
    void GiveKeyboard(QObject* window) override { keyboardGiven.push_back(window); }
    QObject* OpenDesktopClock(std::function<void()> bringMainWindow) override
    {
        ++clocks;
        doubleClick = std::move(bringMainWindow);
        return new QObject;
    }
    // No desktop notes are opened in these tests.
    std::unique_ptr<DesktopNotes> OpenDesktopNotes(NoteRegistry&, NoteEvents&) override { return nullptr; }

    std::vector<Ring> rings;
    int restVeils = 0;
    std::vector<int> veilWorked;
    std::function<void(RestChoice)> veilChosen;
    std::vector<QObject*> keyboardGiven;
    int clocks = 0;
    std::function<void()> doubleClick;
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        // Set to 09:15 on 2026-12-08, so alarms set for that minute are due at the first tick.
        m_fake.clock.Set(QDateTime(QDate(2026, 12, 8), QTime(9, 15, 0)));
        CreateReadyMadeDatabase(m_fake.folder.Folder().DatabaseFile());
    }

    std::string AddAlarm(const QString& time)
    {
        AlarmInput alarm;
        alarm.alarmTime = time;
        alarm.content = u"Stand up"_s;
        std::string id;
        // Writes through the store rather than the session, so the session first sees the alarm
        // when it checks on a tick.
        EXPECT_TRUE(AlarmStore(m_fake.folder.Folder().DatabaseFile(), m_fake.clock).add(alarm, &id));
        return id;
    }

    FakePlatform m_fake;
    FakeWindows m_windows;
};

TEST_F(SessionTest, DueAlarmsOpenRingWindowsEachBelowTheNewestStillOpen)
{
    const std::string first = AddAlarm(u"2026-12-08 09:15:00"_s);
    const std::string second = AddAlarm(u"2026-12-08 09:15:00"_s);
    Session session(m_fake.services, m_windows);
    session.Start();
    // Both alarms fall due on this one tick. The first opens with nothing above it. The second is
    // placed against the first, the newest ring window still open.
    session.Alarms().OnTimer(AlarmChecker::kTickTimer);

    ASSERT_EQ(m_windows.rings.size(), 2U);
    EXPECT_EQ(m_windows.rings[0].alarmId, first);
    EXPECT_EQ(m_windows.rings[0].above, nullptr);
    EXPECT_EQ(m_windows.rings[1].above, m_windows.rings[0].window);
    EXPECT_EQ(session.RingWindows().size(), 2U);

    // A window whose ring ended is forgotten; the next one stands below the newest still open.
    delete m_windows.rings[1].window;
    // RingWindows keeps only windows that are still alive.
    EXPECT_EQ(session.RingWindows(), std::vector<QObject*> { m_windows.rings[0].window.data() });

    // A snooze from the window reaches the engine, which rings the alarm again when it is due.
    m_windows.rings[0].snooze(0, 5);
    // Five minutes after 09:15 is 09:20, when the snoozed alarm is due again. Its new window is
    // placed against the first, the only ring window still open.
    m_fake.clock.Set(QDateTime(QDate(2026, 12, 8), QTime(9, 20, 0)));
    session.Alarms().Tick(m_fake.clock.Now());
    ASSERT_EQ(m_windows.rings.size(), 3U);
    EXPECT_EQ(m_windows.rings[2].alarmId, first);
    EXPECT_EQ(m_windows.rings[2].above, m_windows.rings[0].window);
}

TEST_F(SessionTest, WindowsStillOpenGoWithTheSession)
{
    AddAlarm(u"2026-12-08 09:15:00"_s);
    QPointer<QObject> ring;
    QPointer<QObject> clock;
    {
        Session session(m_fake.services, m_windows);
        session.Start();
        session.Alarms().OnTimer(AlarmChecker::kTickTimer);
        session.ShowDesktopClock(true);
        ASSERT_EQ(m_windows.rings.size(), 1U);
        ring = m_windows.rings[0].window;
        clock = session.DesktopClock();
        ASSERT_FALSE(clock.isNull());
    }
    // Both pointers are null once the session is destroyed, so the session deleted the windows it
    // still held.
    EXPECT_TRUE(ring.isNull());
    EXPECT_TRUE(clock.isNull());
}

TEST_F(SessionTest, TheDesktopClockIsOneAndItsDoubleClickAsksForTheMainWindow)
{
    Session session(m_fake.services, m_windows);
    session.Start();
    EXPECT_EQ(session.DesktopClock(), nullptr);
    session.ShowDesktopClock(true);
    session.ShowDesktopClock(true);
    // The second show finds the clock already open and opens no other.
    EXPECT_EQ(m_windows.clocks, 1);

    int asked = 0;
    QObject::connect(&session, &Session::MainWindowWanted, [&] { ++asked; });
    m_windows.doubleClick();
    EXPECT_EQ(asked, 1);

    const QPointer<QObject> clock = session.DesktopClock();
    session.ShowDesktopClock(false);
    // Hiding deletes the clock, so the next show opens a new one.
    EXPECT_TRUE(clock.isNull());
    session.ShowDesktopClock(true);
    EXPECT_EQ(m_windows.clocks, 2);
}

TEST_F(SessionTest, RestRemindersDoNotStackAndTheVeilsChoiceReachesTheCount)
{
    SettingsStore(m_fake.folder.Folder().DatabaseFile()).setRestRemind(true);
    Session session(m_fake.services, m_windows);
    session.Start();
    const auto minutes = [&](int count) {
        for (int minute = 0; minute < count; ++minute) {
            session.OnTimer(Session::kRestTimer);
        }
    };
    // Three hours away: one veil, not three.
    minutes(180);
    // Each kRestTimer call counts one minute. The veil opens at minute 60, and no other opens
    // while it stays open, however long the work goes on.
    EXPECT_EQ(m_windows.restVeils, 1);
    EXPECT_EQ(session.RestVeils().size(), 1U);
    EXPECT_EQ(m_windows.veilWorked, std::vector<int> { 60 });

    // Put off: it closes and the next comes five minutes later, with the work counted since the last break.
    m_windows.veilChosen(RestChoice::PutOff);
    delete session.RestVeils().front();
    minutes(5);
    EXPECT_EQ(m_windows.restVeils, 2);
    // After putting off and closing, five more minutes give 180 + 5 = 185 worked minutes, because
    // no break was taken.
    EXPECT_EQ(m_windows.veilWorked.back(), 185);
}

TEST_F(SessionTest, ARingingWindowGoneFromAboveARestVeilHandsTheKeyboardBackToIt)
{
    SettingsStore(m_fake.folder.Folder().DatabaseFile()).setRestRemind(true);
    AddAlarm(u"2026-12-08 09:15:00"_s);
    Session session(m_fake.services, m_windows);
    session.Start();
    for (int minute = 0; minute < 60; ++minute) {
        session.OnTimer(Session::kRestTimer);
    }
    ASSERT_EQ(session.RestVeils().size(), 1U);
    QObject* veil = session.RestVeils().front();
    session.Alarms().OnTimer(AlarmChecker::kTickTimer);
    ASSERT_EQ(m_windows.rings.size(), 1U);
    // The ring window opened over the veil, and the keyboard goes nowhere while it is open.
    EXPECT_TRUE(m_windows.keyboardGiven.empty());
    delete m_windows.rings[0].window;
    // Closing the ring window hands the keyboard back to the veil beneath it.
    EXPECT_EQ(m_windows.keyboardGiven, std::vector<QObject*> { veil });
}

} // namespace
