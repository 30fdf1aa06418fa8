#include "platform/Power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include "platform/ProcessLauncher.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSystemctl = u"systemctl"_s;

QDBusMessage LogindCall(const QString& method)
{
    return QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, method);
}

bool Succeeds(const QDBusMessage& call)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.call(call).type() == QDBusMessage::ReplyMessage;
}

// logind alone; LogindPower adds the systemctl fallback.
class LogindOnly final : public Power {
public:
    bool Restart(const QString& message, int delaySeconds) override
    {
        QDBusMessage wall = LogindCall(u"SetWallMessage"_s);
        wall << message << true;
        Succeeds(wall);
        QDBusMessage schedule = LogindCall(u"ScheduleShutdown"_s);
        const quint64 atUsec = quint64(QDateTime::currentMSecsSinceEpoch() + qint64(delaySeconds) * 1000) * 1000;
        schedule << u"reboot"_s << atUsec;
        return Succeeds(schedule);
    }

    bool PowerOff() override
    {
        QDBusMessage call = LogindCall(u"PowerOff"_s);
        call << false;
        return Succeeds(call);
    }
};

} // namespace

FallbackPower::FallbackPower(Power& first, ProcessLauncher& processes)
    : m_first(first)
    , m_processes(processes)
    , m_waiting(std::make_unique<QObject>())
{
}

FallbackPower::~FallbackPower() = default;

bool FallbackPower::Restart(const QString& message, int delaySeconds)
{
    if (m_first.Restart(message, delaySeconds)) {
        return true;
    }
    QTimer::singleShot(delaySeconds * 1000, m_waiting.get(),
        [&processes = m_processes] { processes.StartDetached(kSystemctl, { u"reboot"_s }); });
    return false;
}

bool FallbackPower::PowerOff()
{
    if (m_first.PowerOff()) {
        return true;
    }
    m_processes.StartDetached(kSystemctl, { u"poweroff"_s });
    return false;
}

struct LogindPower::Parts {
    LogindOnly logind;
    SystemProcessLauncher processes;
    FallbackPower power { logind, processes };
};

LogindPower::LogindPower()
    : m_parts(std::make_unique<Parts>())
{
}

LogindPower::~LogindPower() = default;

bool LogindPower::Restart(const QString& message, int delaySeconds)
{
    return m_parts->power.Restart(message, delaySeconds);
}

bool LogindPower::PowerOff()
{
    return m_parts->power.PowerOff();
}
