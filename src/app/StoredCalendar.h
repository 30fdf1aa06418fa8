#pragma once

#include <memory>

#include <QString>

#include "ical/CalendarFile.h"

class Clock;
class CppSQLite3DB;

// Every stored alarm, note and memo as calendar records, their texts widened from the stored character set.
CalendarRecords ReadStoredCalendar(const std::shared_ptr<CppSQLite3DB>& db, const Clock& clock);

// Why the stores would not take calendar records as they stand (a text too long, or characters this system's
// character set cannot keep), in words; empty when they would.
QString RefusalOf(const CalendarRecords& records);
