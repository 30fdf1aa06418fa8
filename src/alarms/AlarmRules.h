#pragma once

#include <string>

#include <QDateTime>
#include <QString>

#include "platform/LocalisedText.h"
#include "store/Records.h"

// Date and time fields as a clock on the wall shows them, in whole seconds. Every field of an invalid value is -1,
// so no comparison with a valid value succeeds.
struct WallTime {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;

    bool IsValid() const { return year >= 0; }
    QDate Date() const { return QDate(year, month, day); }
    // Seconds on a running wall-clock count (days since the Julian epoch), for differences and order.
    qint64 Seconds() const;
    // Minutes on the same count: the number of the wall-clock minute this moment falls in.
    qint64 Minutes() const { return Seconds() / 60; }
    // The start of a wall-clock minute of that count.
    static WallTime FromMinutes(qint64 minutes);
    int Weekday() const { return IsValid() ? Date().dayOfWeek() : -1; }
};

// A wall-clock minute as it is kept for an alarm's last ring ("yyyy-MM-dd HH:mm"), and back: -1 for a text that is
// no such minute.
QString RungText(qint64 wallMinute);
qint64 RungMinute(const QString& text);

// The present moment as the due rules see it: its wall-clock fields, and what today's clock changes mean for it.
struct AlarmMoment {
    WallTime wall;
    int weekday = -1;
    // Minutes of the day [gapFirstMinute, gapEndMinute) that do not exist today because clocks went forward.
    int gapFirstMinute = -1;
    int gapEndMinute = -1;

    static AlarmMoment At(const QDateTime& localNow);
    // The first moment of a day, with that day's clock change (asked afresh, not kept).
    static AlarmMoment StartOf(const QDate& day);
};

// The kinds of alarm, numbered as the editors' kind lists order them.
enum class AlarmKind : int { SpecifiedDate = 0, EveryDay = 1, Weekly = 2, Monthly = 3 };

// What an alarm does when it rings (the stored ringType): the first seven are the items of the editors' ring list,
// the last a song the user chose.
enum RingType : int {
    kSystemSong1 = 0,
    kSystemSong2 = 1,
    kShake = 2,
    kSilent = 3,
    kRunProgram = 4,
    kRestart = 5,
    kPowerOff = 6,
    kUserSong = 7,
};
constexpr int kRingListItems = kUserSong;
AlarmKind KindOf(const AlarmRecord& record);

// "2012-12-01 07:12:00"; month, day, hour, minute and second may have one or two digits.
WallTime ParseAlarmTime(std::string_view text);
// Today's date at the hour and minute of the alarm's time, second 0; invalid when that time cannot be read.
WallTime TodayOccurrence(const AlarmRecord& record, const AlarmMoment& now);
bool IsWeekdayListed(std::string_view weekDays, const AlarmMoment& now);
bool IsMonthDayListed(std::string_view monthDays, const AlarmMoment& now);

// An alarm without interval ringing is due throughout the minute of its time on its date or listed days. On the day
// clocks go forward, a time inside the skipped hour counts as the first minute after it; on the day they go back, it
// is due in both passes of the repeated hour, and the checker rings only the first it sees.
bool IsDueSingle(const AlarmRecord& record, const AlarmMoment& now);
WallTime RepeatBase(const AlarmRecord& record, const AlarmMoment& now);
// An interval alarm is due in the minute of its time and every repeatInterval minutes after it, until the day ends.
bool IsDueInterval(const AlarmRecord& record, const AlarmMoment& now);
// Whether a specified-date alarm is over: without interval once its time has come, with interval once its day is
// over. Alarms of the other kinds never expire.
bool IsExpired(const AlarmRecord& record, const AlarmMoment& now);

// The wall-clock minute a snooze of hours and minutes rings again: counted from the minute the alarm rang for, or,
// when that moment has already begun, from now.
qint64 SnoozeMinute(qint64 rungMinute, int hours, int minutes, const WallTime& now);

// weekDays with every digit replaced by the weekday word of the caller's language section ("mondays" ...).
QString NamedWeekdays(std::string_view weekDays, const SectionText& text);
