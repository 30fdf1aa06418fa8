#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "store/AlarmStore.h"
#include "store/NoteStore.h"

// Alarms, notes and memos as an iCalendar file carries them (RFC 5545, through libical). Texts are wide here; the
// caller converts to and from the stored character set and applies the stores' rules.

struct CalendarAlarm {
    // The record identifier ("{GUID}"); the event's UID.
    QString id;
    AlarmInput alarm;
    // When the alarm was added, "yyyy-MM-dd HH:mm:ss" local time; empty for one from another program.
    QString addTime;
    // The wall-clock minute it last rang or was snoozed for, on any of the user's computers, "yyyy-MM-dd HH:mm";
    // empty when it has not rung.
    QString rung;
};

struct CalendarNote {
    QString id;
    NoteInput note;
    QString addTime;
};

struct CalendarMemo {
    QString id;
    QString title;
    // The memo's text as the editor stores it.
    QByteArray rtf;
    QString addTime;
    QString lastUpdateTime;
};

struct CalendarRecords {
    std::vector<CalendarAlarm> alarms;
    std::vector<CalendarNote> notes;
    std::vector<CalendarMemo> memos;
};

// The program's RTF reader and writer, which need Qt GUI: a memo's plain text for DESCRIPTION on the way out, and a
// memo's RTF from a journal entry of another program (plain text only) on the way in.
struct RtfConversion {
    std::function<QString(const QByteArray& rtf)> plainText;
    std::function<QByteArray(const QString& text)> rtfOf;
};

// The whole calendar, in zone (its VTIMEZONE included; UTC times when libical does not know the zone), CRLF line ends
// and folded lines. An alarm that does not ring (isRing false) has no VALARM, so other programs do not remind of it.
QByteArray WriteCalendar(const CalendarRecords& records, const QTimeZone& zone, const RtfConversion& rtf);

// Each record alone, by identifier: what one resource of a calendar server holds, or what one record's text is.
std::map<QString, CalendarRecords> RecordsById(const CalendarRecords& all);

// Why a file was refused as a whole.
enum class CalendarProblem {
    None,
    TooLarge, // more than kMaxCalendarFileSize bytes, or a line (as written, folded) longer than kMaxCalendarLineLength
    NotUtf8, // not UTF-8 text (the encoding iCalendar files are written in)
    Damaged, // no VCALENDAR, cut short, a component that does not end, a NUL, or libical reports an error
    TooDeep, // components nested deeper than kMaxCalendarNesting
    TooMany, // more components than kMaxCalendarComponents, values than kMaxCalendarValues, or parts of one line
};

inline constexpr qsizetype kMaxCalendarFileSize = 16 * 1024 * 1024;
inline constexpr int kMaxCalendarNesting = 4;
inline constexpr int kMaxCalendarComponents = 20000;
// libical's parser takes time that grows with the square of a line's length as written (unfolded lines) and of the
// parameters of a property, and keeps several hundred bytes for each property and value: these keep a file of 16 MiB
// from costing it more than a second and some fifty megabytes.
inline constexpr qsizetype kMaxCalendarLineLength = 128 * 1024;
// Values: content lines, and the unescaped commas and semicolons that split them into parameters and values; parts
// of one line: its commas and semicolons.
inline constexpr int kMaxCalendarValues = 100000;
inline constexpr int kMaxCalendarLineParts = 1000;

struct CalendarReading {
    CalendarProblem problem = CalendarProblem::None;
    CalendarRecords records;
    // Events whose repetition no alarm kind expresses: they became single alarms at their next occurrence after now.
    int madeSingle = 0;
    // Events that ring at no moment after now (a past event without repetition), have no start or were cancelled,
    // and repetitions too costly to follow (every second; every minute or hour on chosen days; days that never come):
    // left out.
    int leftOut = 0;
};

// Reads a file written by this program or another: events with a start time (and usually a VALARM) become alarms,
// journal entries become memos (notes when they carry this program's note marks). An identifier of this program's
// form is kept; another program's UID maps to one always the same identifier (RecordIdOfUid), so a second import
// updates rather than duplicates. now decides the next occurrence of repetitions that become single alarms.
CalendarReading ReadCalendar(QByteArrayView bytes, const QDateTime& now, const RtfConversion& rtf);

// The record identifier for a UID: the UID itself when it is an identifier of this program's form, else a name-based
// GUID (version 5) of it in the same form.
QString RecordIdOfUid(const QString& uid);
