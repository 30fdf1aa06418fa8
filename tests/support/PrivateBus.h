/*
 * The constructor starts the daemon with its address set to a socket file named bus in the
 * temporary folder and reads the address it prints as its first output line. IsUp is true only if
 * that line came within ten seconds. Connect opens a named connection to that address, and the
 * destructor terminates the daemon and waits up to five seconds.
 */
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A message bus daemon of the test's own, listening in a temporary folder.
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + m_dir.path() + QStringLiteral("/bus") });
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000)) {
            m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        }
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    QDBusConnection Connect(const QString& name) const { return QDBusConnection::connectToBus(m_address, name); }
    bool IsUp() const { return !m_address.isEmpty(); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};
