#pragma once

#include <QString>

#include "platform/LocalisedText.h"
#include "store/Records.h"

// The ringing window's description of when an alarm rings: its date and time, or its kind, days and time, and its
// interval, as one line with single blanks and no blank before a comma. alarmText looks up the window's own words
// ("every_day", "per_month", "hao", "weekly", "intervals", "loop_ring"), weekdayText the weekday words ("mondays" ...).
QString RingTimeText(const AlarmRecord& alarm, const SectionText& alarmText, const SectionText& weekdayText);
