#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "app/StoreSync.h"
#include "platform/Platform.h"
#include "platform/SyncAccount.h"

class QThread;
class QTimer;
class SecretStore;

// The CalDAV sync of the running program: when it runs (shortly after start, every 15 minutes, shortly after each
// change here, and when asked), on a thread of its own so the interface and the alarms never wait for a server; the
// account and its password (in the desktop's keyring, else for this run only); the last report.
class SyncService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncService)

public:
    static constexpr int kAfterStartMs = 10 * 1000;
    static constexpr int kEveryMs = 15 * 60 * 1000;
    static constexpr int kAfterChangeMs = 20 * 1000;

    SyncService(const Platform& platform, SecretStore& secrets, QObject* parent = nullptr);
    // Waits for a sync that is running to end.
    ~SyncService() override;

    SyncAccount Account() const { return m_account; }
    // Takes another account (no server: no sync) and syncs with it. password, when not empty, goes to the keyring
    // at the next sync (or is kept for this run when there is none). A new server or user starts afresh: the state
    // kept of the calendar synced before is forgotten, nothing here is removed. Answers why it cannot be taken, in
    // words of the interface's language, or nothing.
    QString ChangeAccount(const SyncAccount& account, const QString& password);
    // The password for this run, given when the keyring keeps none.
    void GivePassword(const QString& password);

    // Starts the timers; the first sync follows shortly.
    void Start();
    // Syncs at once, or right after the sync that is running. Answers the request's number: the report of the first
    // sync that Finished with TicketsDone() at or above it covers the request.
    quint64 SyncNow();
    quint64 TicketsDone() const { return m_ticketsDone; }
    // Something was stored here: a sync follows shortly, so other computers see it soon.
    void LocalChange();

    bool Running() const { return m_thread != nullptr; }
    const std::optional<SyncReport>& LastReport() const { return m_lastReport; }

Q_SIGNALS:
    void Started();
    void Finished(const SyncReport& report);
    // The server asks for a password and no keyring keeps one: the user is asked for it once in this run.
    void PasswordWanted();

private:
    void OnThreadEnded();

    const Platform& m_platform;
    SecretStore& m_secrets;
    SyncAccount m_account;
    // The password of this run, until it is in the keyring (or for the whole run without one).
    QString m_password;
    bool m_passwordToKeep = false;
    bool m_passwordAsked = false;
    QTimer* m_every = nullptr;
    QTimer* m_soon = nullptr;
    QThread* m_thread = nullptr;
    // A sync on its thread: what it was started with, and what it hands back (its report, the password it used).
    struct Job {
        SyncAccount account;
        bool keepPassword = false;
        SyncReport report;
        QString password;
    };
    std::shared_ptr<Job> m_running;
    bool m_again = false;
    // The account changed while a sync ran: its kept state goes once that sync has ended.
    bool m_forgetState = false;
    quint64 m_tickets = 0;
    quint64 m_ticketsDone = 0;
    // The requests the running sync answers.
    quint64 m_runningTickets = 0;
    std::optional<SyncReport> m_lastReport;
};

// The settings page's status line: sync off, running, not yet run, or what the last sync did (or why it failed).
QString SyncStatusText(const SyncAccount& account, bool running, const std::optional<SyncReport>& last);
