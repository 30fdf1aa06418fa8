#include "ical/CalendarFile.h"

#include <algorithm>
#include <cstdlib>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include "ical/CalendarScan.h"
#include "ical/IcalValues.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;
namespace vp = velmora_property;

// How another program's components become records:
// - a VEVENT with a start (date-time or date) becomes an alarm at its start in local time; an all-day event rings at
//   09:00 of its day, when a day's reminder is useful; a VALARM whose TRIGGER is relative to the start moves the ring
//   by it (a negative one earlier);
// - an RRULE that an alarm kind expresses exactly becomes that kind: FREQ=DAILY, FREQ=WEEKLY with plain weekdays,
//   FREQ=MONTHLY with days of the month, FREQ=MINUTELY as an interval alarm; any other RRULE becomes an alarm of one
//   date at its next occurrence after now; an event that rings at no moment after now is left out;
// - a VJOURNAL becomes a memo (its RTF made from DESCRIPTION), or a note when this program marked it as one.
// A component of this program's file (X-VELMORA-KIND) is read from its X-VELMORA-* properties.

namespace {

// Occurrences the reader may step through in one file to find next occurrences: a rule of many occurrences before
// now (FREQ=MINUTELY;COUNT=999999999 from long ago) costs no more than this.
constexpr int kRecurrenceStepBudget = 100000;
// An interval the interval alarm can hold: up to a day, in minutes.
constexpr int kMaxIntervalMinutes = 24 * 60;
// The hour an all-day event rings at.
constexpr int kAllDayRingHour = 9;

// The time the reader may spend following rules in one file: a rule whose single next occurrence libical takes long
// to find (or to find missing) costs at most this, however many the file holds.
constexpr qint64 kRecurrenceMilliseconds = 2000;

QString CutContent(QString text)
{
    if (text.size() > kMaxContentLength) {
        text.truncate(kMaxContentLength);
        if (text.back().isHighSurrogate()) {
            text.chop(1);
        }
    }
    return text;
}

bool IsEmpty(const short* values)
{
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// The values of a BY part, up to the end marker.
template <std::size_t N> std::vector<short> Values(const short (&values)[N])
{
    std::vector<short> list;
    for (std::size_t i = 0; i < N && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        list.push_back(values[i]);
    }
    return list;
}

// A BY part that is absent or names only the start's own value (BYHOUR=7 for a start at 07:00).
template <std::size_t N> bool AbsentOrOnly(const short (&values)[N], int startValue)
{
    const std::vector<short> list = Values(values);
    return list.empty() || (list.size() == 1 && list.front() == startValue);
}

// Whether a day of BYMONTHDAY exists in a month of BYMONTH (FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30 never happens, and
// libical steps day by day through six centuries to find that out).
bool MonthDaysCanHappen(const icalrecurrencetype& rule)
{
    static constexpr int kLongestMonth[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    std::vector<short> months = Values(rule.by_month);
    if (months.empty()) {
        months = { 1, 3 };
    }
    const std::vector<short> days = Values(rule.by_month_day);
    for (short month : months) {
        const int number = icalrecurrencetype_month_month(month);
        if (number < 1 || number > 12) {
            continue;
        }
        for (short day : days) {
            if (day != 0 && std::abs(day) <= kLongestMonth[number - 1]) {
                return true;
            }
        }
        if (days.empty()) {
            return true;
        }
    }
    return false;
}

// The Qt weekday (1 Monday ... 7 Sunday) of libical's (1 Sunday ... 7 Saturday).
int QtWeekday(icalrecurrencetype_weekday day)
{
    return day == ICAL_SUNDAY_WEEKDAY ? 7 : static_cast<int>(day) - 1;
}

class FileReader final {
public:
    FileReader(const QDateTime& now, const RtfConversion& rtf, CalendarReading& reading)
        : m_now(now)
        , m_rtf(rtf)
        , m_reading(reading)
    {
        m_following.start();
    }

    void ReadEvent(icalcomponent* event);
    void ReadJournal(icalcomponent* journal);

private:
    // A foreign event's alarm time and text, or none when the event is left out.
    struct Ring {
        QDateTime local;
        // The days from the event's own date to the ring's local date (a zone east or west, or an earlier trigger).
        qint64 dayShift = 0;
    };
    void ReadOwnEvent(icalcomponent* event, const QString& kind);
    void ReadForeignEvent(icalcomponent* event);
    // Fills the alarm's kind from an RRULE an alarm kind expresses exactly; false when none does.
    bool SetExactKind(const icalrecurrencetype& rule, const icaltimetype& start, const Ring& ring, AlarmInput* alarm);
    // The first ring of the rule's occurrences after now, or an invalid time.
    QDateTime NextRing(const icalrecurrencetype& rule, const icaltimetype& start, qint64 offsetSeconds);

    QDateTime m_now;
    const RtfConversion& m_rtf;
    CalendarReading& m_reading;
    int m_stepsLeft = kRecurrenceStepBudget;
    QElapsedTimer m_following;
};

QString IdOf(icalcomponent* component, const QString& fallbackName)
{
    const QString uid = TextOf(icalcomponent_get_uid(component));
    return RecordIdOfUid(uid.isEmpty() ? u"velmora-without-uid:"_s + fallbackName : uid);
}

// The seconds a VALARM's relative TRIGGER moves the ring from the start, and the first VALARM's DESCRIPTION.
qint64 TriggerOffset(icalcomponent* event, QString* description)
{
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        if (description->isEmpty()) {
            *description = TextOf(icalcomponent_get_description(alarm));
        }
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger) {
            continue;
        }
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        if (related && icalparameter_get_related(related) == ICAL_RELATED_END) {
            continue;
        }
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        if (icaltime_is_null_time(value.time) && !icaldurationtype_is_bad_duration(value.duration)) {
            // At most a year either way: a larger one is no reminder of this event.
            const qint64 year = 366 * 86400;
            return qBound(-year, qint64(icaldurationtype_as_int(value.duration)), year);
        }
    }
    return 0;
}

// The event's start, its TZID resolved through the file's VTIMEZONE (which libical does) or else libical's own zone
// of that name; a TZID neither knows leaves the time floating, read as local time.
icaltimetype StartOf(icalcomponent* event)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!property) {
        return icaltime_null_time();
    }
    icaltimetype start = icalcomponent_get_dtstart(event);
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (tzid && start.zone == nullptr && !start.is_date) {
        static const QRegularExpression zoneName(uR"(^[A-Za-z0-9_+\-]+(/[A-Za-z0-9_+\-]+)*$)"_s);
        const char* name = icalparameter_get_tzid(tzid);
        if (name && zoneName.match(QString::fromUtf8(name)).hasMatch()) {
            if (icaltimezone* zone = icaltimezone_get_builtin_timezone(name)) {
                start = icaltime_set_timezone(&start, zone);
            }
        }
    }
    return start;
}

// Local time of an occurrence of start's kind: an all-day one at its ring hour.
QDateTime LocalOccurrence(const icaltimetype& time)
{
    QDateTime local = LocalTimeOf(time);
    if (local.isValid() && time.is_date) {
        local = QDateTime(local.date(), QTime(kAllDayRingHour, 0), Qt::LocalTime);
    }
    return local;
}

// A local moment as a libical time like `like`: in its zone, floating, or a date.
icaltimetype IcalTimeLike(const QDateTime& local, const icaltimetype& like)
{
    if (like.zone != nullptr) {
        icaltimetype time = icaltime_from_timet_with_zone(
            local.toSecsSinceEpoch(), like.is_date, const_cast<icaltimezone*>(like.zone));
        return time;
    }
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.is_date = like.is_date;
    if (!like.is_date) {
        time.hour = local.time().hour();
        time.minute = local.time().minute();
        time.second = local.time().second();
    }
    return time;
}

void FileReader::ReadEvent(icalcomponent* event)
{
    // A changed occurrence of a repeated event: the repetition itself is read from the event it belongs to.
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
        return;
    }
    const std::optional<QString> kind = XProperty(event, vp::kKind);
    static const QSet<QString> alarmKinds { u"ONCE"_s, u"EVERYDAY"_s, u"WEEKLY"_s, u"MONTHLY"_s };
    // This program's event, unless its stored time is missing (a file changed by hand): then its DTSTART counts.
    if (kind && alarmKinds.contains(kind->toUpper()) && XProperty(event, vp::kAlarmTime)) {
        ReadOwnEvent(event, kind->toUpper());
    } else {
        ReadForeignEvent(event);
    }
}

void FileReader::ReadOwnEvent(icalcomponent* event, const QString& kind)
{
    CalendarAlarm record;
    record.id = IdOf(event, TextOf(icalcomponent_get_summary(event)));
    record.addTime = XProperty(event, vp::kAdded).value_or(QString());
    record.rung = XProperty(event, vp::kRung).value_or(QString());
    AlarmInput& alarm = record.alarm;
    alarm.alarmTime = XProperty(event, vp::kAlarmTime).value_or(QString());
    alarm.isEveryday = kind == u"EVERYDAY"_s;
    alarm.isPerWeek = kind == u"WEEKLY"_s;
    alarm.isPerMonth = kind == u"MONTHLY"_s;
    alarm.isRing = XFlag(event, vp::kRings);
    alarm.content = CutContent(TextOf(icalcomponent_get_summary(event)));
    alarm.ring = XProperty(event, vp::kRing).value_or(QString());
    alarm.ringType = XProperty(event, vp::kRingType).value_or(QString()).toInt();
    alarm.isRepeat = XFlag(event, vp::kRepeat);
    alarm.repeatInterval = XProperty(event, vp::kInterval).value_or(QString()).toInt();
    alarm.weekDays = XProperty(event, vp::kWeekDays).value_or(QString());
    alarm.monthDays = XProperty(event, vp::kMonthDays).value_or(QString());
    m_reading.records.alarms.push_back(std::move(record));
}

void FileReader::ReadForeignEvent(icalcomponent* event)
{
    icalproperty* status = icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY);
    const icaltimetype start = StartOf(event);
    const QDateTime startLocal = LocalOccurrence(start);
    if (!startLocal.isValid() || (status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED)) {
        ++m_reading.leftOut;
        return;
    }
    QString alarmDescription;
    const qint64 offset = TriggerOffset(event, &alarmDescription);
    Ring ring;
    ring.local = startLocal.addSecs(offset);
    ring.dayShift = QDate(start.year, start.month, start.day).daysTo(ring.local.date());

    CalendarAlarm record;
    QString text = TextOf(icalcomponent_get_summary(event));
    if (text.isEmpty()) {
        text = alarmDescription;
    }
    record.id = IdOf(event, text + startLocal.toString(Qt::ISODate));
    AlarmInput& alarm = record.alarm;
    alarm.content = CutContent(text);
    alarm.isRing = true;
    alarm.ringType = 0; // the first system song
    alarm.ring = u"0"_s;

    icalproperty* ruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (ruleProperty) {
        const icalrecurrencetype rule = icalproperty_get_rrule(ruleProperty);
        if (!SetExactKind(rule, start, ring, &alarm)) {
            ring.local = NextRing(rule, start, offset);
            if (!ring.local.isValid()) {
                ++m_reading.leftOut;
                return;
            }
            ++m_reading.madeSingle;
        }
    } else if (ring.local <= m_now) {
        ++m_reading.leftOut;
        return;
    }
    alarm.alarmTime = StoredTimeText(ring.local);
    m_reading.records.alarms.push_back(std::move(record));
}

bool FileReader::SetExactKind(
    const icalrecurrencetype& rule, const icaltimetype& start, const Ring& ring, AlarmInput* alarm)
{
    if (rule.interval < 1 || (rule.rscale && qstricmp(rule.rscale, "GREGORIAN") != 0)) {
        return false;
    }
    const bool onlyStartsTime = AbsentOrOnly(rule.by_hour, start.hour) && AbsentOrOnly(rule.by_minute, start.minute)
        && AbsentOrOnly(rule.by_second, start.second);
    const bool noDateParts
        = IsEmpty(rule.by_year_day) && IsEmpty(rule.by_week_no) && IsEmpty(rule.by_month) && IsEmpty(rule.by_set_pos);
    if (!onlyStartsTime || !noDateParts) {
        return false;
    }
    const bool noDays = IsEmpty(rule.by_day) && IsEmpty(rule.by_month_day);

    // Weekdays of BYDAY in local days; none when one has an ordinal (BYDAY=1MO).
    auto weekDays = [&]() -> std::optional<QString> {
        QString days;
        std::vector<int> numbers;
        for (short day : Values(rule.by_day)) {
            if (icalrecurrencetype_day_position(day) != 0) {
                return std::nullopt;
            }
            const int weekday = QtWeekday(icalrecurrencetype_day_day_of_week(day));
            numbers.push_back(static_cast<int>(((weekday - 1 + ring.dayShift) % 7 + 7) % 7) + 1);
        }
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        for (int number : numbers) {
            days += (days.isEmpty() ? QString() : u","_s) + QString::number(number);
        }
        return days;
    };
    // Days of BYMONTHDAY; none when one counts from the month's end or the ring falls on another day than the
    // event's, which would move days across a month's end.
    auto monthDays = [&]() -> std::optional<QString> {
        QStringList days;
        for (short day : Values(rule.by_month_day)) {
            if (day < 1 || ring.dayShift != 0) {
                return std::nullopt;
            }
            days.append(QString::number(day));
        }
        return days.join(u',');
    };

    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (rule.interval != 1 || rule.count != 0 || !icaltime_is_null_time(rule.until) || !noDays) {
            return false;
        }
        alarm->isEveryday = true;
        return true;
    case ICAL_WEEKLY_RECURRENCE: {
        if (rule.interval != 1 || rule.count != 0 || !icaltime_is_null_time(rule.until)
            || !IsEmpty(rule.by_month_day)) {
            return false;
        }
        const std::optional<QString> days = IsEmpty(rule.by_day)
            ? std::optional<QString>(QString::number(ring.local.date().dayOfWeek()))
            : weekDays();
        if (!days) {
            return false;
        }
        alarm->isPerWeek = true;
        alarm->weekDays = *days;
        return true;
    }
    case ICAL_MONTHLY_RECURRENCE: {
        if (rule.interval != 1 || rule.count != 0 || !icaltime_is_null_time(rule.until) || !IsEmpty(rule.by_day)) {
            return false;
        }
        const std::optional<QString> days = IsEmpty(rule.by_month_day)
            ? std::optional<QString>(QString::number(ring.local.date().day()))
            : monthDays();
        if (!days) {
            return false;
        }
        alarm->isPerMonth = true;
        alarm->monthDays = *days;
        return true;
    }
    case ICAL_MINUTELY_RECURRENCE: {
        if (rule.interval > kMaxIntervalMinutes || rule.count != 0
            || (!IsEmpty(rule.by_day) && !IsEmpty(rule.by_month_day))) {
            return false;
        }
        // An interval alarm rings until its day ends: an UNTIL within the start's day is an alarm of that date.
        const bool untilSet = !icaltime_is_null_time(rule.until);
        if (untilSet) {
            const QDateTime until = LocalTimeOf(rule.until);
            if (!until.isValid() || until.date() != ring.local.date() || !noDays) {
                return false;
            }
        }
        if (!IsEmpty(rule.by_day)) {
            const std::optional<QString> days = weekDays();
            if (!days) {
                return false;
            }
            alarm->isPerWeek = true;
            alarm->weekDays = *days;
        } else if (!IsEmpty(rule.by_month_day)) {
            const std::optional<QString> days = monthDays();
            if (!days) {
                return false;
            }
            alarm->isPerMonth = true;
            alarm->monthDays = *days;
        } else if (!untilSet) {
            alarm->isEveryday = true;
        }
        alarm->isRepeat = true;
        alarm->repeatInterval = rule.interval;
        return true;
    }
    default:
        return false;
    }
}

QDateTime FileReader::NextRing(const icalrecurrencetype& rule, const icaltimetype& start, qint64 offsetSeconds)
{
    if (rule.interval < 1 || (rule.rscale && qstricmp(rule.rscale, "GREGORIAN") != 0)) {
        return {};
    }
    // A rule of every second, minute or hour that also filters by day or month could pass over millions of
    // candidates inside libical before it finds one (or none), in a single step: such rules are not followed.
    const bool subDaily = rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE
        || rule.freq == ICAL_HOURLY_RECURRENCE;
    const bool filtersDays = !IsEmpty(rule.by_day) || !IsEmpty(rule.by_month_day) || !IsEmpty(rule.by_year_day)
        || !IsEmpty(rule.by_week_no) || !IsEmpty(rule.by_month) || !IsEmpty(rule.by_set_pos);
    if (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_NO_RECURRENCE || (subDaily && filtersDays)) {
        return {};
    }
    // Days and weeks step one at a time as well: through year days and week numbers, or days that never come.
    const bool daysOrWeeks = rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE;
    if (daysOrWeeks && (!IsEmpty(rule.by_year_day) || !IsEmpty(rule.by_week_no))) {
        return {};
    }
    if (!MonthDaysCanHappen(rule) || m_following.elapsed() > kRecurrenceMilliseconds) {
        return {};
    }
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
    if (!iterator) {
        return {};
    }
    // Without COUNT the iterator may start near now rather than at the first occurrence (a day early, for the
    // trigger and the zone).
    if (rule.count == 0) {
        const icaltimetype from = IcalTimeLike(m_now.addSecs(-offsetSeconds - 86400), start);
        if (icaltime_compare(from, start) > 0) {
            icalrecur_iterator_set_start(iterator, from);
        }
    }
    QDateTime next;
    while (m_stepsLeft > 0) {
        --m_stepsLeft;
        icaltimetype occurrence = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(occurrence)) {
            break;
        }
        occurrence.zone = start.zone;
        occurrence.is_date = start.is_date;
        const QDateTime local = LocalOccurrence(occurrence);
        if (!local.isValid()) {
            break;
        }
        if (local.addSecs(offsetSeconds) > m_now) {
            next = local.addSecs(offsetSeconds);
            break;
        }
    }
    icalrecur_iterator_free(iterator);
    return next;
}

void FileReader::ReadJournal(icalcomponent* journal)
{
    const QString description = TextOf(icalcomponent_get_description(journal));
    const std::optional<QString> kind = XProperty(journal, vp::kKind);
    if (kind && kind->compare(u"NOTE"_s, Qt::CaseInsensitive) == 0) {
        CalendarNote record;
        record.id = IdOf(journal, description);
        record.addTime = XProperty(journal, vp::kAdded).value_or(QString());
        record.note.content = CutContent(description);
        record.note.isRing = XFlag(journal, vp::kRings);
        record.note.ringTime = XProperty(journal, vp::kRingTime).value_or(QString());
        record.note.isShowOnDesktop = XFlag(journal, vp::kOnDesktop);
        m_reading.records.notes.push_back(std::move(record));
        return;
    }
    CalendarMemo record;
    record.title = TextOf(icalcomponent_get_summary(journal));
    record.id = IdOf(journal, record.title + description);
    const std::optional<QString> rtf = XProperty(journal, vp::kRtf);
    std::optional<QByteArray> rtfBytes;
    if (rtf) {
        const QByteArray::FromBase64Result decoded
            = QByteArray::fromBase64Encoding(rtf->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            rtfBytes = *decoded;
        }
    }
    if (!rtfBytes) {
        rtfBytes = m_rtf.rtfOf ? m_rtf.rtfOf(description) : QByteArray();
    }
    record.rtf = *rtfBytes;
    // Another program's times of creation and change, in local time.
    auto timeOf = [journal](icalproperty_kind propertyKind) {
        icalproperty* property = icalcomponent_get_first_property(journal, propertyKind);
        if (!property) {
            return QString();
        }
        const QDateTime local = LocalTimeOf(icalvalue_get_datetime(icalproperty_get_value(property)));
        return local.isValid() ? StoredTimeText(local) : QString();
    };
    record.addTime = XProperty(journal, vp::kAdded).value_or(timeOf(ICAL_CREATED_PROPERTY));
    record.lastUpdateTime = XProperty(journal, vp::kUpdated).value_or(timeOf(ICAL_LASTMODIFIED_PROPERTY));
    m_reading.records.memos.push_back(std::move(record));
}

// Whether libical met a component it could not parse anywhere in the tree.
bool HasComponentError(icalcomponent* component)
{
    for (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); error;
         error = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        icalparameter* type = icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER);
        if (type && icalparameter_get_xlicerrortype(type) == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR) {
            return true;
        }
    }
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (HasComponentError(child)) {
            return true;
        }
    }
    return false;
}

// Takes out every VTIMEZONE whose observances repeat other than yearly: libical works out a zone's changes by
// stepping through its rules up to the year asked for, which a FREQ=SECONDLY rule would make endless. An event in
// such a zone is then read in libical's own zone of that name, or as local time.
void RemoveUnsafeTimezones(icalcomponent* calendar)
{
    std::vector<icalcomponent*> unsafe;
    for (icalcomponent* zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); zone;
         zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        bool safe = true;
        for (icalcomponent* observance = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); observance;
             observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            for (icalproperty* rule = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY); rule;
                 rule = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
                const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
                safe = safe && recurrence.freq == ICAL_YEARLY_RECURRENCE && recurrence.interval >= 1;
            }
            const icaltimetype start = icalcomponent_get_dtstart(observance);
            safe = safe && start.year >= 1 && start.year <= kLastCalendarYear;
        }
        if (!safe) {
            unsafe.push_back(zone);
        }
    }
    for (icalcomponent* zone : unsafe) {
        icalcomponent_remove_component(calendar, zone);
        icalcomponent_free(zone);
    }
}

} // namespace

CalendarReading ReadCalendar(QByteArrayView bytes, const QDateTime& now, const RtfConversion& rtf)
{
    CalendarReading reading;
    reading.problem = ScanCalendarText(bytes);
    if (reading.problem != CalendarProblem::None) {
        return reading;
    }
    // libical reads a C string.
    const QByteArray text = bytes.toByteArray();
    IcalComponentPtr calendar(icalparser_parse_string(text.constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT
        || HasComponentError(calendar.get())) {
        reading.problem = CalendarProblem::Damaged;
        return reading;
    }
    RemoveUnsafeTimezones(calendar.get());
    FileReader reader(now, rtf, reading);
    for (icalcomponent* component = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); component;
         component = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
        switch (icalcomponent_isa(component)) {
        case ICAL_VEVENT_COMPONENT:
            reader.ReadEvent(component);
            break;
        case ICAL_VJOURNAL_COMPONENT:
            reader.ReadJournal(component);
            break;
        default:
            break; // to-dos, free/busy and others have no record here
        }
    }
    return reading;
}
