/*
 * Serves the program's requests on the session bus. The constructor registers the marshalling for
 * DBusAlarm and makes the adaptor that forwards calls to these slots, and Register exports the
 * object and claims the name. Each slot hands its work to ScriptRequests, then has the Session
 * reload, so the windows show the change. Problems reach the caller through Refuse as error
 * replies. Sync holds back its reply until the SyncService reports the run that its ticket covers.
 */
#include "app/DBusService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDir>

#include "alarms/AlarmEngine.h"
#include "app/ScriptRequests.h"
#include "app/Session.h"
#include "app/StoreSync.h"
#include "app/SyncService.h"
#include "velmora1adaptor.h"

using namespace Qt::StringLiterals;

// The field order must match the one operator>> reads: four strings in one structure.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusAlarm& alarm)
{
    argument.beginStructure();
    argument << alarm.id << alarm.nextRing << alarm.kind << alarm.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusAlarm& alarm)
{
    argument.beginStructure();
    argument >> alarm.id >> alarm.nextRing >> alarm.kind >> alarm.text;
    argument.endStructure();
    return argument;
}

DBusService::DBusService(Session& session, const ScriptRequests& requests, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_requests(requests)
{
    // Both the struct and the list of them are registered before the adaptor exists, so ListAlarms
    // can be marshalled.
    qDBusRegisterMetaType<DBusAlarm>();
    qDBusRegisterMetaType<QList<DBusAlarm>>();
    new Velmora1Adaptor(this);
}

bool DBusService::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // The object is exported first; if the name cannot be had it is withdrawn again, so a failed
    // Register leaves nothing on the bus.
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this)) {
        return false;
    }
    // Another copy of the program on the same bus keeps the name; this one is then reached only by its object.
    if (!bus.registerService(QString::fromLatin1(kServiceName))) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    return true;
}

void DBusService::Show()
{
    Q_EMIT m_session.MainWindowWanted();
}

QString DBusService::AddAlarm(const QString& time, bool everyDay, const QString& text)
{
    const ScriptRequests::Added added = m_requests.AddAlarm(time, everyDay, text);
    if (!added.problem.isEmpty()) {
        Refuse(added.problem, added.failed);
        // Outside D-Bus the caller only sees an empty identifier.
        return {};
    }
    // Only after a successful add, so that the running alarms pick up the new one.
    m_session.ReloadAlarms();
    return added.id;
}

QList<DBusAlarm> DBusService::ListAlarms()
{
    QList<DBusAlarm> alarms;
    // Each ListedAlarm is copied field by field, in the order of the D-Bus structure.
    for (const ListedAlarm& alarm : m_requests.ListAlarms(&m_session.Alarms().Alarms()).alarms) {
        alarms.append({ alarm.id, alarm.nextRing, alarm.kind, alarm.text });
    }
    return alarms;
}

bool DBusService::RemoveAlarm(const QString& id)
{
    const ScriptRequests::Removed removed = m_requests.RemoveAlarm(id);
    if (!removed.removed) {
        // An identifier that names no alarm is an answer, not a refusal.
        if (!removed.problem.isEmpty()) {
            Refuse(removed.problem, removed.failed);
        }
        return false;
    }
    // The stored alarm is gone; the running engine drops its own copy before the reload.
    m_session.Alarms().Remove(id.toStdString());
    m_session.ReloadAlarms();
    return true;
}

uint DBusService::ExportCalendar(const QString& path)
{
    // A relative path is refused before any file work, with 0 as the count.
    if (!AbsolutePath(path)) {
        return 0;
    }
    const ScriptRequests::Counted counted = m_requests.ExportCalendar(path);
    // Unlike import, the count is returned even when there is a problem.
    if (!counted.problem.isEmpty()) {
        Refuse(counted.problem, counted.failed);
    }
    return counted.count;
}

uint DBusService::ImportCalendar(const QString& path)
{
    if (!AbsolutePath(path)) {
        return 0;
    }
    const ScriptRequests::Counted counted = m_requests.ImportCalendar(path);
    if (!counted.problem.isEmpty()) {
        Refuse(counted.problem, counted.failed);
        return 0;
    }
    m_session.ReloadAlarms();
    // Hands the added and changed notes to the session so that their windows can follow.
    m_session.TakeImportedNotes(counted.notesAdded, counted.notesChanged);
    return counted.count;
}

QString DBusService::Sync()
{
    SyncService* sync = m_session.Sync();
    // No sync service or no account counts as a failure, not a refusal.
    if (sync == nullptr || !sync->Account().IsSet()) {
        Refuse(u"no sync server is set up: enter one on the settings page"_s, true);
        return {};
    }
    // Without a D-Bus caller the sync is only started, and the call returns at once.
    if (!calledFromDBus()) {
        sync->SyncNow();
        return {};
    }
    // With a delayed reply the empty string returned below is not sent; the reply goes out from
    // the lambda, through the kept copy of the call.
    setDelayedReply(true);
    const QDBusMessage call = message();
    const quint64 ticket = sync->SyncNow();
    auto* waiting = new QObject(this);
    connect(sync, &SyncService::Finished, waiting, [sync, call, ticket, waiting](const SyncReport& report) {
        // Finished reports for earlier syncs are skipped. With ticket 3, a report made while
        // TicketsDone() is 2 is ignored.
        if (sync->TicketsDone() < ticket) {
            return;
        }
        const QString done = SyncReportText(report);
        QDBusConnection::sessionBus().send(report.error.isEmpty()
                ? call.createReply(done)
                : call.createErrorReply(QString::fromLatin1(kFailedError), report.error + u" ("_s + done + u')'));
        // Deleting the context object breaks the connection, so each call gets one reply.
        waiting->deleteLater();
    });
    return {};
}

void DBusService::Refuse(const QString& problem, bool failed)
{
    if (calledFromDBus()) {
        // The error name tells a failure from a refusal; the message is the problem text.
        sendErrorReply(QString::fromLatin1(failed ? kFailedError : kRefusedError), problem);
    }
}

bool DBusService::AbsolutePath(const QString& path)
{
    // The program's working folder is not the caller's.
    if (QDir::isAbsolutePath(path)) {
        return true;
    }
    Refuse(u"the path '%1' is not absolute"_s.arg(path));
    return false;
}
