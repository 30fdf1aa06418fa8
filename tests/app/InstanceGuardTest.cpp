/*
 * Tests the single-instance guard against real files and a Unix socket in a private temporary lock
 * folder. A first start takes the lock and writes a four-byte record that stays zero until its
 * main window is recorded. Later starts, run by the fixture on a second thread, either bring that
 * window forward or show one message. Further cases plant unsafe things at the lock path, check
 * the per-user fallback folder built from TMPDIR and the effective user id, and check that a
 * restarted start waits for its predecessor's lock and that a held restart lock is released with
 * the guard.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app/InstanceGuard.h"
#include "platform/FileLock.h"
#include "support/FakeMessageBoxes.h"

using namespace Qt::StringLiterals;

namespace {

class InstanceGuardTest : public ::testing::Test {
protected:
    // Reads the first four bytes of the lock file in host byte order. The all-ones start value
    // stays when the file cannot be opened or is empty, so a missing record never reads as the
    // zero a fresh instance writes.
    quint32 Record() const
    {
        QFile file(m_lockFolder.path() + u"/Velmora__QUORVANE_UI__"_s);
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
        // This guard shares the fixture's lock folder, so it meets the lock and socket of the
        // guard the test already started.
        InstanceGuard later(m_lockFolder.path());
        std::atomic<bool> done = false;
        bool first = true;
        // The result is written on the worker thread and read only after join, which orders the
        // two. done is atomic because the wait below polls it while the thread still runs.
        std::thread thread([&] {
            first = later.Check(messageBoxes);
            done = true;
        });
        // If the wait times out, the join below still blocks until Check returns on its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000)) << "the later start did not finish its check";
        thread.join();
        return first;
    }

    // Each test gets its own folder, removed with the fixture, so no lock or socket of one test is
    // seen by another.
    QTemporaryDir m_lockFolder;
    // Holds no queued answers, for checks expected to pass without a message. Tests that expect a
    // box use a set of their own with an answer queued through Expect.
    FakeMessageBoxes m_silent;
};

TEST_F(InstanceGuardTest, FirstInstanceRecordsZeroUntilItsWindowIsSetUp)
{
    InstanceGuard guard(m_lockFolder.path());
    ASSERT_TRUE(guard.Check(m_silent));
    // Zero marks an instance that runs but has no window yet. Recording a window makes the value
    // nonzero, and the two following tests show a later start acting differently on each.
    EXPECT_EQ(Record(), 0u);

    QWidget window;
    guard.RecordMainWindow(&window);
    EXPECT_NE(Record(), 0u);
}

TEST_F(InstanceGuardTest, LaterStartBeforeTheWindowExistsSaysOnlyOneInstanceIsAllowed)
{
    InstanceGuard first(m_lockFolder.path());
    ASSERT_TRUE(first.Check(m_silent));

    FakeMessageBoxes messageBoxes;
    // Exactly one Ok is queued because the later start is expected to show exactly one box.
    messageBoxes.Expect(MessageAnswer::Ok);
    EXPECT_FALSE(CheckFromAnotherStart(messageBoxes));
    ASSERT_EQ(messageBoxes.shown.size(), 1);
    EXPECT_EQ(messageBoxes.shown[0].text, u"Only one instance is allowed"_s);
    EXPECT_EQ(messageBoxes.shown[0].caption, u"Error"_s);
}

TEST_F(InstanceGuardTest, LaterStartShowsTheHiddenOrMinimisedWindowWithoutAMessage)
{
    // Hidden in the notification area, or minimised on a desktop without one.
    for (const bool minimised : { false, true }) {
        SCOPED_TRACE(minimised ? "minimised" : "hidden");
        InstanceGuard first(m_lockFolder.path());
        ASSERT_TRUE(first.Check(m_silent));
        QWidget window;
        if (minimised) {
            // showMinimized also shows the widget, so only this case starts out visible. In the
            // hidden case the widget was never shown.
            window.showMinimized();
            ASSERT_TRUE(window.isMinimized());
        }
        first.RecordMainWindow(&window);

        FakeMessageBoxes messageBoxes;
        EXPECT_FALSE(CheckFromAnotherStart(messageBoxes));
        EXPECT_TRUE(messageBoxes.shown.isEmpty());
        // The later start must have made the window visible and normal again, without any box.
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
    }
}

// An instance that crashed leaves its record and its socket file, on which nobody listens any more.
TEST_F(InstanceGuardTest, WhatACrashedInstanceLeftDoesNotBlockAStartNorItsWindowComingForward)
{
    {
        // The guard ends with this scope and lets go of its lock before the stale socket is bound
        // below.
        InstanceGuard ended(m_lockFolder.path());
        ASSERT_TRUE(ended.Check(m_silent));
        QWidget window;
        ended.RecordMainWindow(&window);
    }
    // The socket file sits beside the lock file, under the lock file's name with .socket appended.
    const QByteArray socketPath = QFile::encodeName(m_lockFolder.path() + u"/Velmora__QUORVANE_UI__.socket"_s);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // address was zeroed, so the copied path stays null-terminated as long as it is shorter than
    // sun_path.
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // bind creates the socket file, and closing without listen leaves that file on disk with no
    // listener, as after a crash.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    InstanceGuard next(m_lockFolder.path());
    // The next start must take over despite the leftover socket file and set the record back to
    // zero.
    EXPECT_TRUE(next.Check(m_silent));
    EXPECT_EQ(Record(), 0u);
    QWidget window;
    next.RecordMainWindow(&window);
    FakeMessageBoxes messageBoxes;
    // The later start must reach this instance's window rather than stall on the dead socket.
    EXPECT_FALSE(CheckFromAnotherStart(messageBoxes));
    EXPECT_TRUE(messageBoxes.shown.isEmpty());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(InstanceGuardTest, WithoutASafeLockItSaysSoAndRunsUnguarded)
{
    const QString lockPath = m_lockFolder.path() + u"/Velmora__QUORVANE_UI__"_s;
    const QString victim = m_lockFolder.path() + u"/victim"_s;
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    // Each case plants something at the lock path that the guard must not open through. The first
    // case plants nothing and instead gives the guard a folder that does not exist (see the
    // constructor call below).
    const Case cases[] = {
        { "no folder", [] {} },
        { "link to another file", [&] { ASSERT_TRUE(QFile::link(victim, lockPath)); } },
        { "dangling link", [&] { ASSERT_TRUE(QFile::link(victim + u".none"_s, lockPath)); } },
        { "second name of another file",
            [&] {
                // A hard link shares the victim's inode, so it is no symbolic link, yet writing to
                // it would change the victim.
                ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(lockPath).constData()), 0);
            } },
        { "another user's file",
            [&] {
                // Changing a file's owner needs root. GTEST_SKIP inside the lambda only returns
                // from the lambda, which is why the loop checks IsSkipped.
                if (::geteuid() != 0) {
                    GTEST_SKIP() << "only root can give a file away";
                }
                QFile file(lockPath);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // The planted file now belongs to another user id, which the guard must refuse.
                ASSERT_EQ(::chown(QFile::encodeName(lockPath).constData(), 65534, 65534), 0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no lock file and a victim holding known bytes.
        QFile::remove(lockPath);
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        c.plant();
        if (::testing::Test::IsSkipped()) {
            continue;
        }
        FakeMessageBoxes messageBoxes;
        messageBoxes.Expect(MessageAnswer::Ok);
        InstanceGuard guard(
            std::string_view(c.name) == "no folder" ? m_lockFolder.path() + u"/missing"_s : m_lockFolder.path());
        // Check still returns true: without a usable lock the program runs after one message
        // saying so.
        EXPECT_TRUE(guard.Check(messageBoxes));
        ASSERT_EQ(messageBoxes.shown.size(), 1);
        EXPECT_TRUE(messageBoxes.shown[0].text.contains(u"runs anyway"_s));
        QFile written(victim);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Unchanged bytes show the guard neither wrote through the planted name nor truncated the
        // victim.
        EXPECT_EQ(written.readAll(), QByteArray("precious")) << "nothing was written through the planted file";
        QFile::remove(lockPath);
    }
}

TEST(LockFolderTest, WithoutARuntimeFolderAPrivateFolderOfTheUser)
{
    QTemporaryDir temp;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString own = temp.path() + u"/velmora-"_s + QString::number(::geteuid());

    // With XDG_RUNTIME_DIR unset, the folder is made under TMPDIR, named with the effective user
    // id, and neither group nor others may write to it.
    EXPECT_EQ(LockFolder(), own);
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions {});
    // Someone else's folder under that name, or one open to others, is not used.
    ASSERT_TRUE(QFile::setPermissions(own, QFile::Permissions(0x7777)));
    // A folder whose permissions were loosened is not used: LockFolder returns an empty string.
    EXPECT_EQ(LockFolder(), QString());
    ASSERT_TRUE(QDir(own).removeRecursively());
    // A symbolic link in the folder's place, here to the temporary folder itself, is refused as
    // well.
    ASSERT_TRUE(QFile::link(temp.path(), own));
    EXPECT_EQ(LockFolder(), QString());

    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemp);
    // qputenv of a null array would leave TMPDIR set to an empty value, so a TMPDIR that was
    // absent before is removed again.
    if (savedTemp.isNull()) {
        qunsetenv("TMPDIR");
    }
}

} // namespace

namespace {

TEST_F(InstanceGuardTest, RestartedStartWaitsForItsPredecessorToLetGo)
{
    // The predecessor is ending: it lets go of the instance lock a moment later, on a thread of its own.
    FileLock predecessor(m_lockFolder.path() + u'/' + InstanceGuard::InstanceName());
    // The predecessor locks the very file the guard locks, under the name InstanceName gives.
    ASSERT_TRUE(predecessor.TryLock());
    // The lock is released after 300 ms, well inside the 10000 ms the restarted check may wait.
    std::thread ending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        predecessor.Unlock();
    });
    {
        InstanceGuard restarted(m_lockFolder.path());
        // The second argument is the wait in milliseconds. Check returns true once the lock frees,
        // and shows nothing.
        EXPECT_TRUE(restarted.Check(m_silent, 10000));
        // Joined before the next check, so the restarted guard is the only holder left.
        ending.join();
        EXPECT_TRUE(m_silent.shown.isEmpty());

        // Without a wait a held lock is reported at once.
        InstanceGuard later(m_lockFolder.path());
        FakeMessageBoxes boxes;
        boxes.allowUnexpected = true;
        // A wait of zero fails at once because restarted still holds the lock. allowUnexpected
        // lets whatever box that brings pass unchecked.
        EXPECT_FALSE(later.Check(boxes, 0));
    }

    // A guard that holds the restart lock of a restart lets go of it, with its own lock, when it ends.
    const QString restartPath = m_lockFolder.path() + u"/restart"_s;
    {
        InstanceGuard guard(m_lockFolder.path());
        ASSERT_TRUE(guard.Check(m_silent));
        // The restart lock is a file of its own. Ownership passes to the guard with the
        // unique_ptr.
        auto restartLock = std::make_unique<FileLock>(restartPath);
        ASSERT_TRUE(restartLock->TryLock());
        guard.HoldRestartLock(std::move(restartLock));
        FileLock meanwhile(restartPath);
        // A second FileLock on the same path must fail while the guard holds it.
        EXPECT_FALSE(meanwhile.TryLock());
    }
    FileLock restartAgain(restartPath);
    // Both files lock again after the guard's scope, showing it released the restart lock along
    // with its own.
    EXPECT_TRUE(restartAgain.TryLock()) << "the restart lock outlived the guard that held it";
    FileLock instanceAgain(m_lockFolder.path() + u'/' + InstanceGuard::InstanceName());
    EXPECT_TRUE(instanceAgain.TryLock());
}

} // namespace
