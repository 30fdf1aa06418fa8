// The screen saver inhibition and the login manager's locks, seen from fake services on a bus of the test's own.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/Inhibitor.h"
#include "support/PrivateBus.h"

using namespace Qt::StringLiterals;

namespace {

class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QList<uint> inhibited;
    QList<uint> released;
    bool refuse = false;
    int answerAfterMs = 0;

public Q_SLOTS:
    uint Inhibit(const QString&, const QString&)
    {
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, u"not now"_s);
            return 0;
        }
        const uint cookie = 100 + uint(inhibited.size());
        inhibited << cookie;
        if (answerAfterMs > 0) {
            setDelayedReply(true);
            QTimer::singleShot(answerAfterMs, this,
                [bus = connection(), reply = message().createReply(QVariant::fromValue(cookie))]() mutable {
                    bus.send(reply);
                });
        }
        return cookie;
    }
    void UnInhibit(uint cookie) { released << cookie; }
};

// Hands out the reading end of a pipe as the lock; the writing end it keeps tells when the lock is let go.
class FakeLogin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLogin() override
    {
        for (int fd : m_kept) {
            close(fd);
        }
    }
    QStringList what;
    // Locks handed out and still held by someone.
    int Held() const
    {
        int held = 0;
        for (int fd : m_kept) {
            pollfd check { fd, POLLOUT, 0 };
            held += poll(&check, 1, 0) == 1 && (check.revents & POLLERR) == 0 ? 1 : 0;
        }
        return held;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& lockWhat, const QString&, const QString&, const QString&)
    {
        what << lockWhat;
        int ends[2];
        if (pipe(ends) != 0) {
            return {};
        }
        m_kept << ends[1];
        QDBusUnixFileDescriptor lock(ends[0]);
        close(ends[0]);
        return lock;
    }

private:
    QList<int> m_kept;
};

class InhibitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.IsUp()) << "dbus-daemon did not start (tools/install-deps.sh installs it)";
        ASSERT_TRUE(m_services.isConnected());
        ASSERT_TRUE(m_services.registerService(u"org.freedesktop.ScreenSaver"_s));
        ASSERT_TRUE(m_services.registerObject(
            u"/org/freedesktop/ScreenSaver"_s, &m_screenSaver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_services.registerService(u"org.freedesktop.login1"_s));
        ASSERT_TRUE(m_services.registerObject(u"/org/freedesktop/login1"_s, &m_login, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(u"services"_s);
        QDBusConnection::disconnectFromBus(u"program"_s);
    }

    PrivateBus m_bus;
    QDBusConnection m_services = m_bus.Connect(u"services"_s);
    QDBusConnection m_program = m_bus.Connect(u"program"_s);
    FakeScreenSaver m_screenSaver;
    FakeLogin m_login;
    // The one bus stands for both the system bus and the session bus.
    LogindInhibitor m_inhibitor { m_program, m_program };
};

TEST_F(InhibitorTest, AnIdleBlockHoldsTheScreenSaverAndTheLoginManagerUntilItIsLetGo)
{
    auto lock = m_inhibitor.BlockIdle(u"A rest reminder is on the screen"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_login.Held() == 1 && m_screenSaver.inhibited.size() == 1; }, 5000));
    EXPECT_EQ(m_login.what, QStringList { u"idle:sleep"_s });
    EXPECT_TRUE(m_screenSaver.released.isEmpty());

    lock.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_screenSaver.released == m_screenSaver.inhibited; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_login.Held() == 0; }, 5000));
}

// Let go before the screen saver answered: its cookie is handed back once the answer comes, so the screen saver
// does not stay off for the rest of the run.
TEST_F(InhibitorTest, ABlockLetGoBeforeTheAnswerStillHandsTheCookieBack)
{
    m_screenSaver.answerAfterMs = 300;
    auto lock = m_inhibitor.BlockIdle(u"short"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_screenSaver.inhibited.size() == 1; }, 5000));
    lock.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_screenSaver.released == QList<uint> { 100 }; }, 5000));
}

TEST_F(InhibitorTest, ARefusalOrAMissingBusLeavesTheProgramRunning)
{
    m_screenSaver.refuse = true;
    auto refused = m_inhibitor.BlockIdle(u"refused"_s);
    QTest::qWait(200);
    refused.reset();
    QTest::qWait(100);
    EXPECT_TRUE(m_screenSaver.released.isEmpty());

    const QDBusConnection none = QDBusConnection::connectToBus(u"unix:path=/nonexistent/bus"_s, u"none"_s);
    ASSERT_FALSE(none.isConnected());
    LogindInhibitor busless(none, none);
    EXPECT_EQ(busless.BlockSleep(u"no bus"_s), nullptr);
    auto idle = busless.BlockIdle(u"no bus"_s);
    idle.reset();
    QDBusConnection::disconnectFromBus(u"none"_s);
}

TEST_F(InhibitorTest, ASleepBlockIsASleepLock)
{
    auto lock = m_inhibitor.BlockSleep(u"Alarms must ring on time"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_login.Held() == 1; }, 5000));
    EXPECT_EQ(m_login.what, QStringList { u"sleep"_s });
    lock.reset();
    // A lock whose answer was still on its way is let go when the answer comes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_login.Held() == 0; }, 5000));
}

} // namespace

#include "InhibitorTest.moc"
