#pragma once

#include <memory>
#include <optional>

#include <libical/ical.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What the calendar reader and writer share: libical handles, this program's own properties, and the conversions
// between libical's values and the program's texts and times.

struct IcalComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

// This program's fields that iCalendar has no property for ride in X-VELMORA-* properties, so that a file of this
// program comes back exactly. X-VELMORA-KIND marks a component as this program's: ONCE, EVERYDAY, WEEKLY, MONTHLY
// (alarms), NOTE, MEMO (journal entries).
namespace velmora_property {
inline constexpr char kKind[] = "X-VELMORA-KIND";
inline constexpr char kAlarmTime[] = "X-VELMORA-TIME"; // alarmTime as stored
inline constexpr char kRings[] = "X-VELMORA-RINGS"; // isRing, TRUE or FALSE
inline constexpr char kRingType[] = "X-VELMORA-RING-TYPE";
inline constexpr char kRing[] = "X-VELMORA-RING"; // song path, program or item number
inline constexpr char kRepeat[] = "X-VELMORA-REPEAT"; // isRepeat
inline constexpr char kInterval[] = "X-VELMORA-INTERVAL"; // repeatInterval, minutes
inline constexpr char kWeekDays[] = "X-VELMORA-WEEKDAYS";
inline constexpr char kMonthDays[] = "X-VELMORA-MONTHDAYS";
inline constexpr char kAdded[] = "X-VELMORA-ADDED"; // addTime as stored
inline constexpr char kUpdated[] = "X-VELMORA-UPDATED"; // lastUpdateTime as stored
inline constexpr char kRingTime[] = "X-VELMORA-RING-TIME"; // a note's ringTime
inline constexpr char kOnDesktop[] = "X-VELMORA-ON-DESKTOP"; // a note's isShowOnDesktop
inline constexpr char kRtf[] = "X-VELMORA-RTF"; // a memo's RTF, base64
inline constexpr char kRung[] = "X-VELMORA-RUNG"; // when an alarm last rang on any computer, "yyyy-MM-dd HH:mm"
} // namespace velmora_property

// Property values carry no control characters but tab and line feed (escaped by libical): a NUL would end a value
// where libical reads it, a carriage return would break its line. Both ways leave the others out.
QString TextOf(const char* utf8);
QByteArray Utf8Of(const QString& text);

icalproperty* AddXProperty(icalcomponent* component, const char* name, const QString& value);
void AddXFlag(icalcomponent* component, const char* name, bool value);
// The value of the component's first X property of that name; none when it has none.
std::optional<QString> XProperty(icalcomponent* component, const char* name);
bool XFlag(icalcomponent* component, const char* name);

// A stored time stamp ("2026-12-13 07:30:00", fields of one or two digits) as a local time; invalid when it is not
// one.
QDateTime ParseStoredTime(const QString& text);
QString StoredTimeText(const QDateTime& time);

icaltimetype UtcIcalTime(const QDateTime& time);
// A libical time as a local time: a floating time is taken as local wall time, a date as its midnight; invalid for
// a null time or one outside the years the program handles.
QDateTime LocalTimeOf(icaltimetype time);

// Years the reader converts: libical works out a zone's changes up to the year asked for, and a file's year 99999
// must not make it.
inline constexpr int kFirstCalendarYear = 1900;
inline constexpr int kLastCalendarYear = 2999;
