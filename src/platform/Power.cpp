#include "platform/Power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>

namespace {

QDBusMessage LogindCall(const QString& method)
{
    return QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_qs, u"/org/freedesktop/login1"_qs, u"org.freedesktop.login1.Manager"_qs, method);
}

bool Succeeds(const QDBusMessage& call)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.call(call).type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool LogindPower::Restart(const QString& message, int delaySeconds)
{
    QDBusMessage wall = LogindCall(u"SetWallMessage"_qs);
    wall << message << true;
    Succeeds(wall);
    QDBusMessage schedule = LogindCall(u"ScheduleShutdown"_qs);
    const quint64 atUsec = quint64(QDateTime::currentMSecsSinceEpoch() + qint64(delaySeconds) * 1000) * 1000;
    schedule << u"reboot"_qs << atUsec;
    return Succeeds(schedule);
}

bool LogindPower::PowerOff()
{
    QDBusMessage call = LogindCall(u"PowerOff"_qs);
    call << false;
    return Succeeds(call);
}
