/*
 * Tests the restart handshake. IsRestartCommandLine spots the restart switch. RestartSelf takes a
 * file lock in the given folder, launches the executable through a FakeProcessLauncher and hands
 * back the held lock. WaitForRestartedPredecessor blocks until that lock is free. Each test opens
 * a second FileLock on the same path to see whether the lock is held. The blocking cases run the
 * call on a thread and prove it is stuck in flock before the lock is released.
 */
#include <atomic>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include "app/RestartLauncher.h"
#include "platform/FileLock.h"
#include "support/FakeProcessLauncher.h"

using namespace Qt::StringLiterals;

namespace {

// Waits until the thread tid sits in flock(2), waiting for a lock someone else holds: from then on it cannot have
// finished on its own.
bool WaitUntilWaitingForALock(const std::atomic<pid_t>& tid)
{
    // Polls every millisecond for up to ten seconds; false means the thread never reached flock in
    // that time.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile syscall(u"/proc/self/task/%1/syscall"_s.arg(tid.load()));
        // The first field of the syscall file is the number of the call the thread is blocked in.
        // A tid still at 0 means the thread has not stored its id yet, so the loop tries again.
        if (tid != 0 && syscall.open(QIODevice::ReadOnly)
            && syscall.readAll().split(' ').value(0).toLong() == SYS_flock) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(RestartLauncherTest, RestartSwitchCountsAnywhereInTheCommandLine)
{
    struct Case {
        QStringList arguments;
        bool restart;
    };
    // The match is a case-sensitive substring test over every argument, including the program
    // path. So "x--Restarty" and a folder named with the switch count, while "--restart" does not.
    const Case cases[] = {
        { { u"/opt/velmora/velmora"_s }, false },
        { { u"/opt/velmora/velmora"_s, u"--Restart"_s }, true },
        { { u"/opt/velmora/velmora"_s, u"x--Restarty"_s }, true },
        { { u"/opt/velmora/velmora"_s, u"--restart"_s }, false },
        { { u"/opt/My --Restart folder/velmora"_s }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(IsRestartCommandLine(c.arguments), c.restart);
    }
}

TEST(RestartLauncherTest, StartsTheProgramWithTheRestartSwitchAndKeepsTheLock)
{
    QTemporaryDir lockFolder;
    FakeProcessLauncher launcher;
    const QString executable = u"/opt/Velmora Folder/velmora"_s;
    const std::unique_ptr<FileLock> held = RestartSelf(launcher, executable, lockFolder.path());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0].program, executable);
    // The restart switch is the only argument the new process gets.
    EXPECT_EQ(launcher.started[0].arguments, QStringList { u"--Restart"_s });

    // The new process must wait: the lock stays taken while this process lives.
    FileLock other(lockFolder.path() + u"/YOUR_RESTART-MUTEX_NAME"_s);
    EXPECT_FALSE(other.TryLock());
}

TEST(RestartLauncherTest, TheLockIsFreeOnceTheCallerLetsGo)
{
    QTemporaryDir lockFolder;
    FakeProcessLauncher launcher;
    // Dropping the returned lock at once must leave the lock file free for the next taker.
    RestartSelf(launcher, u"/opt/velmora/velmora"_s, lockFolder.path()).reset();
    FileLock other(lockFolder.path() + u"/YOUR_RESTART-MUTEX_NAME"_s);
    EXPECT_TRUE(other.TryLock());
}

TEST(RestartLauncherTest, FailedStartReleasesTheLock)
{
    QTemporaryDir lockFolder;
    FakeProcessLauncher launcher;
    launcher.succeed = false;
    // When the launcher fails, RestartSelf returns null and lets go of the lock it took.
    EXPECT_EQ(RestartSelf(launcher, u"/opt/velmora/velmora"_s, lockFolder.path()), nullptr);
    FileLock other(lockFolder.path() + u"/YOUR_RESTART-MUTEX_NAME"_s);
    EXPECT_TRUE(other.TryLock());
}

TEST(RestartLauncherTest, SecondRestartWaitsForTheFirstAndReportsFailure)
{
    QTemporaryDir lockFolder;
    FileLock firstRestart(lockFolder.path() + u"/YOUR_RESTART-MUTEX_NAME"_s);
    ASSERT_TRUE(firstRestart.TryLock());

    FakeProcessLauncher launcher;
    std::atomic<bool> finished = false;
    std::atomic<pid_t> tid = 0;
    bool result = true;
    std::thread second([&] {
        tid = gettid();
        result = RestartSelf(launcher, u"/opt/velmora/velmora"_s, lockFolder.path()) != nullptr;
        finished = true;
    });
    // Checking finished only means something once the thread is seen in flock; before that it
    // might not have reached the lock yet.
    EXPECT_TRUE(WaitUntilWaitingForALock(tid));
    EXPECT_FALSE(finished);
    firstRestart.Unlock();
    second.join();
    // Getting the lock only after the first restart let go still counts as failure, and nothing is
    // launched.
    EXPECT_FALSE(result);
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST(RestartLauncherTest, RestartedProcessWaitsForItsPredecessor)
{
    QTemporaryDir lockFolder;
    FileLock predecessor(lockFolder.path() + u"/YOUR_RESTART-MUTEX_NAME"_s);
    ASSERT_TRUE(predecessor.TryLock());
    std::atomic<bool> finished = false;
    std::atomic<pid_t> tid = 0;
    std::thread successor([&] {
        tid = gettid();
        WaitForRestartedPredecessor(lockFolder.path());
        finished = true;
    });
    // The successor must be blocked in flock, and only the predecessor's Unlock lets it return.
    EXPECT_TRUE(WaitUntilWaitingForALock(tid));
    EXPECT_FALSE(finished);
    predecessor.Unlock();
    successor.join();
    EXPECT_TRUE(finished);
}

} // namespace
