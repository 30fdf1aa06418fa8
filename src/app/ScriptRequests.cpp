/*
 * Carries out script requests on the program's data: adding, listing and removing alarms, and
 * writing or reading iCalendar files. Each request opens the database named at construction, works
 * through the record stores, and turns a database exception into a problem with failed set, while
 * faults of the input leave failed false. An import reads a bounded file, parses it and checks it
 * for refusals before it touches the database, then stores every entry inside one immediate
 * transaction that commits only after the password check. An export reads every stored record
 * first and only then writes the file through QSaveFile.
 */
#include "app/ScriptRequests.h"

#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

#include "alarms/AlarmEditorRules.h"
#include "alarms/AlarmList.h"
#include "app/StoredCalendar.h"
#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"
#include "controls/SelfContainedDocument.h"
#include "platform/Clock.h"
#include "platform/TextConversion.h"
#include "store/CppSQLite3DB.h"
#include "store/CppSQLite3Exception.h"
#include "store/MemoStore.h"
#include "store/OpenKeyedDatabase.h"
#include "store/SettingsStore.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

QString DatabaseProblem(const CppSQLite3Exception& error)
{
    return u"the database cannot be used: "_s + QString::fromLocal8Bit(error.errorMessage());
}

// Reads the settings row through the connection it is given, so inside an import's open
// transaction it reads that same database.
bool PasswordProtects(const std::shared_ptr<CppSQLite3DB>& db)
{
    SettingsRecord settings;
    SettingsStore(db).read(settings);
    return settings.isPwdReq;
}

// Turns a reading problem into words; None gives an empty string. The size limit is divided as
// integers, so a limit that is not a whole number of MiB is shown rounded down.
QString CalendarProblemText(CalendarProblem problem)
{
    switch (problem) {
    case CalendarProblem::None:
        break;
    case CalendarProblem::TooLarge:
        return u"the file is larger than an iCalendar file of alarms, notes and memos can be (%1 MiB)"_s.arg(
            kMaxCalendarFileSize / (1024 * 1024));
    case CalendarProblem::NotUtf8:
        return u"the file is not UTF-8 text, as iCalendar files are"_s;
    case CalendarProblem::Damaged:
        return u"the file is no iCalendar file, or it is damaged or cut short"_s;
    case CalendarProblem::TooDeep:
        return u"the file nests its entries deeper than iCalendar files do"_s;
    case CalendarProblem::TooMany:
        return u"the file holds more than %1 entries"_s.arg(kMaxCalendarComponents);
    }
    return {};
}

// Reads at most the largest calendar file taken, and one byte more to tell that it is larger.
std::optional<QByteArray> ReadBounded(const QString& path, QString& problem)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        problem = u"there is no file %1"_s.arg(path);
        return std::nullopt;
    }
    // A device or a pipe would never end, or block.
    if (!info.isFile()) {
        problem = u"%1 is not a plain file"_s.arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = u"%1 cannot be read: %2"_s.arg(path, file.errorString());
        return std::nullopt;
    }
    return file.read(kMaxCalendarFileSize + 1);
}

// Fetches id into a default record: an id still empty afterwards means the store has nothing under
// it.
template <typename Record> bool Holds(RecordTable<Record>& store, const QString& id)
{
    Record record;
    store.get(id.toStdString(), record);
    return !record.id.empty();
}

} // namespace

ScriptRequests::ScriptRequests(QString databaseFile, const Clock& clock, RtfConversion rtf)
    : m_databaseFile(std::move(databaseFile))
    , m_clock(clock)
    , m_rtf(std::move(rtf))
{
}

ScriptRequests::Added ScriptRequests::AddAlarm(const QString& time, bool everyDay, const QString& text) const
{
    // A time or text that cannot be used is the input's fault, so this return leaves failed false.
    const ScriptedAlarm composed = ComposeScriptedAlarm(time, everyDay, text, m_clock.Now(), SystemCodeSet());
    if (!composed.alarm) {
        return { QString(), composed.problem };
    }
    try {
        std::string id;
        if (!AlarmStore(m_databaseFile, m_clock).add(*composed.alarm, &id)) {
            return { QString(), u"the alarm was not stored"_s, true };
        }
        return { QString::fromStdString(id), QString() };
    } catch (const CppSQLite3Exception& error) {
        return { QString(), DatabaseProblem(error), true };
    }
}

ScriptRequests::Listed ScriptRequests::ListAlarms(AlarmList* running) const
{
    Listed listed;
    // One finder with one moment serves every alarm, so all next rings are reckoned from the same
    // now.
    NextRingFinder finder(m_clock.Now());
    // The running list carries each alarm's ring state, so its snoozes show; the stored alarms
    // alone get a default state.
    if (running != nullptr) {
        for (const AlarmList::Record& alarm : running->Records()) {
            listed.alarms.push_back(ListAlarm(*alarm, running->State(alarm->id), finder));
        }
        return listed;
    }
    try {
        for (const AlarmRecord& alarm : AlarmStore(m_databaseFile, m_clock).list()) {
            listed.alarms.push_back(ListAlarm(alarm, AlarmRingState(), finder));
        }
    } catch (const CppSQLite3Exception& error) {
        listed.problem = DatabaseProblem(error);
        listed.failed = true;
    }
    return listed;
}

ScriptRequests::Removed ScriptRequests::RemoveAlarm(const QString& id) const
{
    try {
        // The same connection serves the password check and the removal. A false result from
        // remove with no problem means no alarm had the identifier.
        const std::shared_ptr<CppSQLite3DB> db = OpenKeyedDatabase(m_databaseFile);
        if (PasswordProtects(db)) {
            return { false, u"the password protects the alarms: remove it in Velmora's window"_s };
        }
        return { AlarmStore(db, m_clock).remove(id.toStdString()), QString() };
    } catch (const CppSQLite3Exception& error) {
        return { false, DatabaseProblem(error), true };
    }
}

ScriptRequests::Counted ScriptRequests::ExportCalendar(const QString& path) const
{
    Counted counted;
    CalendarRecords records;
    try {
        // The records are read before the file is opened, so a database failure leaves any file
        // already at path as it was.
        records = ReadStoredCalendar(OpenKeyedDatabase(m_databaseFile), m_clock);
    } catch (const CppSQLite3Exception& error) {
        counted.problem = DatabaseProblem(error);
        counted.failed = true;
        return counted;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        counted.problem = u"%1 cannot be written: %2"_s.arg(path, file.errorString());
        counted.failed = true;
        return counted;
    }
    file.write(WriteCalendar(records, QTimeZone::systemTimeZone(), m_rtf));
    // Commit replaces the file as a whole. A failed write makes commit fail as well, so this one
    // check covers both.
    if (!file.commit()) {
        counted.problem = u"%1 cannot be written: %2"_s.arg(path, file.errorString());
        counted.failed = true;
        return counted;
    }
    // Counts every entry written, for example 3 alarms, 2 notes and 1 memo give 6.
    counted.count = static_cast<unsigned>(records.alarms.size() + records.notes.size() + records.memos.size());
    return counted;
}

ScriptRequests::Counted ScriptRequests::ImportCalendar(const QString& path) const
{
    Counted counted;
    // A missing or unreadable file is the input's fault: the problem is set and failed stays
    // false.
    const std::optional<QByteArray> bytes = ReadBounded(path, counted.problem);
    if (!bytes) {
        return counted;
    }
    const CalendarReading reading = ReadCalendar(*bytes, m_clock.Now(), m_rtf);
    if (reading.problem != CalendarProblem::None) {
        counted.problem = CalendarProblemText(reading.problem);
        return counted;
    }
    const CalendarRecords& records = reading.records;
    // Refusals are checked before the database is opened, so a refused file never starts a
    // transaction.
    if (const QString refusal = RefusalOf(records); !refusal.isEmpty()) {
        counted.problem = refusal + u"; nothing was imported"_s;
        return counted;
    }

    try {
        const std::shared_ptr<CppSQLite3DB> db = OpenKeyedDatabase(m_databaseFile);
        // All or nothing: a failure half way rolls back as the connection closes.
        db->execute("begin immediate;");
        AlarmStore alarms(db, m_clock);
        NoteStore notes(db, m_clock);
        MemoStore memos(db, m_clock);
        // Set once any entry replaces one already stored; only such replacements are held back by
        // the password.
        bool changesStored = false;
        for (const CalendarAlarm& entry : records.alarms) {
            // Once changesStored is true, the short circuit skips Holds for the remaining alarms
            // and memos. A note's known flag is always computed, because it sorts the note's id
            // into the added or changed list.
            changesStored = changesStored || Holds(alarms, entry.id);
            alarms.put(entry.id.toStdString(), entry.alarm, StoredText(entry.addTime));
        }
        for (const CalendarNote& entry : records.notes) {
            const bool known = Holds(notes, entry.id);
            changesStored = changesStored || known;
            (known ? counted.notesChanged : counted.notesAdded).append(entry.id);
            notes.put(entry.id.toStdString(), entry.note, StoredText(entry.addTime));
        }
        for (const CalendarMemo& entry : records.memos) {
            changesStored = changesStored || Holds(memos, entry.id);
            memos.put(entry.id.toStdString(), entry.rtf, entry.title, StoredText(entry.addTime),
                StoredText(entry.lastUpdateTime));
        }
        // The check runs after the puts. Returning here skips the commit, so the rollback when the
        // connection closes drops them all. A file of only new entries is still stored under a
        // password.
        if (changesStored && PasswordProtects(db)) {
            counted.problem
                = u"the password protects the stored entries this file would change; nothing was imported"_s;
            return counted;
        }
        db->execute("commit;");
    } catch (const CppSQLite3Exception& error) {
        counted.problem = DatabaseProblem(error);
        counted.failed = true;
        return counted;
    }
    // Counts added and updated entries alike.
    counted.count = static_cast<unsigned>(records.alarms.size() + records.notes.size() + records.memos.size());
    QStringList remarks;
    // Remarks are joined with "; ". For example, 2 entries made single and 1 left out give both
    // sentences in that order.
    if (reading.madeSingle > 0) {
        remarks << u"%1 repeating events became single alarms at their next time"_s.arg(reading.madeSingle);
    }
    if (reading.leftOut > 0) {
        remarks << u"%1 events that ring no more were left out"_s.arg(reading.leftOut);
    }
    counted.remark = remarks.join(u"; "_s);
    return counted;
}

// The first function turns memo RTF into plain text and the second plain text into RTF, each
// through a fresh SelfContainedDocument.
RtfConversion ProgramRtfConversion()
{
    return { [](const QByteArray& rtf) {
                SelfContainedDocument document;
                ReadRtf(rtf, document);
                return document.toPlainText();
            },
        [](const QString& text) {
            SelfContainedDocument document;
            document.setPlainText(text);
            return WriteRtf(document);
        } };
}
