#pragma once

#include <functional>

#include <QDateTime>

#include "alarms/AlarmList.h"
#include "alarms/MuteTimerTable.h"

// The work of the alarm timers, without the timers: the once-a-second check that rings due alarms and the
// release of an alarm's one-minute mute.
class AlarmChecker final {
public:
    static constexpr int kTickTimer = 1;
    static constexpr int kMuteMs = 60000;

    // Called for each alarm that rings, in list order, with the number of its mute timer to (re)start for a minute.
    using Ring = std::function<void(const AlarmList::Record& record, int muteTimerId)>;

    AlarmChecker(AlarmList& alarms, MuteTimerTable& muteTimers);

    // Rings every due alarm that is not muted, marking it muted first.
    void Tick(const QDateTime& now, const Ring& ring);
    // When timerId is an alarm's mute timer, unmutes that alarm (if it is still listed) and returns true: the caller
    // then stops the timer.
    bool ReleaseMute(int timerId);

private:
    AlarmList& m_alarms;
    MuteTimerTable& m_muteTimers;
};

// Deletes the stored specified-date alarms whose time is over, when the setting to do so is on; returns how many went.
int RemoveExpiredAlarms(const QString& databaseFile, const QDateTime& now);
