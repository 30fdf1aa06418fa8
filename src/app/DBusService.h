#pragma once

#include <QDBusArgument>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>

class ScriptRequests;
class Session;

// One alarm as ListAlarms answers it: (identifier, next ring, kind, text).
struct DBusAlarm {
    QString id;
    QString nextRing;
    QString kind;
    QString text;
};
Q_DECLARE_METATYPE(DBusAlarm)
QDBusArgument& operator<<(QDBusArgument& argument, const DBusAlarm& alarm);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusAlarm& alarm);

// The program on the session bus: owns org.velmora.Velmora and serves the interface org.velmora.Velmora1 at
// /org/velmora/Velmora, through an adaptor made from its description (resources/dbus/org.velmora.Velmora1.xml).
// Every request goes to the session, never to a window, so the pages show its changes at once.
class DBusService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBusService)

public:
    static constexpr const char* kServiceName = "org.velmora.Velmora";
    static constexpr const char* kObjectPath = "/org/velmora/Velmora";
    static constexpr const char* kInterface = "org.velmora.Velmora1";
    // The errors a request answers with, their messages saying why: the request cannot be done as asked (a time
    // that cannot be read, a damaged file), or the program failed at it (the database or the file system).
    static constexpr const char* kRefusedError = "org.velmora.Velmora1.Refused";
    static constexpr const char* kFailedError = "org.velmora.Velmora1.Failed";

    DBusService(Session& session, const ScriptRequests& requests, QObject* parent = nullptr);

    // Serves on the session bus; false when there is none or another process owns the name. The program runs
    // either way.
    bool Register();

public Q_SLOTS:
    void Show();
    QString AddAlarm(const QString& time, bool everyDay, const QString& text);
    QList<DBusAlarm> ListAlarms();
    bool RemoveAlarm(const QString& id);
    uint ExportCalendar(const QString& path);
    uint ImportCalendar(const QString& path);
    // Answers once the sync it asks for has run (the call's reply waits; the program goes on meanwhile).
    QString Sync();

private:
    // Answers the caller with the refusal; a call from outside D-Bus (a test) gets the default value.
    void Refuse(const QString& problem, bool failed = false);
    bool AbsolutePath(const QString& path);

    Session& m_session;
    const ScriptRequests& m_requests;
};
