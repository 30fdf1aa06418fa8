#include <gtest/gtest.h>

#include <ctime>

#include <QFile>

#include "SampleRecords.h"
#include "ical/CalendarFile.h"

using namespace Qt::StringLiterals;

namespace {

// The faked now of every import: the tests run with TZ=UTC, so local time is UTC.
const QDateTime kNow(QDate(2026, 12, 13), QTime(12, 0), Qt::LocalTime);

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(VELMORA_ICAL_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// An alarm as the import should make it; kind "once", "everyday", "weekly" or "monthly".
struct ExpectedAlarm {
    const char* uid;
    QString content;
    const char* alarmTime;
    const char* kind;
    const char* days = "";
    int interval = 0;
};

void ExpectAlarms(const CalendarReading& reading, const std::vector<ExpectedAlarm>& expected)
{
    ASSERT_EQ(reading.records.alarms.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedAlarm& want = expected[i];
        SCOPED_TRACE(want.uid);
        const CalendarAlarm& got = reading.records.alarms[i];
        const QString kind = QString::fromLatin1(want.kind);
        EXPECT_EQ(got.id, RecordIdOfUid(QString::fromLatin1(want.uid)));
        EXPECT_EQ(got.addTime, QString());
        EXPECT_EQ(got.alarm.content, want.content);
        EXPECT_EQ(got.alarm.alarmTime, QString::fromLatin1(want.alarmTime));
        EXPECT_EQ(got.alarm.isEveryday, kind == u"everyday"_s);
        EXPECT_EQ(got.alarm.isPerWeek, kind == u"weekly"_s);
        EXPECT_EQ(got.alarm.isPerMonth, kind == u"monthly"_s);
        EXPECT_EQ(got.alarm.weekDays, kind == u"weekly"_s ? QString::fromLatin1(want.days) : QString());
        EXPECT_EQ(got.alarm.monthDays, kind == u"monthly"_s ? QString::fromLatin1(want.days) : QString());
        EXPECT_EQ(got.alarm.isRepeat, want.interval > 0);
        EXPECT_EQ(got.alarm.repeatInterval, want.interval);
        EXPECT_TRUE(got.alarm.isRing);
        EXPECT_EQ(got.alarm.ringType, 0);
        EXPECT_EQ(got.alarm.ring, u"0"_s);
    }
}

// Written by libical itself: New York times through the file's VTIMEZONE (libical's long TZID), a VALARM ten minutes
// early, an all-day monthly event, a yearly birthday, a daily course of three days, a past meeting, a journal entry
// and a to-do.
TEST(CalendarImportTest, ReadsLibicalsFile)
{
    const CalendarReading reading = ReadCalendar(Fixture("libical-writer.ics"), kNow, FakeRtfConversion());
    ASSERT_EQ(reading.problem, CalendarProblem::None);
    ExpectAlarms(reading,
        {
            { "standup@example.org",
                u"Standup with the whole team of the New York office, every Monday, Wednesday and Friday morning"_s,
                "2026-12-07 13:50:00", "weekly", "1,3,5" },
            { "rent@example.org", u"Pay rent"_s, "2026-12-01 09:00:00", "monthly", "1,15" },
            // Yearly: the next birthday, a day early as its VALARM says.
            { "birthday@example.org", u"Anna's birthday"_s, "2027-03-19 09:00:00", "once" },
            // COUNT=3 from yesterday: the last of the three.
            { "course@example.org", u"Course"_s, "2026-12-14 08:00:00", "once" },
        });
    EXPECT_EQ(reading.madeSingle, 2);
    EXPECT_EQ(reading.leftOut, 1);
    EXPECT_TRUE(reading.records.notes.empty());
    ASSERT_EQ(reading.records.memos.size(), 1u);
    const CalendarMemo& memo = reading.records.memos[0];
    EXPECT_EQ(memo.id, RecordIdOfUid(u"journal@example.org"_s));
    EXPECT_EQ(memo.title, u"Shopping"_s);
    EXPECT_EQ(memo.rtf, FakeRtfConversion().rtfOf(u"milk\neggs; bread, butter"_s));
    EXPECT_EQ(memo.addTime, u"2026-12-10 08:15:00"_s);
    EXPECT_EQ(memo.lastUpdateTime, QString());
}

// Written by python-icalendar: a Berlin VTIMEZONE of its own, a zone named by TZID alone, floating and all-day times,
// every 30 minutes until evening, every second week, the last Friday of the month, a VALARM's text for an event
// without a summary, and a summary longer than an alarm holds.
TEST(CalendarImportTest, ReadsPythonIcalendarsFile)
{
    const CalendarReading reading = ReadCalendar(Fixture("python-icalendar.ics"), kNow, FakeRtfConversion());
    ASSERT_EQ(reading.problem, CalendarProblem::None);
    ExpectAlarms(reading,
        {
            { "gym@example.org", u"Gym"_s, "2026-12-01 06:15:00", "everyday" },
            { "water@example.org", u"Drink water"_s, "2026-12-20 08:00:00", "once", "", 30 },
            { "fortnight@example.org", u"Every other Tuesday"_s, "2026-12-15 17:00:00", "once" },
            { "last-friday@example.org", u"Last working Friday"_s, "2026-12-25 15:00:00", "once" },
            { "party@example.org", u"New Year's Eve party"_s, "2026-12-31 23:00:00", "once" },
            { "christmas@example.org", u"Christmas"_s, "2026-12-25 09:00:00", "once" },
            { "pills@example.org", u"Take pills"_s, "2026-12-13 23:00:00", "once" },
            // 449 characters: the 450th needs two units, and half of it would be no character.
            { "long@example.org", QString(449, u'长'), "2026-12-15 12:00:00", "once" },
        });
    EXPECT_EQ(reading.madeSingle, 2);
    EXPECT_EQ(reading.leftOut, 0);
    ASSERT_EQ(reading.records.memos.size(), 1u);
    const CalendarMemo& memo = reading.records.memos[0];
    EXPECT_EQ(memo.title, u"Tagebuch"_s);
    EXPECT_EQ(memo.rtf, FakeRtfConversion().rtfOf(u"Heute: Schnee.\nMorgen: Sonne, vielleicht."_s));
    EXPECT_EQ(memo.addTime, u"2026-12-11 20:30:00"_s);
    EXPECT_EQ(memo.lastUpdateTime, u"2026-12-12 21:45:00"_s);
}

// The same file with LF line ends, and with every line folded after its first byte where it may be, reads the same.
TEST(CalendarImportTest, LineEndsAndFoldingDoNotMatter)
{
    const QByteArray original = Fixture("python-icalendar.ics");
    const CalendarReading expected = ReadCalendar(original, kNow, FakeRtfConversion());
    QByteArray lf = original;
    lf.replace("\r\n", "\n");
    QByteArray folded;
    for (const QByteArray& line : original.split('\n')) {
        // Fold ASCII lines only, between two bytes of one character it would be no longer UTF-8.
        if (line.size() > 8 && !line.startsWith("BEGIN") && !line.startsWith("END")
            && QString::fromUtf8(line).size() == line.size()) {
            folded += line.left(4) + "\r\n " + line.mid(4) + '\n';
        } else if (!line.isEmpty()) {
            folded += line + '\n';
        }
    }
    for (const QByteArray& variant : { lf, folded }) {
        const CalendarReading reading = ReadCalendar(variant, kNow, FakeRtfConversion());
        ASSERT_EQ(reading.problem, CalendarProblem::None);
        ASSERT_EQ(reading.records.alarms.size(), expected.records.alarms.size());
        for (std::size_t i = 0; i < expected.records.alarms.size(); ++i) {
            EXPECT_EQ(reading.records.alarms[i].alarm.alarmTime, expected.records.alarms[i].alarm.alarmTime);
            EXPECT_EQ(reading.records.alarms[i].alarm.content, expected.records.alarms[i].alarm.content);
        }
        EXPECT_EQ(reading.records.memos.size(), 1u);
    }
}

// A week's days follow the ring across midnight: Monday 20:00 in New York rings on Tuesday in UTC.
TEST(CalendarImportTest, WeekdaysMoveWithTheZone)
{
    const QByteArray file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:late\r\n"
                            "DTSTART;TZID=America/New_York:20261207T200000\r\nSUMMARY:Late\r\n"
                            "RRULE:FREQ=WEEKLY;BYDAY=MO,SU\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const CalendarReading reading = ReadCalendar(file, kNow, FakeRtfConversion());
    ASSERT_EQ(reading.records.alarms.size(), 1u);
    EXPECT_EQ(reading.records.alarms[0].alarm.alarmTime, u"2026-12-08 01:00:00"_s);
    EXPECT_EQ(reading.records.alarms[0].alarm.weekDays, u"1,2"_s);
}

// Sets the process's local zone for the life of the object.
class LocalZone final {
public:
    explicit LocalZone(const char* zone)
        : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

// Times become local wall time of the machine's zone, floating and all-day ones stay as they are written, and the
// program's own file comes back the same in that zone.
TEST(CalendarImportTest, TimesBecomeLocalWallTime)
{
    const LocalZone newYork("America/New_York");
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::LocalTime);
    const CalendarReading reading = ReadCalendar(Fixture("python-icalendar.ics"), now, FakeRtfConversion());
    ASSERT_EQ(reading.records.alarms.size(), 8u);
    // 07:30 in Berlin less the 15 minutes of its VALARM; 08:00 in Tokyo; floating; all-day.
    EXPECT_EQ(reading.records.alarms[0].alarm.alarmTime, u"2026-12-01 01:15:00"_s);
    EXPECT_EQ(reading.records.alarms[6].alarm.alarmTime, u"2026-12-13 18:00:00"_s);
    EXPECT_EQ(reading.records.alarms[4].alarm.alarmTime, u"2026-12-31 23:00:00"_s);
    EXPECT_EQ(reading.records.alarms[5].alarm.alarmTime, u"2026-12-25 09:00:00"_s);

    const CalendarRecords records = SampleRecords();
    const CalendarReading back = ReadCalendar(
        WriteCalendar(records, QTimeZone::systemTimeZone(), FakeRtfConversion()), now, FakeRtfConversion());
    ASSERT_EQ(back.records.alarms.size(), records.alarms.size());
    for (std::size_t i = 0; i < records.alarms.size(); ++i) {
        EXPECT_EQ(back.records.alarms[i].alarm.alarmTime, records.alarms[i].alarm.alarmTime);
    }
}

} // namespace
