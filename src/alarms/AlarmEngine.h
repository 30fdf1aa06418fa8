#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDateTime>
#include <QObject>

#include "alarms/AlarmChecker.h"
#include "alarms/AlarmList.h"
#include "alarms/MuteTimerTable.h"
#include "alarms/NextRing.h"

class TimerTable;
class WallClockTimer;

// What rings the alarms, apart from any window: the alarm list, the check at the start of every minute, the
// one-minute mute timers, snoozes, the catching up of rings missed while the program was not running or the
// computer slept, and the removal of expired alarms. The session owns it for the whole run and the ring handler opens
// the ringing windows; the alarm page shows its list and tells it to read the store again after a change.
//
// The last moment the engine saw time pass is kept outside the program (LastSeen), so a start knows the gap since
// the previous run; a jump of the wall clock or a wake from sleep is a gap as well.
class AlarmEngine final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmEngine)

public:
    using RingHandler = std::function<void(const AlarmRing& ring)>;
    using NowSource = std::function<QDateTime()>;
    struct LastSeen {
        std::function<QDateTime()> read;
        std::function<void(const QDateTime&)> write;
    };

    AlarmEngine(NowSource now, RingHandler ring, QObject* parent = nullptr);
    // Keeps the last moment seen where a later run finds it; the next tick catches up from the moment found there.
    void UseLastSeen(LastSeen lastSeen);
    ~AlarmEngine() override;

    // Checks at once (soon after the call) and from then on as each minute of the wall clock begins.
    void Start();
    // Whether the checks run.
    bool Ticking() const;
    // The check: catches up a gap since the last tick, then rings every due alarm that is not muted and mutes it for
    // a minute. Alarms ring by the minute, so a check as each minute begins rings them on time without waking the
    // computer every second; the only other moments that can make an alarm due are checked too: the start, a change
    // of the alarms, the end of a mute and a step of the wall clock.
    void Tick(const QDateTime& now);
    // The user snoozed a ring of the alarm (which rang for wall-clock minute rungMinute) at now.
    void Snooze(const std::string& id, qint64 rungMinute, int hours, int minutes, const QDateTime& now);
    // A timer of the engine ended: the mute timer of one alarm (or, from a test, kTickTimer for one check).
    void OnTimer(int id);

    // Reads the stored alarms afresh and takes them, with the moments they last rang on any of the user's computers
    // (throws when the store cannot be read).
    void Load(const QString& databaseFile);
    // An alarm that rang for a moment, here or on another computer (ids to "yyyy-MM-dd HH:mm"), does not ring for it
    // again, nor counts as missed.
    void TakeRings(const std::map<std::string, QString>& rung);
    // Takes freshly read alarms and tells AlarmsChanged. Interval alarms get their mute timers the first time, in
    // list order.
    void Rebuild(std::vector<AlarmRecord> alarms);
    // Forgets a deleted alarm; it no longer rings.
    void Remove(const std::string& id);

    // Deletes the stored specified-date alarms that are over (the caller asks when the setting is on); when any went,
    // reads the rest afresh.
    void RemoveExpired(const QString& databaseFile, const QDateTime& now);

    // The alarm that rings next after the present minute, kept up to date as alarms change, ring and are snoozed.
    const std::optional<NextAlarm>& NextRing() const { return m_nextRing; }

    AlarmList& Alarms() { return m_alarms; }
    MuteTimerTable& MuteTimers() { return m_muteTimers; }
    const TimerTable& Timers() const { return *m_timers; }

Q_SIGNALS:
    // The alarm list was read afresh (a change was stored, or alarms were deleted as expired); the alarm page shows
    // what Alarms() holds now.
    void AlarmsChanged();
    // NextRing names another alarm or moment.
    void NextRingChanged();

private:
    void UpdateNextRing(const QDateTime& now);
    // Checks once the present event is done, outside whatever called.
    void CheckSoon();
    void OnMinuteBegun();
    // Sets the wake-up for the moment the minute after now begins.
    void ArmMinuteWake(const QDateTime& now);

    NowSource m_now;
    RingHandler m_ring;
    LastSeen m_lastSeenStore;
    QDateTime m_lastSeen;
    // The minute (since the epoch) in which the previous run last saw time pass, or -1.
    qint64 m_minuteRungBefore = -1;
    AlarmList m_alarms;
    MuteTimerTable m_muteTimers;
    AlarmChecker m_checker { m_alarms, m_muteTimers };
    TimerTable* m_timers = nullptr;
    WallClockTimer* m_minuteWake = nullptr;
    bool m_started = false;
    bool m_filledOnce = false;
    std::optional<NextAlarm> m_nextRing;
    // The wall-clock minute NextRing was worked out in.
    qint64 m_nextRingFrom = -1;
};
