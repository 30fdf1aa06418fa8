#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include "store/AlarmStore.h"
#include "store/Records.h"

// The hour and minute an alarm editor offers: one minute after now, wrapping past 23:59 to 00:00 of the same date.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    bool operator==(const ClockTime&) const = default;
};
ClockTime DefaultAlarmClockTime(const QTime& now);

// "2012-12-01 07:05:00", the stored form of an alarm time.
QString ComposeAlarmTime(const QDate& date, ClockTime time);

// The interval of an interval alarm from the texts of its hours and minutes boxes (blanks ignored). On refusal,
// errorKey names the message to show.
struct IntervalReading {
    QString errorKey;
    int minutes = 0;
};
IntervalReading ReadInterval(const QString& hoursText, const QString& minutesText);

// The preset texts menu: the stored alarm texts in store order, numbered from kFirstPresetId, then the two
// standard texts after a skipped number.
inline constexpr int kFirstPresetId = 30000;
struct PresetItem {
    int id = 0;
    QString text;
    bool operator==(const PresetItem&) const = default;
};
std::vector<PresetItem> PresetItems(
    const std::vector<AlarmRecord>& alarms, const QString& getUpText, const QString& sleepText);

// The day lists of a weekly and a monthly alarm, as day-list texts ("1,3,5").
struct DayLists {
    QString weekDays;
    QString monthDays;
    bool operator==(const DayLists&) const = default;
};

// The day lists an alarm brings to its editor: only the list of its own kind. Its other list was stored from
// whatever the last picker of the run chose, often for another alarm, so it is no choice made for this one; an
// editor that took it would let the alarm ring on days nobody picked for it.
DayLists OwnDayLists(const AlarmRecord& alarm);

// Longest text, in bytes of the stored character set, the short alarm columns keep (a song path); the store keeps
// a longer one as empty text.
inline constexpr std::size_t kMaxShortStoredBytes = 255;

// Why an editor must not save the alarm it composed: the language section and key of the message (an empty
// section means the editor's own), and what fills the message's "%s".
struct AlarmRefusal {
    QString section;
    QString key;
    QString detail;
    bool operator==(const AlarmRefusal&) const = default;
};

// Checks an alarm as an editor composed it before it goes to the store, which converts its text to codeSet (the
// system character set outside tests). Refuses a weekly or monthly alarm without a day of its kind (it would never
// ring), text the character set cannot hold, and a song path too long for its column (it would be stored empty
// and the alarm would ring without a song).
std::optional<AlarmRefusal> CheckEditedAlarm(const AlarmInput& alarm, const std::string& codeSet);
