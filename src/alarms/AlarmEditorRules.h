#pragma once

#include <string>
#include <vector>

#include <QDate>
#include <QString>
#include <QTime>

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
