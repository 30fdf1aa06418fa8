#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "RadicaleServer.h"
#include "ical/SampleRecords.h"
#include "store/StoreText.h"
#include "sync/Discovery.h"
#include "sync/SyncPass.h"

using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 11, 15), QTime(12, 0), QTimeZone::utc());

// One computer: its records as the store would hold them, its kept state and its own connection to the server.
struct Computer {
    Computer(const QString& name, const QUrl& calendarAddress)
        : hostName(name)
        , calendar(calendarAddress)
    {
    }

    // A pass, whose outcome is applied to the records and kept, as the program does.
    SyncOutcome Sync() { return Sync(exchange); }
    SyncOutcome Sync(DavExchange& through)
    {
        CalDavRequests requests(through);
        SyncPass pass(requests, [this](const SyncState& kept) {
            midPassState = kept;
            ++stateWrites;
        });
        SyncOutcome outcome = pass.Run({ calendar, records, state, kNow, FakeRtfConversion(), hostName });
        Apply(outcome);
        return outcome;
    }

    void Apply(const SyncOutcome& outcome)
    {
        const auto replace = [&](auto& list, const auto& incoming) {
            for (const auto& record : incoming) {
                std::erase_if(list, [&](const auto& mine) { return mine.id == record.id; });
                list.push_back(record);
            }
            for (const QString& id : outcome.toRemove) {
                std::erase_if(list, [&](const auto& mine) { return mine.id == id; });
            }
        };
        replace(records.alarms, outcome.toStore.alarms);
        replace(records.notes, outcome.toStore.notes);
        replace(records.memos, outcome.toStore.memos);
        state = outcome.state;
    }

    CalendarAlarm* Alarm(const QString& id)
    {
        for (CalendarAlarm& alarm : records.alarms) {
            if (alarm.id == id) {
                return &alarm;
            }
        }
        return nullptr;
    }

    QString hostName;
    QUrl calendar;
    DavClient exchange { QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword) };
    CalendarRecords records;
    SyncState state;
    SyncState midPassState;
    int stateWrites = 0;
};

// The records' calendar texts, by identifier, to compare two computers.
std::map<std::string, std::string> Texts(const CalendarRecords& records)
{
    std::map<std::string, std::string> texts;
    for (const auto& [id, one] : RecordsById(records)) {
        texts[id.toStdString()] = WriteCalendar(one, QTimeZone::utc(), FakeRtfConversion()).toStdString();
    }
    return texts;
}

int CountOf(const CalendarRecords& records)
{
    return int(records.alarms.size() + records.notes.size() + records.memos.size());
}

class SyncAgainstRadicale : public testing::Test {
protected:
    void SetUp() override
    {
        if (!server.Started()) {
            GTEST_FAIL() << server.Error().toStdString();
        }
        CalDavRequests requests(client);
        const DiscoveryResult found = Discovery(requests).Find(server.Root());
        ASSERT_TRUE(found.error.isEmpty()) << found.error.toStdString();
        calendar = found.calendar;
    }

    // Two computers that have synced the sample records once each.
    void SyncTwoComputers(Computer& first, Computer& second)
    {
        first.records = SampleRecords();
        ASSERT_TRUE(first.Sync().error.isEmpty());
        ASSERT_TRUE(second.Sync().error.isEmpty());
        ASSERT_EQ(Texts(first.records), Texts(second.records));
    }

    RadicaleServer server;
    DavClient client { QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword) };
    QUrl calendar;
};

TEST_F(SyncAgainstRadicale, DiscoveryMakesTheCalendarOnceAndFindsItAgain)
{
    CalDavRequests requests(client);
    Discovery discovery(requests);
    // SetUp made it; from the root, from the user's home and from the calendar itself the same one is found.
    for (const QUrl& address : { server.Root(), server.Root().resolved(QUrl(u"/user/"_s)), calendar }) {
        const DiscoveryResult again = discovery.Find(address);
        EXPECT_TRUE(again.error.isEmpty()) << again.error.toStdString();
        EXPECT_EQ(again.calendar, calendar) << address.toString().toStdString();
        EXPECT_FALSE(again.created);
        EXPECT_TRUE(again.offersSyncToken);
    }
    const DavListing listing
        = requests.Propfind(calendar, 0, u"<D:resourcetype/><D:displayname/><C:supported-calendar-component-set/>"_s);
    ASSERT_EQ(listing.answer.resources.size(), 1u);
    EXPECT_EQ(listing.answer.resources[0].properties.displayName, u"Velmora");
    EXPECT_EQ(listing.answer.resources[0].properties.components, (QStringList { u"VEVENT"_s, u"VJOURNAL"_s }));

    // Plain http beyond this computer is refused before any request.
    const DiscoveryResult remote = discovery.Find(QUrl(u"http://calendar.velmora.example/"_s));
    EXPECT_FALSE(remote.error.isEmpty());
}

TEST_F(SyncAgainstRadicale, FirstSyncUpThenASecondComputerPullsTheSameRecords)
{
    Computer first(u"first"_s, calendar);
    first.records = SampleRecords();
    const SyncOutcome up = first.Sync();
    ASSERT_TRUE(up.error.isEmpty()) << up.error.toStdString();
    EXPECT_EQ(up.sent, CountOf(SampleRecords()));
    EXPECT_EQ(CountOf(up.toStore), 0);
    EXPECT_FALSE(up.state.syncToken.isEmpty());
    // The state is kept after every write, not only at the end.
    EXPECT_EQ(first.stateWrites, up.sent);

    // The resource of a record is named by its identifier, braces percent-encoded.
    const QString someId = first.records.alarms.front().id;
    const QString href = first.state.records.at(someId).href;
    EXPECT_TRUE(href.endsWith(someId + u".ics"_s)) << href.toStdString();

    // Nothing changed: a second pass sends and takes nothing.
    const SyncOutcome idle = first.Sync();
    EXPECT_TRUE(idle.error.isEmpty());
    EXPECT_EQ(idle.sent + idle.received + idle.conflicts + idle.removedHere + idle.removedThere, 0);

    Computer second(u"second"_s, calendar);
    const SyncOutcome down = second.Sync();
    ASSERT_TRUE(down.error.isEmpty()) << down.error.toStdString();
    EXPECT_EQ(down.received, CountOf(SampleRecords()));
    EXPECT_EQ(Texts(second.records), Texts(SampleRecords()));
    EXPECT_EQ(second.Sync().received, 0);

    // A computer that lost its state file finds the same records there: nothing is sent again or doubled.
    first.state = {};
    const SyncOutcome afresh = first.Sync();
    ASSERT_TRUE(afresh.error.isEmpty()) << afresh.error.toStdString();
    EXPECT_EQ(afresh.sent + afresh.received + afresh.conflicts, 0);
    EXPECT_EQ(first.state.records.size(), std::size_t(CountOf(SampleRecords())));
}

TEST_F(SyncAgainstRadicale, EditsAndRemovalsReachTheOtherComputer)
{
    Computer first(u"first"_s, calendar);
    Computer second(u"second"_s, calendar);
    ASSERT_NO_FATAL_FAILURE(SyncTwoComputers(first, second));

    const QString changedAlarm = first.records.alarms.front().id;
    first.Alarm(changedAlarm)->alarm.content = u"Changed on the first"_s;
    const QString removedNote = second.records.notes.front().id;
    second.records.notes.erase(second.records.notes.begin());
    EXPECT_EQ(first.Sync().sent, 1);
    const SyncOutcome secondPass = second.Sync();
    EXPECT_EQ(secondPass.received, 1);
    EXPECT_EQ(secondPass.removedThere, 1);
    const SyncOutcome firstPass = first.Sync();
    EXPECT_EQ(firstPass.toRemove, QStringList { removedNote });
    EXPECT_EQ(Texts(first.records), Texts(second.records));
    EXPECT_EQ(second.Alarm(changedAlarm)->alarm.content, u"Changed on the first");
}

// Both computers changed the same records: the newer change keeps the record, the other is kept as a marked copy.
TEST_F(SyncAgainstRadicale, AConflictKeepsBothVersions)
{
    Computer first(u"first"_s, calendar);
    Computer second(u"second"_s, calendar);
    ASSERT_NO_FATAL_FAILURE(SyncTwoComputers(first, second));
    const QString alarmId = first.records.alarms.front().id;
    const QString memoId = first.records.memos.front().id;
    first.Alarm(alarmId)->alarm.content = u"Alarm from the first"_s;
    second.Alarm(alarmId)->alarm.content = u"Alarm from the second"_s;
    // The memo changed later on the first computer, which syncs first.
    first.records.memos.front().title = u"Memo from the first"_s;
    first.records.memos.front().lastUpdateTime = u"2026-11-15 11:00:00"_s;
    second.records.memos.front().title = u"Memo from the second"_s;
    second.records.memos.front().lastUpdateTime = u"2026-11-15 10:00:00"_s;
    ASSERT_EQ(first.Sync().sent, 2);

    const SyncOutcome conflict = second.Sync();
    ASSERT_TRUE(conflict.error.isEmpty()) << conflict.error.toStdString();
    EXPECT_EQ(conflict.conflicts, 2);
    // Alarms keep no change time: the server's version keeps the record, the second's becomes the copy.
    EXPECT_EQ(second.Alarm(alarmId)->alarm.content, u"Alarm from the first");
    QStringList alarmTexts, memoTitles;
    for (const CalendarAlarm& alarm : second.records.alarms) {
        alarmTexts.append(alarm.alarm.content);
    }
    for (const CalendarMemo& memo : second.records.memos) {
        memoTitles.append(memo.title);
    }
    EXPECT_TRUE(alarmTexts.contains(u"Alarm from the second (conflict, from second)"_s))
        << alarmTexts.join(u'|').toStdString();
    EXPECT_TRUE(memoTitles.contains(u"Memo from the first"_s));
    EXPECT_TRUE(memoTitles.contains(u"Memo from the second (conflict, from second)"_s));

    // The first computer gets the copies; then both hold the same.
    first.Sync();
    EXPECT_EQ(Texts(first.records), Texts(second.records));
    EXPECT_EQ(CountOf(first.records), CountOf(SampleRecords()) + 2);
}

// A ring is no edit: the moment an alarm last rang travels, and two computers that both rang it (or one rang it and
// the other changed it) never make a conflict of it; each side ends with the later moment.
TEST_F(SyncAgainstRadicale, RingsTravelAndMergeWithoutConflicts)
{
    Computer first(u"first"_s, calendar);
    Computer second(u"second"_s, calendar);
    ASSERT_NO_FATAL_FAILURE(SyncTwoComputers(first, second));
    const QString alarmId = first.records.alarms.front().id;

    first.Alarm(alarmId)->rung = u"2026-11-15 07:30"_s;
    EXPECT_EQ(first.Sync().sent, 1);
    EXPECT_EQ(second.Sync().received, 1);
    EXPECT_EQ(second.Alarm(alarmId)->rung, u"2026-11-15 07:30");

    // Both rang it while apart, the second later.
    first.Alarm(alarmId)->rung = u"2026-11-16 07:30"_s;
    second.Alarm(alarmId)->rung = u"2026-11-16 07:31"_s;
    EXPECT_EQ(first.Sync().sent, 1);
    const SyncOutcome both = second.Sync();
    EXPECT_EQ(both.conflicts, 0);
    EXPECT_EQ(both.sent, 1);
    EXPECT_EQ(first.Sync().received, 1);
    EXPECT_EQ(first.Alarm(alarmId)->rung, u"2026-11-16 07:31");

    // One rang it, the other changed it: the change and the later ring both stay.
    first.Alarm(alarmId)->rung = u"2026-11-17 07:30"_s;
    second.Alarm(alarmId)->alarm.content = u"Changed on the second"_s;
    first.Sync();
    const SyncOutcome changed = second.Sync();
    EXPECT_EQ(changed.conflicts, 0);
    first.Sync();
    for (Computer* computer : { &first, &second }) {
        EXPECT_EQ(computer->Alarm(alarmId)->alarm.content, u"Changed on the second");
        EXPECT_EQ(computer->Alarm(alarmId)->rung, u"2026-11-17 07:30");
    }
    EXPECT_EQ(Texts(first.records), Texts(second.records));
    EXPECT_EQ(CountOf(first.records), CountOf(SampleRecords()));

    // Nothing more to do: an idle pass sends and takes nothing.
    const SyncOutcome idle = first.Sync();
    EXPECT_EQ(idle.sent + idle.received + idle.conflicts, 0);
}

TEST_F(SyncAgainstRadicale, ARemovalOnOneSideAndAnEditOnTheOtherKeepTheEdit)
{
    Computer first(u"first"_s, calendar);
    Computer second(u"second"_s, calendar);
    ASSERT_NO_FATAL_FAILURE(SyncTwoComputers(first, second));
    const QString editedThere = first.records.alarms[0].id;
    const QString editedHere = first.records.alarms[1].id;
    // The first edits one and removes the other; the second the other way round.
    first.Alarm(editedThere)->alarm.content = u"Edited on the first"_s;
    std::erase_if(first.records.alarms, [&](const CalendarAlarm& alarm) { return alarm.id == editedHere; });
    second.Alarm(editedHere)->alarm.content = u"Edited on the second"_s;
    std::erase_if(second.records.alarms, [&](const CalendarAlarm& alarm) { return alarm.id == editedThere; });

    ASSERT_TRUE(first.Sync().error.isEmpty());
    const SyncOutcome secondPass = second.Sync();
    ASSERT_TRUE(secondPass.error.isEmpty()) << secondPass.error.toStdString();
    EXPECT_TRUE(secondPass.toRemove.isEmpty());
    ASSERT_NE(second.Alarm(editedThere), nullptr);
    EXPECT_EQ(second.Alarm(editedThere)->alarm.content, u"Edited on the first");
    ASSERT_NE(second.Alarm(editedHere), nullptr);
    first.Sync();
    ASSERT_NE(first.Alarm(editedHere), nullptr);
    EXPECT_EQ(first.Alarm(editedHere)->alarm.content, u"Edited on the second");
    EXPECT_EQ(Texts(first.records), Texts(second.records));
}

// Another computer writes the record between the listing and the write: the server refuses the write (412) and the
// pass keeps both versions instead of overwriting.
class ConcurrentWriter final : public DavExchange {
public:
    ConcurrentWriter(DavExchange& inner, Computer& other)
        : m_inner(inner)
        , m_other(other)
    {
    }

    DavResponse Send(const DavRequest& request) override
    {
        if (request.method == "PUT" && !m_wrote) {
            m_wrote = true;
            m_other.records.alarms.front().alarm.content = u"Written in between"_s;
            EXPECT_EQ(m_other.Sync().sent, 1);
        }
        DavResponse response = m_inner.Send(request);
        if (request.method == "PUT" && response.status == 412) {
            ++refused;
        }
        return response;
    }

    int refused = 0;

private:
    DavExchange& m_inner;
    Computer& m_other;
    bool m_wrote = false;
};

TEST_F(SyncAgainstRadicale, AWriteInBetweenIsRefusedAndKeptAsAConflict)
{
    Computer first(u"first"_s, calendar);
    Computer second(u"second"_s, calendar);
    ASSERT_NO_FATAL_FAILURE(SyncTwoComputers(first, second));
    const QString id = first.records.alarms.front().id;
    ASSERT_EQ(second.records.alarms.front().id, id);
    first.Alarm(id)->alarm.content = u"Edited on the first"_s;

    ConcurrentWriter between(first.exchange, second);
    const SyncOutcome pass = first.Sync(between);
    ASSERT_TRUE(pass.error.isEmpty()) << pass.error.toStdString();
    EXPECT_EQ(between.refused, 1);
    EXPECT_EQ(pass.conflicts, 1);
    EXPECT_EQ(first.Alarm(id)->alarm.content, u"Written in between");
    QStringList texts;
    for (const CalendarAlarm& alarm : first.records.alarms) {
        texts.append(alarm.alarm.content);
    }
    EXPECT_TRUE(texts.contains(u"Edited on the first (conflict, from first)"_s)) << texts.join(u'|').toStdString();
    second.Sync();
    EXPECT_EQ(Texts(first.records), Texts(second.records));
}

// Cuts the connection after a number of writes, as a network that goes away in the middle of a pass.
class CutOff final : public DavExchange {
public:
    CutOff(DavExchange& inner, int writes)
        : m_inner(inner)
        , m_writes(writes)
    {
    }

    DavResponse Send(const DavRequest& request) override
    {
        if (request.method == "PUT" && m_writes-- <= 0) {
            DavResponse none;
            none.error = u"could not reach 127.0.0.1"_s;
            return none;
        }
        return m_inner.Send(request);
    }

private:
    DavExchange& m_inner;
    int m_writes;
};

TEST_F(SyncAgainstRadicale, APassCutOffHalfWayIsFinishedByTheNext)
{
    Computer first(u"first"_s, calendar);
    first.records = SampleRecords();
    CutOff cut(first.exchange, 3);
    const SyncOutcome broken = first.Sync(cut);
    EXPECT_FALSE(broken.error.isEmpty());
    EXPECT_EQ(broken.sent, 3);
    // The program keeps what was written after each write; the state of the broken pass is that one.
    EXPECT_EQ(first.midPassState.records.size(), 3u);
    first.state = first.midPassState;
    const SyncOutcome rest = first.Sync();
    ASSERT_TRUE(rest.error.isEmpty()) << rest.error.toStdString();
    EXPECT_EQ(rest.sent, CountOf(SampleRecords()) - 3);
    EXPECT_EQ(rest.conflicts, 0);
    Computer second(u"second"_s, calendar);
    EXPECT_EQ(second.Sync().received, CountOf(SampleRecords()));
    EXPECT_EQ(Texts(second.records), Texts(SampleRecords()));
}

TEST_F(SyncAgainstRadicale, AServerThatIsGoneChangesNothingHere)
{
    Computer first(u"first"_s, calendar);
    Computer second(u"second"_s, calendar);
    ASSERT_NO_FATAL_FAILURE(SyncTwoComputers(first, second));
    const SyncState before = second.state;
    // Gone from the server's side too: nothing here may be removed for it.
    first.records = {};
    server.Stop();
    second.stateWrites = 0;
    const SyncOutcome pass = second.Sync();
    EXPECT_FALSE(pass.error.isEmpty());
    EXPECT_TRUE(pass.error.contains(u"could not reach 127.0.0.1"_s)) << pass.error.toStdString();
    EXPECT_EQ(CountOf(pass.toStore), 0);
    EXPECT_TRUE(pass.toRemove.isEmpty());
    EXPECT_EQ(second.stateWrites, 0);
    EXPECT_EQ(Texts(second.records), Texts(SampleRecords()));
    EXPECT_EQ(pass.state.syncToken, before.syncToken);

    CalDavRequests requests(client);
    const DiscoveryResult lost = Discovery(requests).Find(server.Root());
    EXPECT_TRUE(lost.error.contains(u"could not reach"_s)) << lost.error.toStdString();
}

TEST(SyncStateFile, KeepsTheStateAndTakesADamagedFileAsEmpty)
{
    QTemporaryDir folder;
    const SyncStateFile file(folder.filePath(QString::fromLatin1(SyncStateFile::kFileName)));
    EXPECT_TRUE(file.Load().records.empty());
    SyncState state;
    state.calendar = u"http://127.0.0.1:1/user/velmora/"_s;
    state.syncToken = u"token"_s;
    state.records[u"{A}"_s] = { u"/user/velmora/{A}.ics"_s, u"\"e\""_s, u"hash"_s, u"2026-11-15 07:30"_s, u"fields"_s };
    ASSERT_TRUE(file.Save(state));
    const SyncState loaded = file.Load();
    EXPECT_EQ(loaded.calendar, state.calendar);
    EXPECT_EQ(loaded.syncToken, state.syncToken);
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(loaded.records.at(u"{A}"_s).etag, u"\"e\"");
    EXPECT_EQ(loaded.records.at(u"{A}"_s).rung, u"2026-11-15 07:30");

    QFile damaged(folder.filePath(QString::fromLatin1(SyncStateFile::kFileName)));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"records\": [");
    damaged.close();
    QString error;
    EXPECT_TRUE(file.Load(&error).records.empty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

// A server that offers no sync-collection (older ones, some hosted ones): it answers such a report as one it does not
// know, and counts the multigets, to show that many records go in batches.
class WithoutSyncCollection final : public DavExchange {
public:
    explicit WithoutSyncCollection(DavExchange& inner)
        : m_inner(inner)
    {
    }

    DavResponse Send(const DavRequest& request) override
    {
        if (request.method == "REPORT" && request.body.contains("sync-collection")) {
            DavResponse refused;
            refused.answered = true;
            refused.status = 501;
            return refused;
        }
        if (request.method == "REPORT" && request.body.contains("calendar-multiget")) {
            ++multigets;
        }
        return m_inner.Send(request);
    }

    int multigets = 0;

private:
    DavExchange& m_inner;
};

TEST_F(SyncAgainstRadicale, WithoutSyncTokensEntityTagsFindTheChangesAndManyRecordsGoInBatches)
{
    Computer first(u"first"_s, calendar);
    Computer second(u"second"_s, calendar);
    const CalendarAlarm sample = SampleRecords().alarms.front();
    constexpr int kAlarms = 2 * SyncPass::kMultigetBatch + 10;
    for (int i = 0; i < kAlarms; ++i) {
        CalendarAlarm alarm = sample;
        alarm.id = QString::fromStdString(NewRecordId());
        alarm.alarm.content = u"Alarm %1"_s.arg(i);
        first.records.alarms.push_back(alarm);
    }
    ASSERT_EQ(first.Sync().sent, kAlarms);

    WithoutSyncCollection plain(second.exchange);
    const SyncOutcome pulled = second.Sync(plain);
    ASSERT_TRUE(pulled.error.isEmpty()) << pulled.error.toStdString();
    EXPECT_EQ(pulled.received, kAlarms);
    EXPECT_EQ(plain.multigets, 3);
    EXPECT_EQ(Texts(first.records), Texts(second.records));

    // An edit and a removal on the first are found by their entity tags alone.
    const QString edited = first.records.alarms[5].id;
    first.Alarm(edited)->alarm.content = u"Edited"_s;
    first.records.alarms.erase(first.records.alarms.begin());
    first.Sync();
    plain.multigets = 0;
    const SyncOutcome changes = second.Sync(plain);
    EXPECT_EQ(changes.received, 1);
    EXPECT_EQ(changes.removedHere, 1);
    EXPECT_EQ(plain.multigets, 1);
    EXPECT_EQ(Texts(first.records), Texts(second.records));
}
