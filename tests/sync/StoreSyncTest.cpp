/*
 * Tests syncing the program's own database through StoreSync and SyncService against a local
 * Radicale server. Each Computer owns a temporary program folder, a ready-made database and a
 * fixed fake clock, and runs a fresh StoreSync over them with the server's single user and
 * password. EditingMeanwhile puts a DavClient behind one edit that runs as the first request goes
 * out, so a change lands in the database while a pass is still running. The tests cover an edit
 * made during a pass, refused addresses, how ring moments are kept, and an account switch while
 * the background sync runs.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "RadicaleServer.h"
#include "app/StoreSync.h"
#include "app/SyncService.h"
#include "platform/SecretStore.h"
#include "store/AlarmStore.h"
#include "store/CppSQLite3DB.h"
#include "store/ReadyMadeDatabase.h"
#include "store/RingRecordStore.h"
#include "store/OpenKeyedDatabase.h"
#include "store/StoreText.h"
#include "support/FakeClock.h"
#include "support/FakePlatform.h"
#include "support/TempProgramFolder.h"
#include "sync/DavClient.h"
#include "sync/SyncState.h"

using namespace Qt::StringLiterals;

namespace {

// A computer: its own database and kept state, synced the way the program does it.
struct Computer {
    // Each Computer has its own folder and database, so the two computers in a test share nothing
    // but the server.
    explicit Computer(const QString& name)
        : hostName(name)
    {
        CreateReadyMadeDatabase(Database());
    }

    // The path is worked out again from the temporary folder on every call.
    QString Database() const { return folder.Folder().DatabaseFile(); }

    SyncReport Sync(const QUrl& server, DavExchange* exchange = nullptr)
    {
        // A new StoreSync is built for every pass, and the state file is derived from the database
        // path. What one pass learned reaches the next only through that file and the database.
        const StoreSync sync(Database(), SyncStateFileOf(Database()), clock, {}, hostName);
        // A non-null exchange carries the pass's requests, which is how a test gets between the
        // sync and the server.
        return sync.Run({ server.toString(), QString::fromLatin1(RadicaleServer::kUser) },
            QString::fromLatin1(RadicaleServer::kPassword), exchange);
    }

    // Every added alarm gets the same time and the ring flag, and only its text differs. Because
    // the check is EXPECT rather than ASSERT, a failed add marks the test but still returns
    // whatever id was set.
    std::string AddAlarm(const QString& text)
    {
        std::string id;
        AlarmInput alarm;
        alarm.alarmTime = u"2026-12-24 07:30:00"_s;
        alarm.isRing = true;
        alarm.content = text;
        EXPECT_TRUE(AlarmStore(Database(), clock).add(alarm, &id));
        return id;
    }

    // Reads the stored alarm back and keeps its time and ring flag, turned into input text by
    // ShownText. Only the content changes, so the update edits nothing else.
    void SetText(const std::string& id, const QString& text)
    {
        AlarmRecord stored;
        AlarmStore store(Database(), clock);
        store.get(id, stored);
        AlarmInput alarm;
        alarm.alarmTime = ShownText(stored.alarmTime);
        alarm.isRing = stored.isRing;
        alarm.content = text;
        EXPECT_TRUE(store.update(id, alarm));
    }

    QString Text(const std::string& id)
    {
        AlarmRecord stored;
        AlarmStore(Database(), clock).get(id, stored);
        return ShownText(stored.content);
    }

    QString hostName;
    TempProgramFolder folder;
    // A fixed clock keeps stored times independent of when the test runs.
    FakeClock clock { QDateTime(QDate(2026, 11, 15), QTime(12, 0)) };
};

// Runs a change here as the first request of a pass goes out: the user editing while the sync waits for the server.
class EditingMeanwhile final : public DavExchange {
public:
    EditingMeanwhile(std::function<void()> edit)
        : m_edit(std::move(edit))
    {
    }

    DavResponse Send(const DavRequest& request) override
    {
        if (m_edit) {
            // std::exchange empties m_edit before calling it. The edit therefore runs exactly
            // once, before the pass's first request, however many requests follow.
            std::exchange(m_edit, {})();
        }
        return m_client.Send(request);
    }

private:
    std::function<void()> m_edit;
    // After the edit, every request goes through this connection, which uses the server's fixed
    // user and password.
    DavClient m_client { QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword) };
};

} // namespace

TEST(StoreSyncTest, StoresWhatTheServerBringsButNeverOverAnEditMadeWhileThePassRan)
{
    RadicaleServer server;
    ASSERT_TRUE(server.Started()) << server.Error().toStdString();
    Computer desktop(u"desktop"_s);
    Computer laptop(u"laptop"_s);
    const std::string id = desktop.AddAlarm(u"Stand-up"_s);
    // A ring moment recorded on the desktop, which the laptop's first pass is expected to bring
    // along.
    RingRecordStore(OpenKeyedDatabase(desktop.Database())).put(id, u"2026-11-15 07:30"_s);
    ASSERT_EQ(desktop.Sync(server.Root()).error, QString());

    const SyncReport first = laptop.Sync(server.Root());
    ASSERT_EQ(first.error, QString());
    EXPECT_EQ(first.received, 1);
    EXPECT_TRUE(first.alarmsChanged);
    EXPECT_EQ(laptop.Text(id), u"Stand-up");
    // The moment it rang on the desktop came along.
    EXPECT_EQ(RingRecordStore(OpenKeyedDatabase(laptop.Database())).list().at(id), u"2026-11-15 07:30");

    // The desktop changes it; the laptop's user changes it too, while the laptop's pass waits for the server.
    desktop.SetText(id, u"Stand-up, room 4"_s);
    // One sent confirms that the desktop's edit is on the server before the laptop's pass starts,
    // so that pass brings a competing version.
    ASSERT_EQ(desktop.Sync(server.Root()).sent, 1);
    EditingMeanwhile meanwhile([&] { laptop.SetText(id, u"Stand-up, moved to 10:00"_s); });
    const SyncReport during = laptop.Sync(server.Root(), &meanwhile);
    ASSERT_EQ(during.error, QString());
    // The pass receives the desktop's text, but the laptop's own edit, made after the pass
    // started, must not be overwritten.
    EXPECT_EQ(laptop.Text(id), u"Stand-up, moved to 10:00") << "the edit made meanwhile stays";

    // The next pass sends that edit: the user's latest change wins on both computers.
    const SyncReport next = laptop.Sync(server.Root());
    // The edit left standing is sent on the following pass, and the desktop then picks it up.
    EXPECT_EQ(next.sent, 1);
    ASSERT_EQ(desktop.Sync(server.Root()).error, QString());
    EXPECT_EQ(desktop.Text(id), u"Stand-up, moved to 10:00");
}

TEST(StoreSyncTest, RefusesAnAddressThatIsNotHttpsAndAServerThatIsGone)
{
    Computer desktop(u"desktop"_s);
    desktop.AddAlarm(u"Stand-up"_s);
    // The cases are plain http to a remote host, a non-http scheme, and http to port 1 on
    // loopback. Each must end with an error and zero counts, but still with a finished time.
    for (const char* address : { "http://dav.example.org/", "ftp://127.0.0.1/", "http://127.0.0.1:1/" }) {
        SCOPED_TRACE(address);
        const SyncReport report = desktop.Sync(QUrl(QString::fromLatin1(address)));
        EXPECT_FALSE(report.error.isEmpty());
        EXPECT_EQ(report.sent + report.received + report.removedHere, 0);
        EXPECT_TRUE(report.finished.isValid());
    }
    // The refused passes removed nothing: the one alarm added above is still there.
    EXPECT_EQ(AlarmStore(desktop.Database(), desktop.clock).list().size(), 1u);
}

TEST(StoreSyncTest, TheRingKeptIsTheLaterOne)
{
    Computer desktop(u"desktop"_s);
    RingRecordStore rings(OpenKeyedDatabase(desktop.Database()));
    for (const auto& [put, kept] :
        { std::pair { "2026-11-15 07:30", "2026-11-15 07:30" }, std::pair { "2026-11-15 07:00", "2026-11-15 07:30" },
            std::pair { "2026-11-16 07:30", "2026-11-16 07:30" } }) {
        // The traced steps: 07:30 is kept; 07:00 is earlier and leaves 07:30 in place; the next
        // day's 07:30 is later and replaces it.
        rings.put("{A}", QString::fromLatin1(put));
        EXPECT_EQ(rings.list().at("{A}"), QString::fromLatin1(kept)) << put;
    }
}

// The running program's sync: on a thread of its own, and when the user moves to another server while a sync runs,
// the next sync starts afresh with the new one rather than with what the running sync kept of the old.
TEST(SyncServiceTest, AnAccountChangedWhileASyncRunsTakesEffectOnceItHasEnded)
{
    RadicaleServer oldServer;
    RadicaleServer newServer;
    ASSERT_TRUE(oldServer.Started() && newServer.Started());
    FakePlatform fake;
    CreateReadyMadeDatabase(fake.folder.Folder().DatabaseFile());
    AlarmInput alarm;
    alarm.alarmTime = u"2026-12-24 07:30:00"_s;
    alarm.content = u"Stand-up"_s;
    ASSERT_TRUE(AlarmStore(fake.folder.Folder().DatabaseFile(), fake.clock).add(alarm));
    NoKeyring secrets;
    SyncService sync(fake.services, secrets);
    QSignalSpy finished(&sync, &SyncService::Finished);
    const QString user = QString::fromLatin1(RadicaleServer::kUser);
    const QString password = QString::fromLatin1(RadicaleServer::kPassword);

    // Setting the first account starts a sync at once, which Running confirms before the account
    // is changed again.
    ASSERT_EQ(sync.ChangeAccount({ oldServer.Root().toString(), user }, password), QString());
    ASSERT_TRUE(sync.Running());
    ASSERT_EQ(sync.ChangeAccount({ newServer.Root().toString(), user }, password), QString());
    // Two Finished signals are expected, one for each account. The second wait covers the case
    // where only the first has arrived after the first wait.
    ASSERT_TRUE(finished.wait(30000));
    if (finished.size() < 2) {
        ASSERT_TRUE(finished.wait(30000));
    }
    const SyncReport last = finished.last().at(0).value<SyncReport>();
    EXPECT_EQ(last.error, QString());
    // The pass against the new server starts from empty state, so the one alarm is sent, and the
    // kept calendar belongs to the new server.
    EXPECT_EQ(last.sent, 1) << "the new server had nothing yet";
    const SyncState kept = SyncStateFile(SyncStateFileOf(fake.folder.Folder().DatabaseFile())).Load();
    EXPECT_TRUE(kept.calendar.startsWith(newServer.Root().toString())) << kept.calendar.toStdString();
    EXPECT_EQ(kept.records.size(), 1u);
}
