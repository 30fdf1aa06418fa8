/*
 * Builds the fixed records that the calendar tests and the sample export share, and an RTF
 * conversion pair that needs no Qt GUI. Alarm fills what every sample alarm has in common.
 * SampleRecords then sets the flags of each kind and adds edge cases: ringing off, an empty add
 * time, an unpadded time, and one note. It also adds two memos, one with real RTF and one with
 * arbitrary bytes. The records keep a fixed order that the round-trip comparison relies on.
 */
#include "SampleRecords.h"

#include <QRegularExpression>

#include "alarms/AlarmRules.h"

using namespace Qt::StringLiterals;

namespace {

// Every alarm starts out ringing with the same add time. Callers turn ringing off or clear the add
// time for the edge cases.
CalendarAlarm Alarm(const char* id, const QString& time, const QString& content, int ringType, const QString& ring)
{
    CalendarAlarm alarm;
    alarm.id = QString::fromLatin1(id);
    alarm.addTime = u"2026-11-02 08:09:10"_s;
    alarm.alarm.alarmTime = time;
    alarm.alarm.content = content;
    alarm.alarm.isRing = true;
    alarm.alarm.ringType = ringType;
    alarm.alarm.ring = ring;
    return alarm;
}

} // namespace

CalendarRecords SampleRecords()
{
    CalendarRecords records;
    // The content mixes CJK text, an emoji outside the BMP, a semicolon, a comma, a backslash and
    // a newline. These are the characters that calendar text escaping must handle.
    records.alarms.push_back(Alarm("{0A1B2C3D-0001-4abc-8000-00000000000A}", u"2026-12-24 07:30:00"_s,
        u"起床 ☀ 🎉; a,b\\c\nzweite Zeile"_s, kSystemSong1, u"0"_s));
    CalendarAlarm everyDay
        = Alarm("{0A1B2C3D-0002-4abc-8000-00000000000A}", u"2026-12-01 06:05:00"_s, u"Every day"_s, kShake, u"2"_s);
    // The daily case, which the round-trip test expects as RRULE:FREQ=DAILY.
    everyDay.alarm.isEveryday = true;
    records.alarms.push_back(everyDay);
    CalendarAlarm weekly = Alarm("{0A1B2C3D-0003-4abc-8000-00000000000A}", u"2026-12-02 18:00:00"_s, u"Weekly"_s,
        kUserSong, u"/home/user/音乐/song, one; two.mp3"_s);
    weekly.alarm.isPerWeek = true;
    // Weekday numbers 1, 3 and 5 are written as BYDAY=MO,WE,FR. The weekend case below, with 6 and
    // 7, becomes SA,SU.
    weekly.alarm.weekDays = u"1,3,5"_s;
    records.alarms.push_back(weekly);
    CalendarAlarm monthly = Alarm("{0A1B2C3D-0004-4abc-8000-00000000000A}", u"2026-12-03 12:00:00"_s, u"Monthly"_s,
        kRunProgram, u"/usr/bin/xmessage \"hi there\""_s);
    monthly.alarm.isPerMonth = true;
    monthly.alarm.monthDays = u"1,15,31"_s;
    records.alarms.push_back(monthly);
    CalendarAlarm intervalOnce = Alarm("{0A1B2C3D-0005-4abc-8000-00000000000A}", u"2026-12-20 09:00:00"_s,
        u"Every 15 minutes today"_s, kSystemSong2, u"1"_s);
    // An interval with no weekly or monthly flag. The test expects a minutely rule with
    // INTERVAL=15 and an UNTIL bound.
    intervalOnce.alarm.isRepeat = true;
    intervalOnce.alarm.repeatInterval = 15;
    records.alarms.push_back(intervalOnce);
    CalendarAlarm intervalWeekly = Alarm("{0A1B2C3D-0006-4abc-8000-00000000000A}", u"2026-12-05 10:00:00"_s,
        u"Weekends every 90 minutes"_s, kSilent, u"3"_s);
    intervalWeekly.alarm.isPerWeek = true;
    intervalWeekly.alarm.weekDays = u"6,7"_s;
    intervalWeekly.alarm.isRepeat = true;
    intervalWeekly.alarm.repeatInterval = 90;
    records.alarms.push_back(intervalWeekly);
    CalendarAlarm restart
        = Alarm("{0A1B2C3D-0007-4abc-8000-00000000000A}", u"2026-12-31 23:59:00"_s, u"Restart"_s, kRestart, u"5"_s);
    // The only alarm with ringing off, so it gets no VALARM.
    restart.alarm.isRing = false;
    records.alarms.push_back(restart);
    CalendarAlarm powerOff
        = Alarm("{0A1B2C3D-0008-4abc-8000-00000000000A}", u"2027-1-2 3:04:05"_s, u"Power off"_s, kPowerOff, u"6"_s);
    // An empty add time must also come back empty.
    powerOff.addTime.clear();
    records.alarms.push_back(powerOff);

    CalendarNote note;
    note.id = u"{0A1B2C3D-0009-4abc-8000-00000000000A}"_s;
    note.addTime = u"2026-10-01 12:00:00"_s;
    note.note.content = u"便签 note\nline two; with, commas \\ and a tab\t."_s;
    note.note.isRing = true;
    note.note.ringTime = u"2026-12-24 18:00:00"_s;
    note.note.isShowOnDesktop = true;
    records.notes.push_back(note);

    CalendarMemo memo;
    memo.id = u"{0A1B2C3D-000A-4abc-8000-00000000000A}"_s;
    memo.title = u"备忘录 Memo"_s;
    memo.rtf = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
                                 "\\nowidctlpar\\f0\\fs24 \\'b1\\'b8\\'cd\\'fc \\u20320?\\b bold\\b0\\par\r\n"
                                 "second line\\par\r\n}\r\n");
    memo.addTime = u"2026-09-01 09:00:00"_s;
    memo.lastUpdateTime = u"2026-12-12 22:33:44"_s;
    records.memos.push_back(memo);
    CalendarMemo bytesMemo;
    bytesMemo.id = u"{0A1B2C3D-000B-4abc-8000-00000000000A}"_s;
    bytesMemo.title = u"Bytes"_s;
    // The explicit length of 21 keeps the NUL and the six bytes after it. Without it, the
    // constructor would stop at the NUL after 14 bytes.
    bytesMemo.rtf = QByteArray("{\\rtf1 \xff\xfe\x80 raw\0bytes}", 21);
    bytesMemo.addTime = u"2026-09-02 09:00:00"_s;
    records.memos.push_back(bytesMemo);
    return records;
}

RtfConversion FakeRtfConversion()
{
    RtfConversion conversion;
    conversion.plainText = [](const QByteArray& rtf) {
        static const QRegularExpression controls(uR"(\\[a-z]+-?\d* ?|\\'[0-9a-f]{2}|[{}]|\r?\n)"_s);
        // Latin-1 decoding maps every byte to one character, so arbitrary bytes never fail to
        // convert.
        return QString::fromLatin1(rtf).remove(controls).trimmed();
    };
    // Wraps UTF-8 text in a minimal RTF group. For ASCII text, plainText above returns the text
    // unchanged.
    conversion.rtfOf = [](const QString& text) { return "{\\rtf1 " + text.toUtf8() + "}"; };
    return conversion;
}
