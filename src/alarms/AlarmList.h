#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtGlobal>

#include "store/Records.h"

// What the program knows of an alarm's rings beyond its stored record; it lasts while the alarm is listed.
struct AlarmRingState {
    // The wall-clock minute (WallTime::Minutes) the alarm last rang for; none before its first ring of the run.
    qint64 lastRungMinute = -1;
    // The wall-clock minute a snooze the user asked for rings the alarm again; none without a snooze.
    qint64 snoozeMinute = -1;
};

// The alarms the checker walks, in the order the store lists them. Records are shared: a ringing window keeps its
// record alive after the list has been rebuilt or the alarm deleted.
class AlarmList final {
public:
    using Record = std::shared_ptr<AlarmRecord>;

    // Takes fresh records. An alarm that stays listed keeps its mute and its ring state, so a refill neither rings
    // again what already rang nor forgets a snooze; an alarm gone from the list loses both.
    void Rebuild(std::vector<AlarmRecord> records);
    void Remove(const std::string& id);
    Record Find(const std::string& id) const;
    const std::vector<Record>& Records() const { return m_records; }
    // The ring state of a listed alarm.
    AlarmRingState& State(const std::string& id) { return m_states[id]; }

private:
    std::vector<Record> m_records;
    std::map<std::string, AlarmRingState> m_states;
};
