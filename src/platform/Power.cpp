/*
 * Restarts and switches off the computer through logind over D-Bus, with systemctl as a fallback.
 * LogindRequests sends the calls on a bus. FallbackPower wraps any Power and, when it refuses,
 * starts systemctl through a ProcessLauncher. LogindPower owns a LogindRequests on the system bus,
 * a SystemProcessLauncher and a FallbackPower that joins them, and forwards both requests to the
 * FallbackPower.
 */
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

// Flags of logind's PowerOffWithFlags: pass over the shutdown locks of other programs.
constexpr quint64 kSkipInhibitors = quint64(1) << 4;

QDBusMessage LogindCall(const QString& method)
{
    return QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, method);
}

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
    // The timer belongs to m_waiting, so destroying this object deletes the pending timers and
    // systemctl is never started for them. The lambda holds a reference to the launcher, which
    // must outlive this object. A delay of 10 seconds waits 10000 ms.
    QTimer::singleShot(delaySeconds * 1000, m_waiting.get(),
        [&processes = m_processes] { processes.StartDetached(kSystemctl, { u"reboot"_s }); });
    return false;
}

bool FallbackPower::PowerOff()
{
    if (m_first.PowerOff()) {
        return true;
    }
    // As forced as the session may: other programs' shutdown locks do not hold it.
    m_processes.StartDetached(kSystemctl, { u"poweroff"_s, u"-i"_s });
    return false;
}

LogindRequests::LogindRequests(const QDBusConnection& bus)
    : m_bus(std::make_unique<QDBusConnection>(bus))
{
}

LogindRequests::~LogindRequests() = default;

bool LogindRequests::Restart(const QString& message, int delaySeconds)
{
    if (!m_bus->isConnected()) {
        return false;
    }
    // The wall message is set before the shutdown is scheduled, and true switches it on. Its reply
    // is not checked, so a refused message does not stop the restart.
    QDBusMessage wall = LogindCall(u"SetWallMessage"_s);
    wall << message << true;
    m_bus->call(wall);
    QDBusMessage schedule = LogindCall(u"ScheduleShutdown"_s);
    // logind takes the time in microseconds since the epoch. For example, a 60 s delay at
    // 1,000,000,000,000 ms gives (1,000,000,000,000 + 60,000) × 1000 = 1,000,000,060,000,000 µs.
    const quint64 atUsec = quint64(QDateTime::currentMSecsSinceEpoch() + qint64(delaySeconds) * 1000) * 1000;
    schedule << u"reboot"_s << atUsec;
    // Only a method-return reply counts. An error reply or a call that fails gives false.
    return m_bus->call(schedule).type() == QDBusMessage::ReplyMessage;
}

bool LogindRequests::PowerOff()
{
    if (!m_bus->isConnected()) {
        return false;
    }
    QDBusMessage forced = LogindCall(u"PowerOffWithFlags"_s);
    // The flags go as an unsigned 64-bit value, the type PowerOffWithFlags takes.
    forced << QVariant::fromValue(kSkipInhibitors);
    const QDBusMessage answer = m_bus->call(forced);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        return true;
    }
    // An older logind knows neither the call nor the flag; its plain call is the best it offers.
    const QString error = answer.errorName();
    // Any other error, such as a refusal, is final and is not retried with the plain call.
    if (error != u"org.freedesktop.DBus.Error.UnknownMethod"_s
        && error != u"org.freedesktop.DBus.Error.InvalidArgs"_s) {
        return false;
    }
    QDBusMessage plain = LogindCall(u"PowerOff"_s);
    // false is the interactive argument of the plain PowerOff call.
    plain << false;
    return m_bus->call(plain).type() == QDBusMessage::ReplyMessage;
}

struct LogindPower::Parts {
    // Members are built in declaration order, so logind and processes exist before power takes
    // references to them. They are destroyed in reverse, so power goes first.
    LogindRequests logind { QDBusConnection::systemBus() };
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
