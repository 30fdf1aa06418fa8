/*
 * Works out ring times as wall-clock minutes, julian day × 1440 + minute of the day. Of for one
 * record scans days from today, or from the alarm's own date, up to a horizon set by the kind. It
 * skips days the weekly or monthly lists leave out and stops at the first day FirstRingOfDay
 * yields a ring for. That ring is compared with a pending snooze. Day caches each day's
 * AlarmMoment in m_days, so the list overload reuses them across records. NextAlarmToolTip formats
 * the winner.
 */
#include "alarms/NextRing.h"

#include <array>

#include "platform/LocalisedText.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinutesPerDay = 24 * 60;
// How far ahead a listed day is looked for: a 31st after the 31st of January comes within this.
constexpr int kMonthlyDaysAhead = 62;
constexpr int kWeeklyDaysAhead = 7;
constexpr int kEveryDayDaysAhead = 2;
// Longer alarm texts are cut in the tooltip.
constexpr qsizetype kToolTipTextLength = 60;

// The skipped span is half-open: its end minute is a real minute of the day.
bool InGap(qint64 minuteOfDay, const AlarmMoment& day)
{
    return minuteOfDay >= day.gapFirstMinute && minuteOfDay < day.gapEndMinute;
}

} // namespace

NextRingFinder::NextRingFinder(const QDateTime& now)
    : m_now(AlarmMoment::At(now))
{
}

const AlarmMoment& NextRingFinder::Day(qint64 julianDay)
{
    auto found = m_days.find(julianDay);
    if (found == m_days.end()) {
        found = m_days.emplace(julianDay, AlarmMoment::StartOf(QDate::fromJulianDay(julianDay))).first;
    }
    return found->second;
}

std::optional<int> NextRingFinder::FirstRingOfDay(
    const AlarmRecord& record, const WallTime& alarm, const AlarmMoment& day, int after) const
{
    std::optional<int> first;
    // Keeps the smallest minute strictly after `after` and before midnight.
    const auto consider = [&](qint64 minute) {
        if (minute > after && minute < kMinutesPerDay && (!first || minute < *first)) {
            first = int(minute);
        }
    };
    const qint64 alarmMinute = alarm.hour * 60 + alarm.minute;
    // A time the clocks skip rings in the first minute after the skipped hour.
    consider(InGap(alarmMinute, day) ? day.gapEndMinute : alarmMinute);
    if (record.isRepeat && record.repeatInterval >= 1) {
        const qint64 interval = record.repeatInterval;
        // The first interval step past `after`: alarm 07:00 (420), interval 30, after 08:10 (490)
        // gives (490 - 420) / 30 + 1 = 3, so the ring is at 510, 08:30. Before the alarm time,
        // steps is 1, and the alarm time itself was already considered above.
        const qint64 steps = after >= alarmMinute ? (after - alarmMinute) / interval + 1 : 1;
        // The skipped minutes never come, so neither do the rings that fall in them.
        for (qint64 minute = alarmMinute + steps * interval; minute < kMinutesPerDay; minute += interval) {
            if (!InGap(minute, day)) {
                consider(minute);
                // Only the first interval ring outside the gap matters; later ones are all later.
                break;
            }
        }
    }
    return first;
}

std::optional<qint64> NextRingFinder::Of(const AlarmRecord& record, const AlarmRingState& state)
{
    // Without a valid now, nothing is reported, not even a snooze.
    if (!m_now.wall.IsValid()) {
        return std::nullopt;
    }
    const qint64 nowMinute = m_now.wall.Minutes();
    std::optional<qint64> next;
    // A snooze in the current minute or earlier does not count, matching the rule that the current
    // minute is already handled.
    if (state.snoozeMinute > nowMinute) {
        next = state.snoozeMinute;
    }
    const WallTime alarm = ParseAlarmTime(record.alarmTime);
    if (!alarm.IsValid()) {
        return next;
    }
    const qint64 today = m_now.wall.Date().toJulianDay();
    qint64 firstDay = today;
    qint64 lastDay = today;
    const AlarmKind kind = KindOf(record);
    switch (kind) {
    case AlarmKind::SpecifiedDate:
        firstDay = lastDay = alarm.Date().toJulianDay();
        break;
    case AlarmKind::EveryDay:
        lastDay = today + kEveryDayDaysAhead;
        break;
    case AlarmKind::Weekly:
        lastDay = today + kWeeklyDaysAhead;
        break;
    case AlarmKind::Monthly:
        lastDay = today + kMonthlyDaysAhead;
        break;
    }
    // A specified date before today makes the start exceed lastDay, so the loop does not run and
    // only a snooze can remain.
    for (qint64 julianDay = std::max(firstDay, today); julianDay <= lastDay; ++julianDay) {
        const AlarmMoment& day = Day(julianDay);
        const bool listed = (kind != AlarmKind::Weekly || IsWeekdayListed(record.weekDays, day))
            && (kind != AlarmKind::Monthly || IsMonthDayListed(record.monthDays, day));
        if (!listed) {
            continue;
        }
        // Today only rings after the current minute; on later days -1 lets minute 0 count.
        const int after = julianDay == today ? m_now.wall.hour * 60 + m_now.wall.minute : -1;
        if (const std::optional<int> minute = FirstRingOfDay(record, alarm, day, after)) {
            const qint64 ring = julianDay * kMinutesPerDay + *minute;
            if (!next || ring < *next) {
                next = ring;
            }
            // Days are scanned in order, so the first day with a ring holds the earliest one.
            break;
        }
    }
    return next;
}

std::optional<NextAlarm> NextRingFinder::Of(AlarmList& alarms)
{
    std::optional<NextAlarm> next;
    for (const AlarmList::Record& record : alarms.Records()) {
        const std::optional<qint64> minute = Of(*record, alarms.State(record->id));
        // The strict comparison keeps the earlier-listed alarm when two ring in the same minute.
        if (minute && (!next || *minute < next->minute)) {
            next = NextAlarm { record, *minute };
        }
    }
    return next;
}

QString NextAlarmToolTip(const std::optional<NextAlarm>& next)
{
    QString tip = u"Velmora"_s;
    if (!next || !next->alarm) {
        return tip;
    }
    static constexpr std::array<const char16_t*, 7> kWeekdayKeys
        = { u"monday", u"tuesday", u"wednesday", u"thursday", u"friday", u"saturday", u"sunday" };
    const WallTime when = WallTime::FromMinutes(next->minute);
    const QDateTime moment(when.Date(), QTime(when.hour, when.minute));
    // dayOfWeek is 1 for Monday, so it indexes the keys from 0.
    const QString weekday = Text(u"Main", kWeekdayKeys[when.Date().dayOfWeek() - 1]).trimmed();
    tip += u'\n'
        + FillPlaceholders(Text(u"Tray", u"next_alarm").trimmed(), { weekday, moment.toString(u"yyyy-MM-dd HH:mm"_s) });
    QString content = ShownText(next->alarm->content).simplified();
    // A longer text is cut to 59 characters plus the ellipsis, 60 in all.
    if (content.size() > kToolTipTextLength) {
        content = content.left(kToolTipTextLength - 1) + u'…';
    }
    if (!content.isEmpty()) {
        tip += u'\n' + content;
    }
    return tip;
}
