#include "alarms/AlarmRules.h"

#include <array>
#include <charconv>

#include <QTimeZone>

namespace {

constexpr int kMinutesPerDay = 24 * 60;

WallTime WallTimeOf(const QDateTime& local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    return { date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() };
}

int MinuteOfDay(int hour, int minute)
{
    return hour * 60 + minute;
}

bool SameDate(const WallTime& a, const WallTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Whether the moment stands in the minute at which an alarm set for hour:minute rings today.
bool InAlarmMinute(const AlarmMoment& now, int hour, int minute)
{
    if (hour < 0) {
        return false;
    }
    const int alarmMinute = MinuteOfDay(hour, minute);
    const int nowMinute = MinuteOfDay(now.wall.hour, now.wall.minute);
    if (alarmMinute >= now.gapFirstMinute && alarmMinute < now.gapEndMinute) {
        return nowMinute == now.gapEndMinute;
    }
    return nowMinute == alarmMinute;
}

// Reads one to four digits; advances the position.
bool ReadNumber(std::string_view text, std::size_t& position, int maxDigits, int& value)
{
    const std::size_t start = position;
    const std::size_t end = std::min(text.size(), start + std::size_t(maxDigits));
    const auto [stop, error] = std::from_chars(text.data() + start, text.data() + end, value);
    position = std::size_t(stop - text.data());
    return error == std::errc() && position > start
        && (position == text.size() || text[position] < '0' || text[position] > '9');
}

bool Expect(std::string_view text, std::size_t& position, char separator)
{
    if (position < text.size() && text[position] == separator) {
        ++position;
        return true;
    }
    return false;
}

} // namespace

qint64 WallTime::Seconds() const
{
    return (Date().toJulianDay() * 24 * 60 + MinuteOfDay(hour, minute)) * 60 + second;
}

WallTime WallTime::FromMinutes(qint64 minutes)
{
    const qint64 minuteOfDay = minutes % kMinutesPerDay;
    const QDate date = QDate::fromJulianDay(minutes / kMinutesPerDay);
    return { date.year(), date.month(), date.day(), int(minuteOfDay / 60), int(minuteOfDay % 60), 0 };
}

QString RungText(qint64 wallMinute)
{
    const WallTime wall = WallTime::FromMinutes(wallMinute);
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(wall.year, 4, 10, QLatin1Char('0'))
        .arg(wall.month, 2, 10, QLatin1Char('0'))
        .arg(wall.day, 2, 10, QLatin1Char('0'))
        .arg(wall.hour, 2, 10, QLatin1Char('0'))
        .arg(wall.minute, 2, 10, QLatin1Char('0'));
}

qint64 RungMinute(const QString& text)
{
    // Date and time apart: a wall-clock minute need not exist as a moment (the hour clocks skip in spring).
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm"));
    if (text.size() != 16 || text[10] != u' ' || !date.isValid() || !time.isValid()) {
        return -1;
    }
    return WallTime { date.year(), date.month(), date.day(), time.hour(), time.minute(), 0 }.Minutes();
}

qint64 SnoozeMinute(qint64 rungMinute, int hours, int minutes, const WallTime& now)
{
    const qint64 span = qint64(hours) * 60 + minutes;
    const qint64 fromRing = rungMinute + span;
    // A snooze pressed late must still ring: a moment already begun counts from the press instead.
    return fromRing > now.Minutes() ? fromRing : now.Minutes() + span;
}

namespace {

// The minutes of a day that do not exist because clocks go forward on it: [first, end), or none (-1).
struct SkippedMinutes {
    int first = -1;
    int end = -1;
};

SkippedMinutes SkippedMinutesOf(const QDate& day)
{
    // At most one clock change a day: look for one between the start and the end of the day.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QTimeZone::OffsetData change = zone.nextTransition(day.startOfDay());
    if (!change.atUtc.isValid() || change.atUtc >= day.addDays(1).startOfDay()) {
        return {};
    }
    const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
    const int after = change.offsetFromUtc;
    // When clocks go back, the repeated wall-clock minutes are the same minutes again: the checker rings each ring
    // moment once, so nothing is needed for them.
    if (after <= before) {
        return {};
    }
    const QDateTime wallBefore = change.atUtc.toUTC().addSecs(before);
    const QDateTime wallAfter = change.atUtc.toUTC().addSecs(after);
    return { MinuteOfDay(wallBefore.time().hour(), wallBefore.time().minute()),
        wallAfter.date() == day ? MinuteOfDay(wallAfter.time().hour(), wallAfter.time().minute()) : kMinutesPerDay };
}

} // namespace

AlarmMoment AlarmMoment::At(const QDateTime& localNow)
{
    AlarmMoment moment;
    const QDateTime now = localNow.toLocalTime();
    if (!now.isValid()) {
        return moment;
    }
    moment.wall = WallTimeOf(now);
    moment.weekday = now.date().dayOfWeek();

    // Asking the time zone costs more than the rest of a tick, and its answer holds for the whole day: it is kept
    // for the day and the zone it was asked in.
    struct Cached {
        QDate day;
        QByteArray zone;
        SkippedMinutes skipped;
    };
    thread_local Cached cached;
    const QByteArray zone = qgetenv("TZ");
    if (cached.day != now.date() || cached.zone != zone) {
        cached = { now.date(), zone, SkippedMinutesOf(now.date()) };
    }
    moment.gapFirstMinute = cached.skipped.first;
    moment.gapEndMinute = cached.skipped.end;
    return moment;
}

AlarmMoment AlarmMoment::StartOf(const QDate& day)
{
    AlarmMoment moment;
    if (!day.isValid()) {
        return moment;
    }
    moment.wall = { day.year(), day.month(), day.day(), 0, 0, 0 };
    moment.weekday = day.dayOfWeek();
    const SkippedMinutes skipped = SkippedMinutesOf(day);
    moment.gapFirstMinute = skipped.first;
    moment.gapEndMinute = skipped.end;
    return moment;
}

AlarmKind KindOf(const AlarmRecord& record)
{
    if (record.isEveryday) {
        return AlarmKind::EveryDay;
    }
    if (record.isPerWeek) {
        return AlarmKind::Weekly;
    }
    if (record.isPerMonth) {
        return AlarmKind::Monthly;
    }
    return AlarmKind::SpecifiedDate;
}

WallTime ParseAlarmTime(std::string_view text)
{
    WallTime time;
    std::size_t position = 0;
    const bool read = ReadNumber(text, position, 4, time.year) && Expect(text, position, '-')
        && ReadNumber(text, position, 2, time.month) && Expect(text, position, '-')
        && ReadNumber(text, position, 2, time.day) && Expect(text, position, ' ')
        && ReadNumber(text, position, 2, time.hour) && Expect(text, position, ':')
        && ReadNumber(text, position, 2, time.minute) && Expect(text, position, ':')
        && ReadNumber(text, position, 2, time.second) && position == text.size();
    if (!read || !QDate::isValid(time.year, time.month, time.day) || time.hour > 23 || time.minute > 59
        || time.second > 59) {
        return {};
    }
    return time;
}

WallTime TodayOccurrence(const AlarmRecord& record, const AlarmMoment& now)
{
    const WallTime alarm = ParseAlarmTime(record.alarmTime);
    if (!alarm.IsValid() || !now.wall.IsValid()) {
        return {};
    }
    return { now.wall.year, now.wall.month, now.wall.day, alarm.hour, alarm.minute, 0 };
}

bool IsWeekdayListed(std::string_view weekDays, const AlarmMoment& now)
{
    return now.weekday >= 1 && weekDays.find(char('0' + now.weekday)) != std::string_view::npos;
}

bool IsMonthDayListed(std::string_view monthDays, const AlarmMoment& now)
{
    if (!now.wall.IsValid()) {
        return false;
    }
    const std::string day = std::to_string(now.wall.day);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = monthDays.find(',', start);
        const std::string_view piece = monthDays.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (piece == day) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        start = comma + 1;
    }
}

bool IsDueSingle(const AlarmRecord& record, const AlarmMoment& now)
{
    const WallTime alarm = ParseAlarmTime(record.alarmTime);
    if (!alarm.IsValid() || !InAlarmMinute(now, alarm.hour, alarm.minute)) {
        return false;
    }
    switch (KindOf(record)) {
    case AlarmKind::EveryDay:
        return true;
    case AlarmKind::SpecifiedDate:
        return SameDate(now.wall, alarm);
    case AlarmKind::Weekly:
        return IsWeekdayListed(record.weekDays, now);
    case AlarmKind::Monthly:
        return IsMonthDayListed(record.monthDays, now);
    }
    return false;
}

WallTime RepeatBase(const AlarmRecord& record, const AlarmMoment& now)
{
    return KindOf(record) == AlarmKind::SpecifiedDate ? ParseAlarmTime(record.alarmTime) : TodayOccurrence(record, now);
}

bool IsDueInterval(const AlarmRecord& record, const AlarmMoment& now)
{
    const WallTime alarm = ParseAlarmTime(record.alarmTime);
    if (!alarm.IsValid() || !now.wall.IsValid()) {
        return false;
    }
    bool dayListed = false;
    switch (KindOf(record)) {
    case AlarmKind::SpecifiedDate:
        dayListed = SameDate(now.wall, alarm);
        break;
    case AlarmKind::EveryDay:
        dayListed = true;
        break;
    case AlarmKind::Weekly:
        dayListed = IsWeekdayListed(record.weekDays, now);
        break;
    case AlarmKind::Monthly:
        dayListed = IsMonthDayListed(record.monthDays, now);
        break;
    }
    if (!dayListed) {
        return false;
    }
    const WallTime base = RepeatBase(record, now);
    if (!base.IsValid()) {
        return false;
    }
    // A time inside today's skipped hour rings its first time in the first minute after it.
    const int alarmMinute = MinuteOfDay(alarm.hour, alarm.minute);
    if (alarmMinute >= now.gapFirstMinute && alarmMinute < now.gapEndMinute
        && InAlarmMinute(now, alarm.hour, alarm.minute)) {
        return true;
    }
    if (now.wall.Seconds() < base.Seconds()) {
        return false;
    }
    const qint64 minutes = (now.wall.Seconds() - base.Seconds()) / 60;
    if (minutes == 0 && InAlarmMinute(now, alarm.hour, alarm.minute)) {
        return true;
    }
    // An interval below one minute is never written by the editors; such an alarm rings only at its time.
    const int interval = record.repeatInterval;
    return interval >= 1 && minutes >= interval && minutes % interval == 0;
}

bool IsExpired(const AlarmRecord& record, const AlarmMoment& now)
{
    if (KindOf(record) != AlarmKind::SpecifiedDate) {
        return false;
    }
    const WallTime alarm = ParseAlarmTime(record.alarmTime);
    if (!record.isRepeat) {
        return !(alarm.IsValid() && now.wall.Seconds() < alarm.Seconds());
    }
    // Interval rings run to the end of the alarm's day; any later day is past it.
    return alarm.IsValid() && now.wall.IsValid() && now.wall.Date() > alarm.Date();
}

QString NamedWeekdays(std::string_view weekDays, const SectionText& text)
{
    static constexpr std::array<const char16_t*, 7> kKeys
        = { u"mondays", u"tuesdays", u"wednesdays", u"thursdays", u"fridays", u"saturdays", u"sundays" };
    QString named;
    for (const char c : weekDays) {
        if (c >= '1' && c <= '7') {
            named += text(kKeys[c - '1']);
        } else {
            named += QLatin1Char(c);
        }
    }
    return named;
}
