/*
 * Decides when syncs run and runs each on a thread of its own. Two timers, a periodic one and a
 * single-shot one restarted by changes, both lead to SyncNow. SyncNow copies the account and
 * password into a lambda and a shared Job, which is the only thing the thread writes. When the
 * thread finishes, OnThreadEnded runs on the service's thread. It takes over what the job learnt
 * of the password, publishes the report and starts a queued sync if one was asked for meanwhile.
 * Tickets let callers tell which report covers their request.
 */
#include "app/SyncService.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include "app/ScriptRequests.h"
#include "platform/Clock.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "platform/SecretStore.h"
#include "sync/DavClient.h"
#include "sync/SyncState.h"

using namespace Qt::StringLiterals;

SyncService::SyncService(const Platform& platform, SecretStore& secrets, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_secrets(secrets)
    , m_account(ReadSyncAccount(platform.programFolder.ConfigFile()))
    , m_every(new QTimer(this))
    , m_soon(new QTimer(this))
{
    m_every->setInterval(kEveryMs);
    // Restarting a running single-shot timer moves it later, so the short-delay sync fires once
    // after the last change.
    m_soon->setSingleShot(true);
    connect(m_every, &QTimer::timeout, this, &SyncService::SyncNow);
    connect(m_soon, &QTimer::timeout, this, &SyncService::SyncNow);
}

SyncService::~SyncService()
{
    // The thread writes into the shared job and uses the secret store, so it must end before the
    // service does.
    if (m_thread != nullptr) {
        // Each request has its time limit, so this ends.
        m_thread->wait();
    }
}

QString SyncService::ChangeAccount(const SyncAccount& account, const QString& password)
{
    // An empty account is let through without the address check, which is how sync is turned off.
    if (account.IsSet() && !DavAddressAllowed(QUrl::fromUserInput(account.server))) {
        return Text(u"SoftSetting", u"sync_https_only");
    }
    if (!WriteSyncAccount(m_platform.programFolder.ConfigFile(), account)) {
        return FillPlaceholders(Text(u"SoftSetting", u"sync_not_saved"), { m_platform.programFolder.ConfigFile() });
    }
    if (account.server != m_account.server || account.user != m_account.user) {
        // The kept state names another calendar: the first sync with this one compares the records themselves. A
        // sync that is running still writes it; it goes when that sync has ended.
        if (m_thread != nullptr) {
            // Removed now, the running sync would write its state back afterwards, so the removal
            // waits for that sync to end.
            m_forgetState = true;
        } else {
            QFile::remove(SyncStateFileOf(m_platform.programFolder.DatabaseFile()));
        }
        m_password.clear();
        m_passwordToKeep = false;
        m_passwordAsked = false;
    }
    m_account = account;
    if (!password.isEmpty()) {
        GivePassword(password);
        // Set after clearing, so a new password given with a new account is still sent to the
        // keyring.
        m_passwordToKeep = true;
    }
    if (m_account.IsSet()) {
        if (!m_every->isActive()) {
            m_every->start();
        }
        // If a sync is running, this only queues another one after it.
        SyncNow();
    } else {
        m_every->stop();
        m_soon->stop();
    }
    return {};
}

void SyncService::GivePassword(const QString& password)
{
    m_password = password;
}

void SyncService::Start()
{
    if (m_account.IsSet()) {
        m_every->start();
        m_soon->start(kAfterStartMs);
    }
}

void SyncService::LocalChange()
{
    // A burst of changes is one sync: each change moves it later.
    if (m_account.IsSet()) {
        m_soon->start(kAfterChangeMs);
    }
}

quint64 SyncService::SyncNow()
{
    // Every call gets a new number. A call made during a run is covered by the next run, which
    // claims every number handed out until it starts. For example, with a run on ticket 3, calls
    // get 4 and 5. The first run finishes with TicketsDone 3, and the rerun claims 5, covering
    // both.
    const quint64 ticket = ++m_tickets;
    if (m_thread != nullptr) {
        m_again = true;
        return ticket;
    }
    m_runningTickets = ticket;
    // The sync starting now covers any pending change, so the pending short-delay sync is dropped.
    m_soon->stop();
    auto job = std::make_shared<Job>();
    job->account = m_account;
    job->keepPassword = m_passwordToKeep;
    m_running = job;
    const ProgramFolder& folder = m_platform.programFolder;
    // Account and password are copied, so the interface can change them while the thread runs. The
    // secret store and clock are captured by pointer and must outlive the thread.
    m_thread
        = QThread::create([job, account = m_account, password = m_password, keep = m_passwordToKeep,
                              secrets = &m_secrets, clock = &m_platform.clock, databaseFile = folder.DatabaseFile(),
                              stateFile = SyncStateFileOf(folder.DatabaseFile())]() {
              SyncReport* report = &job->report;
              QString& known = job->password;
              known = password;
              bool notKept = false;
              // Storing is tried whenever a password is to be kept. When it fails or no keyring is
              // available, the sync still uses the password and reports that it was not kept.
              if (keep) {
                  // The keyring may ask the user to unlock it: that waits here, not on the interface.
                  notKept = !secrets->Available() || !secrets->Store(account.server, account.user, password, nullptr);
              } else if (known.isEmpty() && !account.user.isEmpty() && secrets->Available()) {
                  known = secrets->Lookup(account.server, account.user).value_or(QString());
              }
              if (!account.IsSet()) {
                  report->error = u"no sync server is set up"_s;
                  report->finished = clock->Now();
                  return;
              }
              // An account with no user needs no password, and the sync runs without one.
              if (known.isEmpty() && !account.user.isEmpty()) {
                  report->passwordMissing = true;
                  report->error = u"no password is known for %1"_s.arg(account.user);
                  report->finished = clock->Now();
                  return;
              }
              *report = StoreSync(databaseFile, stateFile, *clock, ProgramRtfConversion(), QSysInfo::machineHostName())
                            .Run(account, known);
              // Set after the report is replaced by the sync's own, which does not carry this
              // flag.
              report->passwordNotKept = notKept;
          });
    // The service lives on the interface thread, so this slot runs there, after the thread has
    // ended.
    connect(m_thread, &QThread::finished, this, &SyncService::OnThreadEnded);
    m_thread->start(QThread::LowPriority);
    Q_EMIT Started();
    return ticket;
}

void SyncService::OnThreadEnded()
{
    // Deleted later because this slot is called from the thread's own finished signal.
    m_thread->deleteLater();
    m_thread = nullptr;
    const std::shared_ptr<Job> job = std::exchange(m_running, nullptr);
    const SyncReport& report = job->report;
    if (m_forgetState) {
        m_forgetState = false;
        QFile::remove(SyncStateFileOf(m_platform.programFolder.DatabaseFile()));
    }
    // What the sync learnt of the password holds only while the account is the one it synced.
    if (job->account == m_account) {
        if (!report.passwordMissing && m_password.isEmpty()) {
            // Read from the keyring once a run, not at every sync.
            m_password = job->password;
        }
        // The comparison makes sure a password given while the sync ran, which the keyring does
        // not yet hold, stays marked to keep.
        if (job->keepPassword && !report.passwordNotKept && m_password == job->password) {
            // In the keyring now; this run keeps it too, so the keyring is not asked at every sync.
            m_passwordToKeep = false;
        }
    }
    m_lastReport = report;
    m_ticketsDone = m_runningTickets;
    Q_EMIT Finished(report);
    // The user is asked for a password only once per run of the program, however many syncs lack
    // it.
    if (report.passwordMissing && !m_passwordAsked) {
        m_passwordAsked = true;
        Q_EMIT PasswordWanted();
    }
    if (m_again) {
        m_again = false;
        SyncNow();
    }
}

// A missing password takes precedence over an error, and an error over the counts. Removals here
// and on the server are shown as one number. The note that the password was not kept is appended
// to any of these lines.
QString SyncStatusText(const SyncAccount& account, bool running, const std::optional<SyncReport>& last)
{
    const auto text = [](QStringView key) { return Text(u"SoftSetting", key).trimmed(); };
    if (!account.IsSet()) {
        return text(u"sync_off");
    }
    if (running) {
        return text(u"sync_running");
    }
    if (!last) {
        return text(u"sync_waiting");
    }
    const QString when = last->finished.toString(u"yyyy-MM-dd HH:mm"_s);
    QString status;
    if (last->passwordMissing) {
        status = FillPlaceholders(text(u"sync_no_password"), { account.user });
    } else if (!last->error.isEmpty()) {
        status = FillPlaceholders(text(u"sync_failed"), { when, last->error });
    } else if (last->sent + last->received + last->removedHere + last->removedThere + last->conflicts == 0) {
        status = FillPlaceholders(text(u"sync_nothing"), { when });
    } else {
        status = FillPlaceholders(text(u"sync_done"),
            { when, QString::number(last->sent), QString::number(last->received),
                QString::number(last->removedHere + last->removedThere), QString::number(last->conflicts) });
    }
    if (last->passwordNotKept) {
        status += u' ' + text(u"sync_not_kept");
    }
    return status;
}
