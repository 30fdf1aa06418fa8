#pragma once

#include <functional>

#include <QDateTime>

#include "alarms/AlarmList.h"
#include "alarms/MuteTimerTable.h"

struct AlarmMoment;

// One ring of an alarm.
struct AlarmRing {
    AlarmList::Record alarm;
    // The wall-clock minute (WallTime::Minutes) the alarm rings for.
    qint64 minute = -1;
    // That minute passed while the program was not running, the computer slept or the clock jumped over it.
    bool missed = false;
    // Missed by so long that sound or action would come at the wrong time: the window only shows the alarm.
    bool silent = false;
};

// The work of the alarm timers, without the timers: the check that rings due alarms, the release of an
// alarm's one-minute mute, and the catching up of rings that passed unseen. An alarm rings once for each of its ring
// moments, whatever the wall clock does meanwhile.
class AlarmChecker final {
public:
    // The id a test hands AlarmEngine::OnTimer for one check.
    static constexpr int kTickTimer = 1;
    static constexpr int kMuteMs = 60000;
    // A missed ring later than this is shown without sound.
    static constexpr int kSilentAfterMinutes = 10;
    // How far back rings are caught up.
    static constexpr int kCatchUpMinutes = 24 * 60;

    // Called for each ring, in list order, with the number of the mute timer to (re)start for a minute; a missed
    // ring mutes nothing and gets none.
    using Ring = std::function<void(const AlarmRing& ring, std::optional<int> muteTimerId)>;

    AlarmChecker(AlarmList& alarms, MuteTimerTable& muteTimers);

    // Rings every alarm due now, or snoozed to now, that is not muted and has not rung for this minute yet.
    void Tick(const QDateTime& now, const Ring& ring);
    // The same for a moment already worked out, so the caller's tick asks the time zone once.
    void Tick(const AlarmMoment& moment, const Ring& ring);
    // Rings once, as missed, every alarm with a ring moment after the minute of from and before the minute of now
    // (at most the last day): the latest one when several fell in the gap.
    void CatchUp(const QDateTime& from, const QDateTime& now, const Ring& ring);
    // When timerId is an alarm's mute timer, unmutes that alarm (if it is still listed) and returns true: the caller
    // then stops the timer.
    bool ReleaseMute(int timerId);
    // Rings the alarm again at the given wall-clock minute.
    void Snooze(const std::string& id, qint64 minute);

private:
    AlarmList& m_alarms;
    MuteTimerTable& m_muteTimers;
};

// Deletes the stored specified-date alarms whose time is over (the caller asks only when the setting to do so is on);
// returns how many went. An alarm whose snooze is still to ring is not over.
int RemoveExpiredAlarms(
    const QString& databaseFile, const QDateTime& now, const std::function<bool(const std::string& id)>& keep = {});
