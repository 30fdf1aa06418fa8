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

void RemoveExpiredAlarms(const QString& databaseFile, const Clock& clock)
{
    SettingsRecord settings;
    SettingsStore(databaseFile).read(settings);
    if (!settings.isAutoDelAlarmClock) {
        return;
    }
    AlarmStore store(databaseFile, clock);
    for (const AlarmRecord& alarm : store.list()) {
        const AlarmMoment now = AlarmMoment::At(clock.Now());
        const WallTime time = ParseAlarmTime(alarm.alarmTime);
        const bool past = time.IsValid() && time.Seconds() < now.wall.Seconds();
        if (past && KindOf(alarm) == AlarmKind::SpecifiedDate && (!alarm.isRepeat || IsExpired(alarm, now))) {
            store.remove(alarm.id);
        }
    }
}
