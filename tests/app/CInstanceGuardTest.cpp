/*
 * Tests CInstanceGuard, which lets one instance run per lock folder. The first Check returns true
 * and writes a four-byte record into the folder, which stays zero until RecordMainWindow stores a
 * nonzero value for the window. A later Check on the same folder returns false. It either shows
 * the recorded window or, while the record is still zero, shows an error box. Each test uses its
 * own temporary folder, so no test sees another's lock.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app/CInstanceGuard.h"
#include "support/FakeMessageBoxes.h"

namespace {

class CInstanceGuardTest : public ::testing::Test {
protected:
    // Reads the record's first four bytes raw in host byte order. 0xFFFFFFFF is returned when the
    // file cannot be opened, so a missing file never reads as zero.
    quint32 Record() const
    {
        QFile file(m_lockFolder.path() + u"/Velmora__QUORVANE_UI__"_qs);
        quint32 record = 0xFFFFFFFF;
        if (file.open(QIODevice::ReadOnly)) {
            file.read(reinterpret_cast<char*>(&record), sizeof record);
        }
        return record;
    }

    // A later start checks on another thread while this one keeps serving the first instance's socket. Past the
    // deadline this thread stops serving, and the check ends on its own reply timeouts.
    bool CheckFromAnotherStart(FakeMessageBoxes& messageBoxes)
    {
        CInstanceGuard later(m_lockFolder.path());
        std::atomic<bool> done = false;
        bool first = true;
        // The later Check runs on its own thread because replies from the first instance are
        // served on this one. qWaitFor keeps processing events here while it polls done; a plain
        // blocking wait would leave the check unanswered.
        std::thread thread([&] {
            first = later.Check(messageBoxes);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000)) << "the later start did not finish its check";
        // Joining before return matters because the lambda captures later, first and messageBoxes
        // by reference. After a timeout, the join waits until Check gives up on its own.
        thread.join();
        return first;
    }

    QTemporaryDir m_lockFolder;
    FakeMessageBoxes m_silent;
};

TEST_F(CInstanceGuardTest, FirstInstanceRecordsZeroUntilItsWindowIsSetUp)
{
    CInstanceGuard guard(m_lockFolder.path());
    ASSERT_TRUE(guard.Check(m_silent));
    EXPECT_EQ(Record(), 0u);

    QWidget window;
    guard.RecordMainWindow(&window);
    EXPECT_NE(Record(), 0u);
}

TEST_F(CInstanceGuardTest, LaterStartBeforeTheWindowExistsSaysOnlyOneInstanceIsAllowed)
{
    CInstanceGuard first(m_lockFolder.path());
    ASSERT_TRUE(first.Check(m_silent));

    FakeMessageBoxes messageBoxes;
    // Queues the answer the fake gives to the one message box the refused start is expected to
    // show.
    messageBoxes.Expect(MessageAnswer::Ok);
    EXPECT_FALSE(CheckFromAnotherStart(messageBoxes));
    ASSERT_EQ(messageBoxes.shown.size(), 1);
    EXPECT_EQ(messageBoxes.shown[0].text, u"Only one instance is allowed"_qs);
    EXPECT_EQ(messageBoxes.shown[0].caption, u"Error"_qs);
}

TEST_F(CInstanceGuardTest, LaterStartShowsTheHiddenWindowWithoutAMessage)
{
    CInstanceGuard first(m_lockFolder.path());
    ASSERT_TRUE(first.Check(m_silent));
    QWidget window;
    first.RecordMainWindow(&window);
    ASSERT_FALSE(window.isVisible());

    FakeMessageBoxes messageBoxes;
    EXPECT_FALSE(CheckFromAnotherStart(messageBoxes));
    EXPECT_TRUE(messageBoxes.shown.isEmpty());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(CInstanceGuardTest, AStaleRecordOfAnEndedInstanceDoesNotBlockAStart)
{
    {
        CInstanceGuard ended(m_lockFolder.path());
        ASSERT_TRUE(ended.Check(m_silent));
        QWidget window;
        ended.RecordMainWindow(&window);
    }
    CInstanceGuard next(m_lockFolder.path());
    EXPECT_TRUE(next.Check(m_silent));
    EXPECT_EQ(Record(), 0u);
}

TEST_F(CInstanceGuardTest, UnusableLockFolderRunsUnguarded)
{
    // A folder that does not exist makes Check allow the start rather than refuse it.
    CInstanceGuard guard(m_lockFolder.path() + u"/missing/folder"_qs);
    EXPECT_TRUE(guard.Check(m_silent));
}

} // namespace
