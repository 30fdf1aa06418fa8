#pragma once

#include <map>
#include <optional>

#include <QDateTime>
#include <QString>

#include "alarms/AlarmList.h"
#include "alarms/AlarmRules.h"

// The alarm that rings next and the wall-clock minute (WallTime::Minutes) it rings in.
struct NextAlarm {
    AlarmList::Record alarm;
    qint64 minute = -1;
};

// Works out when alarms ring next after a moment, by the same due rules the checker applies minute by minute: the
// alarm's time on its date or listed days (the first minute after a skipped hour for a time inside it), every
// interval after it until the day ends, and a snooze. The minute the moment stands in does not count: the checker
// rings there already. Keeps each day's clock change it asked for, so one finder serves a whole list.
class NextRingFinder final {
public:
    explicit NextRingFinder(const QDateTime& now);

    // The minute the alarm rings next, or none when it will not ring again.
    std::optional<qint64> Of(const AlarmRecord& record, const AlarmRingState& state);
    // The listed alarm that rings first; the first listed of those that ring in the same minute.
    std::optional<NextAlarm> Of(AlarmList& alarms);

private:
    const AlarmMoment& Day(qint64 julianDay);
    // The first ring of the alarm on the day after the minute of the day `after` (-1: the whole day counts).
    std::optional<int> FirstRingOfDay(
        const AlarmRecord& record, const WallTime& alarm, const AlarmMoment& day, int after) const;

    AlarmMoment m_now;
    std::map<qint64, AlarmMoment> m_days;
};

// The tooltip of the notification-area icon: the program's name, then the next alarm's day and time and its text,
// in the interface language; the name alone with no alarm ahead.
QString NextAlarmToolTip(const std::optional<NextAlarm>& next);
