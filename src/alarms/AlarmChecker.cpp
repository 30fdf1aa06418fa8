#include "alarms/AlarmChecker.h"

#include "alarms/AlarmRules.h"
#include "platform/Clock.h"
#include "store/AlarmStore.h"
#include "store/SettingsStore.h"

AlarmChecker::AlarmChecker(AlarmList& alarms, MuteTimerTable& muteTimers)
    : m_alarms(alarms)
    , m_muteTimers(muteTimers)
{
}

void AlarmChecker::Tick(const QDateTime& now, const Ring& ring)
{
    const AlarmMoment moment = AlarmMoment::At(now);
    if (!moment.wall.IsValid()) {
        return;
    }
    // A copy of the handles: a ring may open a window whose event processing changes the list.
    const std::vector<AlarmList::Record> records = m_alarms.Records();
    for (const AlarmList::Record& record : records) {
        if (record->suppressed) {
            continue;
        }
        const bool due = record->isRepeat ? IsDueInterval(*record, moment) : IsDueSingle(*record, moment);
        if (due) {
            record->suppressed = true;
            ring(record, m_muteTimers.Add(record->id));
        }
    }
}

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

int RemoveExpiredAlarms(const QString& databaseFile, const QDateTime& now)
{
    SettingsRecord settings;
    SettingsStore(databaseFile).read(settings);
    if (!settings.isAutoDelAlarmClock) {
        return 0;
    }
    const FixedClock clock(now);
    AlarmStore store(databaseFile, clock);
    const AlarmMoment moment = AlarmMoment::At(now);
    int removed = 0;
    for (const AlarmRecord& alarm : store.list()) {
        const WallTime time = ParseAlarmTime(alarm.alarmTime);
        const bool past = time.IsValid() && time.Seconds() < moment.wall.Seconds();
        if (past && KindOf(alarm) == AlarmKind::SpecifiedDate && (!alarm.isRepeat || IsExpired(alarm, moment))) {
            removed += store.remove(alarm.id) ? 1 : 0;
        }
    }
    return removed;
}
