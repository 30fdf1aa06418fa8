#include "ical/CalendarFile.h"

#include <QStringList>

#include "ical/IcalValues.h"

using namespace Qt::StringLiterals;
namespace vp = velmora_property;

// How records become components:
// - an alarm is a VEVENT: UID the record identifier, DTSTART its time in the file's zone, SUMMARY its text, an RRULE
//   for its kind (every day FREQ=DAILY; weekly FREQ=WEEKLY;BYDAY=...; monthly FREQ=MONTHLY;BYMONTHDAY=...; with an
//   interval FREQ=MINUTELY;INTERVAL=n, limited to its days and, for an alarm of one date, UNTIL the end of that day),
//   and, while it rings, a VALARM that shows its text at its time;
// - a memo is a VJOURNAL: SUMMARY the title, DESCRIPTION the plain text, X-VELMORA-RTF the RTF as base64;
// - a note is a VJOURNAL marked X-VELMORA-KIND:NOTE with its text as DESCRIPTION.
// Every field of a record also rides in X-VELMORA-* properties (IcalValues.h), which a reading of this program's file
// prefers, so that records come back exactly.

namespace {

// The zone a file's times are written in: a zone libical knows, with its VTIMEZONE; UTC when the zone is UTC or
// libical has no such zone.
class FileZone final {
public:
    explicit FileZone(const QTimeZone& zone)
        : m_qtZone(zone)
    {
        const QByteArray id = zone.id();
        const bool isUtc = !zone.isValid() || id == "UTC" || id == "Etc/UTC" || id == "GMT" || id == "Etc/GMT";
        if (!isUtc) {
            m_icalZone = icaltimezone_get_builtin_timezone(id.constData());
        }
        if (m_icalZone != nullptr) {
            m_id = id;
        }
    }

    bool IsUtc() const { return m_icalZone == nullptr; }

    // The zone's VTIMEZONE, named by the zone's own identifier ("Europe/Berlin") as most programs name it, rather
    // than libical's prefixed one.
    icalcomponent* NewTimezoneComponent() const
    {
        icalcomponent* component = icalcomponent_new_clone(icaltimezone_get_component(m_icalZone));
        icalproperty* tzid = icalcomponent_get_first_property(component, ICAL_TZID_PROPERTY);
        icalproperty_set_tzid(tzid, m_id.constData());
        return component;
    }

    // DTSTART of a local time, as wall time of the file's zone.
    icalproperty* NewStart(const QDateTime& local) const
    {
        if (IsUtc()) {
            return icalproperty_new_dtstart(UtcIcalTime(local));
        }
        const QDateTime wall = local.toTimeZone(m_qtZone);
        icaltimetype time = icaltime_null_time();
        time.year = wall.date().year();
        time.month = wall.date().month();
        time.day = wall.date().day();
        time.hour = wall.time().hour();
        time.minute = wall.time().minute();
        time.second = wall.time().second();
        icalproperty* start = icalproperty_new_dtstart(time);
        icalproperty_add_parameter(start, icalparameter_new_tzid(m_id.constData()));
        return start;
    }

    // The last moment of the local day of time, as RRULE's UNTIL wants it (UTC when the start has a zone).
    icaltimetype EndOfDay(const QDateTime& local) const
    {
        return UtcIcalTime(QDateTime(local.date(), QTime(23, 59, 59), Qt::LocalTime));
    }

private:
    QTimeZone m_qtZone;
    icaltimezone* m_icalZone = nullptr;
    QByteArray m_id;
};

const char* KindName(const AlarmInput& alarm)
{
    if (alarm.isEveryday) {
        return "EVERYDAY";
    }
    if (alarm.isPerWeek) {
        return "WEEKLY";
    }
    if (alarm.isPerMonth) {
        return "MONTHLY";
    }
    return "ONCE";
}

// BYDAY of weekDays: the Qt weekday digits it holds (1 Monday ... 7 Sunday), in order, each once.
QString ByDay(const QString& weekDays)
{
    static const char* const kDays[] = { "MO", "TU", "WE", "TH", "FR", "SA", "SU" };
    QStringList days;
    for (int day = 1; day <= 7; ++day) {
        if (weekDays.contains(QChar(u'0' + day))) {
            days.append(QString::fromLatin1(kDays[day - 1]));
        }
    }
    return days.join(u',');
}

QString ByMonthDay(const QString& monthDays)
{
    QStringList days;
    for (const QString& piece : monthDays.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int day = piece.trimmed().toInt(&ok);
        if (ok && day >= 1 && day <= 31) {
            days.append(QString::number(day));
        }
    }
    return days.join(u',');
}

// The RRULE of an alarm's kind; empty for an alarm of one date without interval.
QString RecurrenceRule(const AlarmInput& alarm)
{
    QStringList parts;
    const bool interval = alarm.isRepeat && alarm.repeatInterval >= 1;
    if (interval) {
        parts << u"FREQ=MINUTELY"_s << u"INTERVAL="_s + QString::number(alarm.repeatInterval);
    } else if (alarm.isEveryday) {
        parts << u"FREQ=DAILY"_s;
    } else if (alarm.isPerWeek) {
        parts << u"FREQ=WEEKLY"_s;
    } else if (alarm.isPerMonth) {
        parts << u"FREQ=MONTHLY"_s;
    } else {
        return {};
    }
    if (!alarm.isEveryday && alarm.isPerWeek) {
        const QString days = ByDay(alarm.weekDays);
        if (!days.isEmpty()) {
            parts << u"BYDAY="_s + days;
        }
    } else if (!alarm.isEveryday && alarm.isPerMonth) {
        const QString days = ByMonthDay(alarm.monthDays);
        if (!days.isEmpty()) {
            parts << u"BYMONTHDAY="_s + days;
        }
    }
    return parts.join(u';');
}

void AddCreated(icalcomponent* component, const QString& addTime)
{
    const QDateTime added = ParseStoredTime(addTime);
    if (added.isValid()) {
        icalcomponent_add_property(component, icalproperty_new_created(UtcIcalTime(added)));
        icalcomponent_add_property(component, icalproperty_new_dtstamp(UtcIcalTime(added)));
    }
    AddXProperty(component, vp::kAdded, addTime);
}

icalcomponent* NewDisplayAlarm(const QString& text)
{
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_description(Utf8Of(text).constData()));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(icaltriggertype_from_int(0)));
    return alarm;
}

icalcomponent* NewEvent(const CalendarAlarm& record, const FileZone& zone)
{
    const AlarmInput& alarm = record.alarm;
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(Utf8Of(record.id).constData()));
    AddCreated(event, record.addTime);
    const QDateTime time = ParseStoredTime(alarm.alarmTime);
    if (time.isValid()) {
        icalcomponent_add_property(event, zone.NewStart(time));
        const QString rule = RecurrenceRule(alarm);
        if (!rule.isEmpty()) {
            icalrecurrencetype recurrence = icalrecurrencetype_from_string(Utf8Of(rule).constData());
            if (alarm.isRepeat && KindName(alarm) == std::string_view("ONCE")) {
                recurrence.until = zone.EndOfDay(time);
            }
            icalcomponent_add_property(event, icalproperty_new_rrule(recurrence));
        }
    }
    icalcomponent_add_property(event, icalproperty_new_summary(Utf8Of(alarm.content).constData()));
    if (alarm.isRing) {
        icalcomponent_add_component(event, NewDisplayAlarm(alarm.content));
    }
    AddXProperty(event, vp::kKind, QString::fromLatin1(KindName(alarm)));
    AddXProperty(event, vp::kAlarmTime, alarm.alarmTime);
    AddXFlag(event, vp::kRings, alarm.isRing);
    AddXProperty(event, vp::kRingType, QString::number(alarm.ringType));
    AddXProperty(event, vp::kRing, alarm.ring);
    AddXFlag(event, vp::kRepeat, alarm.isRepeat);
    AddXProperty(event, vp::kInterval, QString::number(alarm.repeatInterval));
    AddXProperty(event, vp::kWeekDays, alarm.weekDays);
    AddXProperty(event, vp::kMonthDays, alarm.monthDays);
    if (!record.rung.isEmpty()) {
        AddXProperty(event, vp::kRung, record.rung);
    }
    return event;
}

icalcomponent* NewNoteJournal(const CalendarNote& record)
{
    icalcomponent* journal = icalcomponent_new(ICAL_VJOURNAL_COMPONENT);
    icalcomponent_add_property(journal, icalproperty_new_uid(Utf8Of(record.id).constData()));
    AddCreated(journal, record.addTime);
    icalcomponent_add_property(journal, icalproperty_new_description(Utf8Of(record.note.content).constData()));
    AddXProperty(journal, vp::kKind, u"NOTE"_s);
    AddXFlag(journal, vp::kRings, record.note.isRing);
    AddXProperty(journal, vp::kRingTime, record.note.ringTime);
    AddXFlag(journal, vp::kOnDesktop, record.note.isShowOnDesktop);
    return journal;
}

icalcomponent* NewMemoJournal(const CalendarMemo& record, const RtfConversion& rtf)
{
    icalcomponent* journal = icalcomponent_new(ICAL_VJOURNAL_COMPONENT);
    icalcomponent_add_property(journal, icalproperty_new_uid(Utf8Of(record.id).constData()));
    AddCreated(journal, record.addTime);
    const QDateTime updated = ParseStoredTime(record.lastUpdateTime);
    if (updated.isValid()) {
        icalcomponent_add_property(journal, icalproperty_new_lastmodified(UtcIcalTime(updated)));
    }
    AddXProperty(journal, vp::kUpdated, record.lastUpdateTime);
    icalcomponent_add_property(journal, icalproperty_new_summary(Utf8Of(record.title).constData()));
    const QString plain = rtf.plainText ? rtf.plainText(record.rtf) : QString();
    icalcomponent_add_property(journal, icalproperty_new_description(Utf8Of(plain).constData()));
    AddXProperty(journal, vp::kKind, u"MEMO"_s);
    // The RTF is bytes, which a text value need not carry unchanged (other readers undo escapes in their own way):
    // base64 carries them exactly.
    icalproperty* rtfProperty = AddXProperty(journal, vp::kRtf, QString::fromLatin1(record.rtf.toBase64()));
    icalproperty_add_parameter(rtfProperty, icalparameter_new_encoding(ICAL_ENCODING_BASE64));
    return journal;
}

} // namespace

QByteArray WriteCalendar(const CalendarRecords& records, const QTimeZone& zone, const RtfConversion& rtf)
{
    const FileZone fileZone(zone);
    IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Velmora//Velmora//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    if (!fileZone.IsUtc() && !records.alarms.empty()) {
        icalcomponent_add_component(calendar.get(), fileZone.NewTimezoneComponent());
    }
    for (const CalendarAlarm& alarm : records.alarms) {
        icalcomponent_add_component(calendar.get(), NewEvent(alarm, fileZone));
    }
    for (const CalendarNote& note : records.notes) {
        icalcomponent_add_component(calendar.get(), NewNoteJournal(note));
    }
    for (const CalendarMemo& memo : records.memos) {
        icalcomponent_add_component(calendar.get(), NewMemoJournal(memo, rtf));
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}
