// Switching off through the login manager, seen from a fake one on a bus of the test's own.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMutex>
#include <QThread>

#include "platform/Power.h"
#include "support/PrivateBus.h"

using namespace Qt::StringLiterals;

namespace {

// The calls a login manager received. It lives on a thread of its own, so the program's blocking calls from the
// test's thread are answered.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // An older login manager without PowerOffWithFlags, or one that refuses every request.
    bool old = false;
    bool refuse = false;

    QStringList Calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public Q_SLOTS:
    void PowerOffWithFlags(qulonglong flags)
    {
        if (old) {
            sendErrorReply(QDBusError::UnknownMethod, u"no such method"_s);
            return;
        }
        Answer(u"PowerOffWithFlags %1"_s.arg(flags));
    }
    void PowerOff(bool interactive) { Answer(u"PowerOff %1"_s.arg(interactive)); }

private:
    void Answer(const QString& call)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_calls << call;
        }
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, u"a program holds a shutdown lock"_s);
        }
    }

    mutable QMutex m_mutex;
    QStringList m_calls;
};

TEST(PowerTest, SwitchingOffPassesOverShutdownLocksAndFallsBackToThePlainRequestOnAnOlderLoginManager)
{
    const struct {
        bool old;
        bool refuse;
        QStringList calls;
        bool answer;
    } cases[] = {
        // 16 is SD_LOGIND_SKIP_INHIBITORS.
        { false, false, { u"PowerOffWithFlags 16"_s }, true },
        { true, false, { u"PowerOff 0"_s }, true },
        // A refusal of the forced request is final; an older manager's refusal is told too.
        { false, true, { u"PowerOffWithFlags 16"_s }, false },
        { true, true, { u"PowerOff 0"_s }, false },
    };
    for (const auto& [old, refuse, calls, answer] : cases) {
        SCOPED_TRACE(testing::Message() << old << refuse);
        PrivateBus bus;
        ASSERT_TRUE(bus.IsUp()) << "dbus-daemon did not start (tools/install-deps.sh installs it)";
        QThread serviceThread;
        FakeLogind logind;
        logind.old = old;
        logind.refuse = refuse;
        logind.moveToThread(&serviceThread);
        serviceThread.start();
        {
            QDBusConnection services = bus.Connect(u"services"_s);
            ASSERT_TRUE(services.registerService(u"org.freedesktop.login1"_s));
            ASSERT_TRUE(
                services.registerObject(u"/org/freedesktop/login1"_s, &logind, QDBusConnection::ExportAllSlots));
            LogindRequests power(bus.Connect(u"program"_s));
            EXPECT_EQ(power.PowerOff(), answer);
            EXPECT_EQ(logind.Calls(), calls);
            services.unregisterObject(u"/org/freedesktop/login1"_s);
        }
        QDBusConnection::disconnectFromBus(u"services"_s);
        QDBusConnection::disconnectFromBus(u"program"_s);
        serviceThread.quit();
        serviceThread.wait();
    }
}

TEST(PowerTest, WithoutABusNothingIsSwitchedOff)
{
    LogindRequests power(QDBusConnection(u"no such connection"_s));
    EXPECT_FALSE(power.PowerOff());
    EXPECT_FALSE(power.Restart(u"restart"_s, 20));
}

} // namespace

#include "PowerTest.moc"
