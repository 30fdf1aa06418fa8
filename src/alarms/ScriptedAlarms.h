#pragma once

#include <optional>
#include <string>

#include <QDateTime>
#include <QString>

#include "alarms/AlarmList.h"
#include "alarms/NextRing.h"
#include "store/AlarmStore.h"

// Alarms as scripts see them: the command line and the D-Bus interface add them from a time and a text, and list
// them one line each. Their words are English, as a command line's are.

// A new alarm from a script, or why there is none.
struct ScriptedAlarm {
    std::optional<AlarmInput> alarm;
    QString problem;
};

// time is "HH:MM", the next such moment after now (today while it is still ahead, else tomorrow), or
// "YYYY-MM-DD HH:MM", which must not have passed unless the alarm rings every day. The alarm rings the first system
// song, as a new alarm in the editor does, and follows the editors' rules (the length of its text, characters the
// character set codeSet can hold).
ScriptedAlarm ComposeScriptedAlarm(
    const QString& time, bool everyDay, const QString& text, const QDateTime& now, const std::string& codeSet);

// One alarm as a script lists it.
struct ListedAlarm {
    QString id;
    // The next ring in ISO 8601 with the offset from UTC ("2026-12-14T07:30:00+01:00"), empty when it rings no more.
    QString nextRing;
    // "once", "daily", "weekly 1,3,5" or "monthly 1,15", and ", every N min" for interval ringing.
    QString kind;
    QString text;
};

ListedAlarm ListAlarm(const AlarmRecord& alarm, const AlarmRingState& state, NextRingFinder& finder);
