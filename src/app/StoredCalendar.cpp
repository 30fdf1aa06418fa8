/*
 * Bridges the alarm, note and memo stores and calendar records in both directions.
 * ReadStoredCalendar lists every store, pairs each alarm with its ring record by id and widens the
 * texts. RefusalOf checks incoming records against what the stores accept and names the first
 * record that fails, quoting its text briefly.
 */
#include "app/StoredCalendar.h"

#include "alarms/AlarmEditorRules.h"
#include "platform/TextConversion.h"
#include "store/AlarmStore.h"
#include "store/MemoStore.h"
#include "store/NoteStore.h"
#include "store/RingRecordStore.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// The first characters of a text, for a message that names an entry.
QString Quoted(const QString& text)
{
    // Whitespace is collapsed first, then the text is cut. For example, a 50-character text shows
    // its first 40 characters followed by "...".
    constexpr qsizetype kShown = 40;
    QString shown = text.simplified();
    if (shown.size() > kShown) {
        shown = shown.left(kShown) + u"..."_s;
    }
    return u"\""_s + shown + u'"';
}

QString UnstorableProblem(const QString& what, const QString& text, const QStringList& lost)
{
    return u"%1 %2 has characters this system's character set cannot keep: %3"_s.arg(
        what, Quoted(text), lost.join(u' '));
}

} // namespace

// Why the store would not take an entry of a calendar file as it stands, or nothing.
QString RefusalOf(const CalendarRecords& records)
{
    // Alarms are checked first, then notes, then memos; only the first problem found is reported.
    for (const CalendarAlarm& entry : records.alarms) {
        if (entry.alarm.content.size() > kMaxContentLength) {
            return u"the alarm %1 has a text longer than %2 characters"_s.arg(Quoted(entry.alarm.content))
                .arg(kMaxContentLength);
        }
        // The alarm passes the same checks an edit in the alarm editor does, against this system's
        // character set. An unsupported-character refusal lists the characters, separated by
        // spaces, in its detail.
        if (const std::optional<AlarmRefusal> refusal = CheckEditedAlarm(entry.alarm, SystemCodeSet())) {
            if (refusal->key == u"unsupported_characters"_s) {
                return UnstorableProblem(u"the alarm"_s, entry.alarm.content, refusal->detail.split(u' '));
            }
            return u"the alarm %1 cannot be kept (%2)"_s.arg(Quoted(entry.alarm.content), refusal->key);
        }
    }
    for (const CalendarNote& entry : records.notes) {
        if (entry.note.content.size() > kMaxContentLength) {
            return u"the note %1 is longer than %2 characters"_s.arg(Quoted(entry.note.content)).arg(kMaxContentLength);
        }
        if (const QStringList lost = UnstorableCharacters(entry.note.content); !lost.isEmpty()) {
            return UnstorableProblem(u"the note"_s, entry.note.content, lost);
        }
    }
    // Only a memo's title is checked; its RTF content goes to the store as bytes.
    for (const CalendarMemo& entry : records.memos) {
        if (const QStringList lost = UnstorableCharacters(entry.title); !lost.isEmpty()) {
            return UnstorableProblem(u"the memo"_s, entry.title, lost);
        }
    }
    return {};
}

CalendarRecords ReadStoredCalendar(const std::shared_ptr<CppSQLite3DB>& db, const Clock& clock)
{
    CalendarRecords records;
    // Ring records keyed by alarm id; an alarm without one gets an empty rung text.
    const std::map<std::string, QString> rung = RingRecordStore(db).list();
    for (const AlarmRecord& alarm : AlarmStore(db, clock).list()) {
        AlarmInput input { ShownText(alarm.alarmTime), alarm.isEveryday, alarm.isRing, ShownText(alarm.content),
            ShownText(alarm.ring), alarm.ringType, alarm.isRepeat, alarm.repeatInterval, alarm.isPerWeek,
            alarm.isPerMonth, ShownText(alarm.weekDays), ShownText(alarm.monthDays) };
        const auto rang = rung.find(alarm.id);
        records.alarms.push_back({ QString::fromStdString(alarm.id), input, ShownText(alarm.addTime),
            rang != rung.end() ? rang->second : QString() });
    }
    for (const NoteRecord& note : NoteStore(db, clock).list()) {
        records.notes.push_back({ QString::fromStdString(note.id),
            { ShownText(note.content), note.isRing, ShownText(note.ringTime), note.isShowOnDesktop },
            ShownText(note.addTime) });
    }
    for (const MemoRecord& memo : MemoStore(db, clock).list()) {
        // The memo's content is carried as raw bytes and is not widened like the other texts.
        records.memos.push_back({ QString::fromStdString(memo.id), ShownText(memo.content1),
            QByteArray::fromStdString(memo.content), ShownText(memo.addTime), ShownText(memo.lastUpdateTime) });
    }
    return records;
}
