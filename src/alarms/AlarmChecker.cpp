/*
 * Decides when alarms in the shared AlarmList ring, keeping per-alarm state there: the last minute
 * rung, a pending snooze minute and the suppressed (muted) flag. Tick rings due alarms and
 * registers a mute timer for each. ReleaseMute clears the mute when that timer fires. CatchUp
 * rings once, as missed, what fell in a gap between two times, and Snooze schedules a repeat ring.
 * RemoveExpiredAlarms works on the stored alarms directly, through its own store.
 */
#include "alarms/AlarmChecker.h"

#include <algorithm>

#include "alarms/AlarmRules.h"
#include "platform/Clock.h"
#include "store/AlarmStore.h"

AlarmChecker::AlarmChecker(AlarmList& alarms, MuteTimerTable& muteTimers)
    : m_alarms(alarms)
    , m_muteTimers(muteTimers)
{
}

void AlarmChecker::Tick(const QDateTime& now, const Ring& ring)
{
    Tick(AlarmMoment::At(now), ring);
}

// An invalid wall time rings nothing.
void AlarmChecker::Tick(const AlarmMoment& moment, const Ring& ring)
{
    if (!moment.wall.IsValid()) {
        return;
    }
    // This minute number is the key for the once-per-minute guard. For example, ticks at 07:30:05
    // and 07:30:40 ring an alarm only on the first.
    const qint64 minute = moment.wall.Minutes();
    // A copy of the handles: a ring may open a window whose event processing changes the list.
    const std::vector<AlarmList::Record> records = m_alarms.Records();
    for (const AlarmList::Record& record : records) {
        AlarmRingState& state = m_alarms.State(record->id);
        const bool snoozeDue = state.snoozeMinute == minute;
        // A muted alarm is passed over unless its snooze falls on this minute.
        if ((record->suppressed && !snoozeDue) || state.lastRungMinute == minute) {
            continue;
        }
        const bool due = record->isRepeat ? IsDueInterval(*record, moment) : IsDueSingle(*record, moment);
        if (due || snoozeDue) {
            state.lastRungMinute = minute;
            if (snoozeDue) {
                state.snoozeMinute = -1;
            }
            // The alarm is muted before the callback runs, so a nested tick during the ring cannot
            // ring it again. The mute lasts until ReleaseMute gets the timer id that Add returns
            // here.
            record->suppressed = true;
            ring({ record, minute }, m_muteTimers.Add(record->id));
        }
    }
}

// Looks back at most kCatchUpMinutes before now. Both the minute of from and the minute of now are
// left out. For example, from 06:00:30 and now 07:03:10 give the gap 07:02, 07:01 and so on down
// to 06:01.
void AlarmChecker::CatchUp(const QDateTime& from, const QDateTime& now, const Ring& ring)
{
    const AlarmMoment nowMoment = AlarmMoment::At(now);
    const QDateTime earliest = now.addSecs(-60 * qint64(kCatchUpMinutes));
    const QDateTime start = std::max(from, earliest);
    if (!nowMoment.wall.IsValid() || !start.isValid() || start >= now) {
        return;
    }
    // Every minute of the gap, latest first: the moment of each and its wall-clock minute.
    std::vector<AlarmMoment> gap;
    // Both ends are cut down to whole minutes.
    const qint64 startSecond = start.toSecsSinceEpoch() / 60 * 60;
    for (qint64 second = now.toSecsSinceEpoch() / 60 * 60 - 60; second > startSecond; second -= 60) {
        gap.push_back(AlarmMoment::At(QDateTime::fromSecsSinceEpoch(second)));
    }
    const qint64 startMinute = AlarmMoment::At(start).wall.Minutes();
    const std::vector<AlarmList::Record> records = m_alarms.Records();
    for (const AlarmList::Record& record : records) {
        AlarmRingState& state = m_alarms.State(record->id);
        qint64 rung = -1;
        // A snooze that fell strictly inside the gap counts as a ring and is used up. The scan
        // below then looks only for later ring moments.
        if (state.snoozeMinute > startMinute && state.snoozeMinute < nowMoment.wall.Minutes()) {
            rung = state.snoozeMinute;
            state.snoozeMinute = -1;
        }
        for (const AlarmMoment& moment : gap) {
            // Moments at or before the snooze's minute cannot be later than it, so the scan stops
            // there.
            if (moment.wall.Minutes() <= rung) {
                break;
            }
            if (record->isRepeat ? IsDueInterval(*record, moment) : IsDueSingle(*record, moment)) {
                rung = moment.wall.Minutes();
                break;
            }
        }
        // A ring since that moment (or of it) already showed the alarm.
        if (rung < 0 || rung <= state.lastRungMinute) {
            continue;
        }
        state.lastRungMinute = rung;
        // For example, a ring at 07:30 caught up at 07:45 is 15 minutes late and silent; caught up
        // at 07:38 it is 8 minutes late and still sounds.
        const bool silent = nowMoment.wall.Minutes() - rung > kSilentAfterMinutes;
        // A missed ring gets no mute timer.
        ring({ record, rung, true, silent }, std::nullopt);
    }
}

// An unknown id does nothing. Unmuting lets the alarm ring again once Tick reaches the snooze
// minute.
void AlarmChecker::Snooze(const std::string& id, qint64 minute)
{
    if (const AlarmList::Record record = m_alarms.Find(id)) {
        m_alarms.State(id).snoozeMinute = minute;
        record->suppressed = false;
    }
}

// Returns false for a timer number not in the mute table, so the caller does not stop it as a mute
// timer.
bool AlarmChecker::ReleaseMute(int timerId)
{
    const std::optional<std::string> id = m_muteTimers.AlarmOf(timerId);
    if (!id) {
        return false;
    }
    // The alarm may have been deleted meanwhile; its timer is done all the same.
    if (const AlarmList::Record record = m_alarms.Find(*id)) {
        record->suppressed = false;
    }
    return true;
}

// The store gets a clock fixed at now rather than the system clock.
int RemoveExpiredAlarms(
    const QString& databaseFile, const QDateTime& now, const std::function<bool(const std::string& id)>& keep)
{
    const FixedClock clock(now);
    AlarmStore store(databaseFile, clock);
    const AlarmMoment moment = AlarmMoment::At(now);
    int removed = 0;
    for (const AlarmRecord& alarm : store.list()) {
        const WallTime time = ParseAlarmTime(alarm.alarmTime);
        const bool past = time.IsValid() && time.Seconds() < moment.wall.Seconds();
        // Past alone is not enough: only specified-date alarms qualify, and an interval alarm must
        // also pass IsExpired. Every-day, weekly and monthly alarms are never removed here.
        const bool over
            = past && KindOf(alarm) == AlarmKind::SpecifiedDate && (!alarm.isRepeat || IsExpired(alarm, moment));
        // keep lets the caller spare ids. Only removals the store reports as done are counted.
        if (over && !(keep && keep(alarm.id))) {
            removed += store.remove(alarm.id) ? 1 : 0;
        }
    }
    return removed;
}
