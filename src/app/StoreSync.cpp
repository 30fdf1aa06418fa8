/*
 * Runs one sync of the database with the account's calendar and returns what it did. Discovery
 * runs first when the kept state names no calendar. The stored records are then read and handed to
 * a SyncPass, which saves its state through a callback as it goes. What the pass brought is
 * written in one immediate transaction, skipping records the user changed here meanwhile. The
 * pass's state is saved only after that commit. Every return goes through one closure that stamps
 * the finish time on the report.
 */
#include "app/StoreSync.h"

#include <map>
#include <memory>

#include <QFileInfo>
#include <QSet>

#include "app/StoredCalendar.h"
#include "platform/Clock.h"
#include "store/AlarmStore.h"
#include "store/CppSQLite3DB.h"
#include "store/CppSQLite3Exception.h"
#include "store/MemoStore.h"
#include "store/NoteStore.h"
#include "store/RingRecordStore.h"
#include "store/OpenKeyedDatabase.h"
#include "store/StoreText.h"
#include "sync/DavClient.h"
#include "sync/Discovery.h"
#include "sync/SyncPass.h"

using namespace Qt::StringLiterals;

namespace {

// The calendar text of each record that ids names, to tell whether it changed while the pass ran. A memo's RTF is in
// the text whole, so its plain text is not needed.
std::map<QString, QByteArray> TextsOf(const CalendarRecords& records, const QSet<QString>& ids)
{
    std::map<QString, QByteArray> texts;
    for (const auto& [id, one] : RecordsById(records)) {
        if (ids.contains(id)) {
            // The same conversion (UTC, no extra options) is used for the snapshot before the pass
            // and the re-read inside the transaction. Equal bytes can therefore only mean an
            // unchanged record.
            texts[id] = WriteCalendar(one, QTimeZone::utc(), {});
        }
    }
    return texts;
}

// The identifiers of the records a pass stores or removes here.
QSet<QString> IdsTouched(const SyncOutcome& outcome)
{
    // Ids the pass removes are checked too, so a record deleted on the server but edited here
    // meanwhile is left alone.
    QSet<QString> ids(outcome.toRemove.begin(), outcome.toRemove.end());
    for (const CalendarAlarm& alarm : outcome.toStore.alarms) {
        ids.insert(alarm.id);
    }
    for (const CalendarNote& note : outcome.toStore.notes) {
        ids.insert(note.id);
    }
    for (const CalendarMemo& memo : outcome.toStore.memos) {
        ids.insert(memo.id);
    }
    return ids;
}

QString DatabaseProblem(const CppSQLite3Exception& error)
{
    return u"the database cannot be used: "_s + QString::fromLocal8Bit(error.errorMessage());
}

} // namespace

StoreSync::StoreSync(QString databaseFile, QString stateFile, const Clock& clock, RtfConversion rtf, QString hostName)
    : m_databaseFile(std::move(databaseFile))
    , m_stateFile(std::move(stateFile))
    , m_clock(clock)
    , m_rtf(std::move(rtf))
    , m_hostName(std::move(hostName))
{
}

SyncReport StoreSync::Run(const SyncAccount& account, const QString& password, DavExchange* exchange) const
{
    SyncReport report;
    // Each early return also stamps the finish time. The counts filled in so far stay in the
    // report.
    const auto finish = [&](const QString& error) {
        report.error = error;
        report.finished = m_clock.Now();
        return report;
    };
    const QUrl server = QUrl::fromUserInput(account.server);
    if (!server.isValid() || !DavAddressAllowed(server)) {
        return finish(u"the server address must begin with https:// (http:// only for this computer)"_s);
    }
    DavClient client(account.user, password);
    // A given exchange replaces the HTTP client; the client is still built but then goes unused.
    CalDavRequests requests(exchange != nullptr ? *exchange : client);

    const SyncStateFile stateFile(m_stateFile);
    SyncState state = stateFile.Load();
    if (state.calendar.isEmpty()) {
        const DiscoveryResult found = Discovery(requests).Find(server);
        if (!found.error.isEmpty()) {
            return finish(found.error);
        }
        // A fresh state, so nothing kept from an earlier calendar carries over to the one just
        // found.
        state = SyncState();
        state.calendar = found.calendar.toString();
    }

    CalendarRecords local;
    try {
        local = ReadStoredCalendar(OpenKeyedDatabase(m_databaseFile), m_clock);
    } catch (const CppSQLite3Exception& error) {
        return finish(DatabaseProblem(error));
    }
    // The pass may save its state part way; the final state is saved separately below, after the
    // database write.
    const SyncOutcome outcome = SyncPass(requests, [&stateFile](const SyncState& kept) {
        stateFile.Save(kept);
    }).Run({ QUrl(state.calendar), local, state, m_clock.Now(), m_rtf, m_hostName });
    report.sent = outcome.sent;
    report.removedThere = outcome.removedThere;
    report.conflicts = outcome.conflicts;

    // What the pass found holds even when it stopped part way; but what it brought must be stored whole before the
    // state claims it, or the next pass would take a record missing here for one removed here.
    if (const QString refusal = RefusalOf(outcome.toStore); !refusal.isEmpty()) {
        // Checked before anything is written, and the final state is not saved. The next pass
        // therefore sees the same records as not yet taken.
        return finish(refusal + u"; nothing was taken from the server"_s);
    }
    const QSet<QString> touched = IdsTouched(outcome);
    // A snapshot of the records as the pass read them, limited to the ids it touches.
    const std::map<QString, QByteArray> before = TextsOf(local, touched);
    // Most passes bring nothing: the database is then not opened again.
    if (!touched.isEmpty()) {
        try {
            const std::shared_ptr<CppSQLite3DB> db = OpenKeyedDatabase(m_databaseFile);
            // Takes the write lock before the re-read, so no other writer can change a record
            // between the comparison and the write.
            db->execute("begin immediate;");
            // Changed here since the pass read it: the user's newer change stays, and the next pass settles it.
            const std::map<QString, QByteArray> current = TextsOf(ReadStoredCalendar(db, m_clock), touched);
            // A record counts as untouched when it had the same text before and now, or when it is
            // absent both times (new from the server). If it was added or removed here meanwhile,
            // only one side has it and it is skipped. For example, a note created here during the
            // pass with the same id is absent before but present now, so the incoming copy is not
            // stored.
            const auto untouched = [&](const QString& id) {
                const auto was = before.find(id);
                const auto is = current.find(id);
                if (was == before.end() || is == current.end()) {
                    return was == before.end() && is == current.end();
                }
                return was->second == is->second;
            };
            AlarmStore alarms(db, m_clock);
            NoteStore notes(db, m_clock);
            MemoStore memos(db, m_clock);
            RingRecordStore rings(db);
            for (const CalendarAlarm& entry : outcome.toStore.alarms) {
                if (untouched(entry.id)) {
                    alarms.put(entry.id.toStdString(), entry.alarm, StoredText(entry.addTime));
                    if (!entry.rung.isEmpty()) {
                        rings.put(entry.id.toStdString(), entry.rung);
                    }
                    report.alarmsChanged = true;
                    ++report.received;
                }
            }
            for (const CalendarNote& entry : outcome.toStore.notes) {
                if (untouched(entry.id)) {
                    (before.contains(entry.id) ? report.notesChanged : report.notesAdded).append(entry.id);
                    notes.put(entry.id.toStdString(), entry.note, StoredText(entry.addTime));
                    ++report.received;
                }
            }
            for (const CalendarMemo& entry : outcome.toStore.memos) {
                if (untouched(entry.id)) {
                    memos.put(entry.id.toStdString(), entry.rtf, entry.title, StoredText(entry.addTime),
                        StoredText(entry.lastUpdateTime));
                    report.memosChanged = true;
                    ++report.received;
                }
            }
            // Each removal tries the alarm, note and memo stores in turn, and the first that
            // removes the key decides what changed. An id no store holds is skipped and not
            // counted as removed here.
            for (const QString& id : outcome.toRemove) {
                if (!untouched(id)) {
                    continue;
                }
                const std::string key = id.toStdString();
                if (alarms.remove(key)) {
                    report.alarmsChanged = true;
                } else if (notes.remove(key)) {
                    report.notesRemoved.append(id);
                } else if (memos.remove(key)) {
                    report.memosChanged = true;
                } else {
                    continue;
                }
                ++report.removedHere;
            }
            db->execute("commit;");
        } catch (const CppSQLite3Exception& error) {
            // The state is not saved on this path, so the next pass works from the state as it
            // stood.
            return finish(DatabaseProblem(error));
        }
    }
    // Saved only after the commit, so the state never claims records the database did not take. A
    // save failure replaces the pass's own error.
    if (QString error; !stateFile.Save(outcome.state, &error)) {
        return finish(error);
    }
    // The pass's error is empty when it ran to the end, which makes the report a success.
    return finish(outcome.error);
}

QString SyncReportText(const SyncReport& report)
{
    return u"%1 sent, %2 received, %3 removed here, %4 removed on the server, %5 conflicts kept as copies"_s
        .arg(report.sent)
        .arg(report.received)
        .arg(report.removedHere)
        .arg(report.removedThere)
        .arg(report.conflicts);
}

QString SyncStateFileOf(const QString& databaseFile)
{
    // The state file lives in the same folder as the database file, whatever the current directory
    // is.
    return QFileInfo(databaseFile).absolutePath() + u'/' + QString::fromLatin1(SyncStateFile::kFileName);
}
