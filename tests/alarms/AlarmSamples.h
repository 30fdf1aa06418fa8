#pragma once

#include "store/Records.h"

// Alarms of each kind for tables of cases: a time, an interval (0 for single ringing) and the listed days.
enum class Kind { Date, Daily, Weekly, Monthly };

inline AlarmRecord Alarm(Kind kind, const char* time, int interval = 0, const char* days = "")
{
    AlarmRecord record;
    record.alarmTime = time;
    record.isEveryday = kind == Kind::Daily;
    record.isPerWeek = kind == Kind::Weekly;
    record.isPerMonth = kind == Kind::Monthly;
    record.isRepeat = interval > 0;
    record.repeatInterval = interval;
    (kind == Kind::Weekly ? record.weekDays : record.monthDays) = days;
    return record;
}
