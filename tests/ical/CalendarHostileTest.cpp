/*
 * Feeds ReadCalendar a table of damaged, oversized or otherwise hostile calendar files and checks,
 * for each, the problem it reports, how many alarms it makes and how many events it leaves out.
 * The files come either from cutting or refolding a well-formed file written by WriteCalendar, or
 * from the Calendar, Event and Repeated helpers, which build large bodies cheaply. Each read is
 * also timed and must finish in under three seconds.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "SampleRecords.h"
#include "ical/CalendarFile.h"

using namespace Qt::StringLiterals;

namespace {

// One fixed "now" for every read, so the cases whose result depends on the date (recurrences,
// years far off, past starts) give the same counts on any day the test runs.
const QDateTime kNow(QDate(2026, 12, 13), QTime(12, 0), Qt::LocalTime);

QByteArray Calendar(const QByteArray& body)
{
    // The body is pasted in as is, so each of its lines must already end in CRLF. Calendar("")
    // yields an empty but complete calendar, which the "content after the calendar" case builds
    // on.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

QByteArray Event(const QByteArray& lines)
{
    // Every generated event has the same UID and SUMMARY, so the 20,001 events of "too many
    // components" all share one UID.
    return "BEGIN:VEVENT\r\nUID:hostile\r\nSUMMARY:Hostile\r\n" + lines + "END:VEVENT\r\n";
}

QByteArray Repeated(const QByteArray& piece, int times)
{
    QByteArray bytes;
    // Reserving once keeps large builds, such as 2,000,000 copies of the 7-byte "X-A:b\r\n"
    // (14,000,000 bytes), from growing the array again and again.
    bytes.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) {
        bytes += piece;
    }
    return bytes;
}

struct HostileCase {
    const char* name;
    QByteArray file;
    CalendarProblem problem;
    // For a file that is read: the alarms it makes and the events it leaves out.
    std::size_t alarms = 0;
    // Both counts default to zero, so a case the reader must refuse also expects no alarms and
    // nothing left out. For example, "no start" is written as None, 0, 1: it makes no alarm and
    // leaves one event out.
    int leftOut = 0;
};

// Each file is refused as a whole or read safely, within a second or two even under the sanitizers.
TEST(CalendarHostileTest, RefusedOrReadSafelyAndQuickly)
{
    // A genuine file from the sample records, so the "truncated" and "no END:VCALENDAR" cases are
    // damaged only by the cut. Refolded after every colon, it must still give its 8 alarms.
    const QByteArray good = WriteCalendar(SampleRecords(), QTimeZone("Europe/Berlin"), FakeRtfConversion());
    QByteArray big = Calendar(Event("DESCRIPTION:" + QByteArray(17 * 1024 * 1024, 'a') + "\r\n"));
    // Several cases test a limit from both sides: 2,000 parameters on one line is TooMany while 95
    // events of 990 parameters each are read, and 2,000,000 short lines is TooMany while 99,000
    // are read. In the folded-BEGIN case, "BEGIN:VEV\r\n ENT" unfolds to BEGIN:VEVENT, so the
    // depth check must see the unfolded lines to report TooDeep.
    const HostileCase cases[] = {
        { "truncated", good.left(good.size() / 2), CalendarProblem::Damaged },
        { "no END:VCALENDAR", good.left(good.lastIndexOf("END:VCALENDAR")), CalendarProblem::Damaged },
        { "17 MiB", big, CalendarProblem::TooLarge },
        { "10,000 nested components",
            Calendar(
                Repeated("BEGIN:VEVENT\r\nBEGIN:VALARM\r\n", 5000) + Repeated("END:VALARM\r\nEND:VEVENT\r\n", 5000)),
            CalendarProblem::TooDeep },
        { "too many components", Calendar(Repeated(Event("DTSTART:20300101T000000Z\r\n"), 20001)),
            CalendarProblem::TooMany },
        { "a line of 15 MiB as written", Calendar(Event("DESCRIPTION:" + QByteArray(15 * 1024 * 1024, 'a') + "\r\n")),
            CalendarProblem::TooLarge },
        { "a line of 2,000 parameters", Calendar(Event("X-A" + Repeated(";a=1", 2000) + ":v\r\n")),
            CalendarProblem::TooMany },
        { "lines of 900 commas", Calendar(Event(Repeated("CATEGORIES:" + Repeated("a,", 900) + "\r\n", 120))),
            CalendarProblem::TooMany },
        { "two million short lines", Calendar(Event(Repeated("X-A:b\r\n", 2000000))), CalendarProblem::TooMany },
        { "nested components with folded BEGIN lines",
            Calendar(Repeated("BEGIN:VEV\r\n ENT\r\nBEGI\r\n N:VALARM\r\n", 5000)
                + Repeated("END:VALARM\r\nEND:VEVENT\r\n", 5000)),
            CalendarProblem::TooDeep },
        { "as many short lines as allowed", Calendar(Event(Repeated("X-A:b\r\n", 99000))), CalendarProblem::None, 0,
            1 },
        { "as many parameters as allowed", Calendar(Repeated(Event("X-A" + Repeated(";a=1", 990) + ":v\r\n"), 95)),
            CalendarProblem::None, 0, 95 },
        { "the file folded after every colon", QByteArray(good).replace("\r\n ", "").replace(":", ":\r\n "),
            CalendarProblem::None, 8 },
        { "Latin-1", Calendar(Event("DTSTART:20300101T000000Z\r\nDESCRIPTION:caf\xe9\r\n")), CalendarProblem::NotUtf8 },
        { "overlong UTF-8", Calendar(Event("DESCRIPTION:\xc0\xaf\r\n")), CalendarProblem::NotUtf8 },
        { "a NUL", Calendar(Event(QByteArray("DESCRIPTION:a\0b\r\n", 17))), CalendarProblem::Damaged },
        { "no VCALENDAR", Event("DTSTART:20300101T000000Z\r\n"), CalendarProblem::Damaged },
        { "empty", QByteArray(), CalendarProblem::Damaged },
        { "BEGIN without END", Calendar("BEGIN:VEVENT\r\nDTSTART:20300101T000000Z\r\n"), CalendarProblem::Damaged },
        { "END of another component", Calendar("BEGIN:VEVENT\r\nEND:VTODO\r\n"), CalendarProblem::Damaged },
        { "content after the calendar", Calendar("") + "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
            CalendarProblem::Damaged },
        { "FREQ=SECONDLY;COUNT=999999999",
            Calendar(Event("DTSTART:19900101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=999999999\r\n")),
            CalendarProblem::None, 0, 1 },
        { "FREQ=MINUTELY;COUNT=999999999 from long ago",
            Calendar(Event("DTSTART:19900101T000000Z\r\nRRULE:FREQ=MINUTELY;COUNT=999999999\r\n")),
            CalendarProblem::None, 0, 1 },
        { "every minute of a day that never comes",
            Calendar(Event("DTSTART:20270101T000000Z\r\nRRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30;COUNT=2\r\n")),
            CalendarProblem::None, 0, 1 },
        { "every day of a day that never comes",
            Calendar(Event("DTSTART:20270101T000000Z\r\nRRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30\r\n")),
            CalendarProblem::None, 0, 1 },
        { "every week of a day that never comes",
            Calendar(Event("DTSTART:20270101T000000Z\r\nRRULE:FREQ=WEEKLY;BYMONTH=4;BYMONTHDAY=31\r\n")),
            CalendarProblem::None, 0, 1 },
        { "many rules of days that never come",
            Calendar(Repeated(
                Event("DTSTART:19000101T000000Z\r\nRRULE:FREQ=DAILY;BYDAY=MO;BYMONTHDAY=-31;BYMONTH=2\r\n"), 200)),
            CalendarProblem::None, 0, 200 },
        { "INTERVAL=0", Calendar(Event("DTSTART:19900101T000000Z\r\nRRULE:FREQ=DAILY;INTERVAL=0\r\n")),
            CalendarProblem::None, 0, 1 },
        { "year 99999", Calendar(Event("DTSTART:999990101T000000Z\r\n")), CalendarProblem::None, 0, 1 },
        { "year 9999", Calendar(Event("DTSTART:99990101T000000Z\r\nRRULE:FREQ=YEARLY\r\n")), CalendarProblem::None, 0,
            1 },
        { "a zone that changes every second",
            Calendar("BEGIN:VTIMEZONE\r\nTZID:Bad\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                     "RRULE:FREQ=SECONDLY\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\n"
                     "END:VTIMEZONE\r\n"
                + Event("DTSTART;TZID=Bad:20300101T000000\r\n")),
            CalendarProblem::None, 1 },
        { "no start", Calendar(Event("")), CalendarProblem::None, 0, 1 },
        { "a TZID that names a path", Calendar(Event("DTSTART;TZID=../../../etc/passwd:20300101T000000\r\n")),
            CalendarProblem::None, 1 },
        { "a trigger of years",
            Calendar(Event("DTSTART:20300101T000000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                           "TRIGGER:-P99999W\r\nEND:VALARM\r\n")),
            CalendarProblem::None, 1 },
    };
    for (const HostileCase& hostile : cases) {
        // Adds the case's name to any failure reported below, since all the cases share these few
        // checks.
        SCOPED_TRACE(hostile.name);
        QElapsedTimer timer;
        timer.start();
        const CalendarReading reading = ReadCalendar(hostile.file, kNow, FakeRtfConversion());
        // Three seconds leaves room over the "second or two" the test promises when it runs under
        // the sanitizers.
        EXPECT_LT(timer.elapsed(), 3000);
        // EXPECT rather than ASSERT, so one failing case still lets the rest of the table run.
        EXPECT_EQ(reading.problem, hostile.problem);
        EXPECT_EQ(reading.records.alarms.size(), hostile.alarms);
        EXPECT_EQ(reading.leftOut, hostile.leftOut);
    }
}

} // namespace
