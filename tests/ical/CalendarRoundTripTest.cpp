/*
 * Checks the calendar writer and reader against each other and against the standard text form.
 * Records written with WriteCalendar and read back with ReadCalendar must match field by field.
 * The written bytes must keep iCalendar line endings and folding and carry the expected zone and
 * rule properties. RecordIdOfUid must keep this program's own braced GUIDs and map any other UID
 * to one stable id. The two comparison helpers pair read and written records by index, so the
 * reader must return each kind in the order it was written.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "SampleRecords.h"
#include "ical/CalendarFile.h"

using namespace Qt::StringLiterals;

namespace {

// Compares every stored field of one alarm. The trace carries the written id, so a failure names
// the alarm that differed.
void ExpectSameAlarm(const CalendarAlarm& read, const CalendarAlarm& written)
{
    SCOPED_TRACE(written.id.toStdString());
    EXPECT_EQ(read.id, written.id);
    EXPECT_EQ(read.addTime, written.addTime);
    const AlarmInput& a = read.alarm;
    const AlarmInput& b = written.alarm;
    EXPECT_EQ(a.alarmTime, b.alarmTime);
    EXPECT_EQ(a.isEveryday, b.isEveryday);
    EXPECT_EQ(a.isRing, b.isRing);
    EXPECT_EQ(a.content, b.content);
    EXPECT_EQ(a.ring, b.ring);
    EXPECT_EQ(a.ringType, b.ringType);
    EXPECT_EQ(a.isRepeat, b.isRepeat);
    EXPECT_EQ(a.repeatInterval, b.repeatInterval);
    EXPECT_EQ(a.isPerWeek, b.isPerWeek);
    EXPECT_EQ(a.isPerMonth, b.isPerMonth);
    EXPECT_EQ(a.weekDays, b.weekDays);
    EXPECT_EQ(a.monthDays, b.monthDays);
}

void ExpectSameRecords(const CalendarRecords& read, const CalendarRecords& written)
{
    // ASSERT rather than EXPECT: the loop below indexes read by written's indices, so differing
    // counts must stop the helper before it reads out of range.
    ASSERT_EQ(read.alarms.size(), written.alarms.size());
    for (std::size_t i = 0; i < written.alarms.size(); ++i) {
        ExpectSameAlarm(read.alarms[i], written.alarms[i]);
    }
    ASSERT_EQ(read.notes.size(), written.notes.size());
    for (std::size_t i = 0; i < written.notes.size(); ++i) {
        EXPECT_EQ(read.notes[i].id, written.notes[i].id);
        EXPECT_EQ(read.notes[i].addTime, written.notes[i].addTime);
        // The note text from SampleRecords holds a newline, a semicolon, a comma, a backslash and
        // a tab, so this checks escaping and unescaping.
        EXPECT_EQ(read.notes[i].note.content, written.notes[i].note.content);
        EXPECT_EQ(read.notes[i].note.isRing, written.notes[i].note.isRing);
        EXPECT_EQ(read.notes[i].note.ringTime, written.notes[i].note.ringTime);
        EXPECT_EQ(read.notes[i].note.isShowOnDesktop, written.notes[i].note.isShowOnDesktop);
    }
    ASSERT_EQ(read.memos.size(), written.memos.size());
    for (std::size_t i = 0; i < written.memos.size(); ++i) {
        EXPECT_EQ(read.memos[i].id, written.memos[i].id);
        EXPECT_EQ(read.memos[i].title, written.memos[i].title);
        // RTF is compared as raw bytes. The second sample memo holds bytes that are not valid
        // UTF-8, plus a NUL, and these must come back unchanged.
        EXPECT_EQ(read.memos[i].rtf, written.memos[i].rtf);
        EXPECT_EQ(read.memos[i].addTime, written.memos[i].addTime);
        EXPECT_EQ(read.memos[i].lastUpdateTime, written.memos[i].lastUpdateTime);
    }
}

// Records come back exactly through a file of this program, in a zone with its VTIMEZONE and in UTC.
TEST(CalendarRoundTripTest, RecordsComeBackFieldByField)
{
    const CalendarRecords records = SampleRecords();
    // A fixed reading time passed to ReadCalendar, so the result does not depend on the machine's
    // clock.
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    // One named zone, whose VTIMEZONE must be written and read back, and UTC. Every record must
    // survive both.
    for (const QTimeZone& zone : { QTimeZone("Europe/Berlin"), QTimeZone::utc() }) {
        SCOPED_TRACE(zone.id().toStdString());
        const QByteArray file = WriteCalendar(records, zone, FakeRtfConversion());
        const CalendarReading reading = ReadCalendar(file, now, FakeRtfConversion());
        ASSERT_EQ(reading.problem, CalendarProblem::None);
        // For a file this program wrote itself, both counters must stay zero, and the records must
        // come back complete.
        EXPECT_EQ(reading.madeSingle, 0);
        EXPECT_EQ(reading.leftOut, 0);
        ExpectSameRecords(reading.records, records);
    }
}

// What other programs read: CRLF line ends, lines folded at 75 bytes without splitting a character, the zone's
// VTIMEZONE under its own name, and each kind's RRULE.
TEST(CalendarRoundTripTest, WritesStandardCalendar)
{
    CalendarRecords records = SampleRecords();
    // Sixty copies of a character that takes three UTF-8 bytes give 180 bytes of content. This
    // forces several folds, and each fold must fall between characters.
    records.alarms[0].alarm.content = QString(60, u'长');
    const QByteArray file = WriteCalendar(records, QTimeZone("Europe/Berlin"), FakeRtfConversion());
    // Splitting on LF leaves the text after the final LF as the last element, which is empty when
    // the file ends in CRLF. It is skipped below.
    const QList<QByteArray> lines = file.split('\n');
    for (const QByteArray& line : lines.first(lines.size() - 1)) {
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        // 76 allows 75 bytes of content plus the CR that remains after splitting on LF.
        EXPECT_LE(line.size(), 76) << line.toStdString();
        // A fold inside a multi-byte character would decode to U+FFFD here.
        EXPECT_FALSE(QString::fromUtf8(line).contains(QChar::ReplacementCharacter)) << line.toStdString();
    }
    // Removes each CRLF-plus-space fold, so every property can be searched as one whole line.
    const QByteArray unfolded = QByteArray(file).replace("\r\n ", "");
    for (const char* expected : {
             "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n",
             "DTSTART;TZID=Europe/Berlin:20261224T083000\r\n",
             "RRULE:FREQ=DAILY\r\n",
             "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\n",
             "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15,31\r\n",
             "RRULE:FREQ=MINUTELY;UNTIL=20261220T235959Z;INTERVAL=15\r\n",
             "RRULE:FREQ=MINUTELY;INTERVAL=90;BYDAY=SA,SU\r\n",
             "BEGIN:VALARM\r\nACTION:DISPLAY\r\n",
             "TRIGGER:PT0S\r\n",
             "CREATED:20261102T080910Z\r\n",
             "X-VELMORA-KIND:NOTE\r\n",
             "LAST-MODIFIED:20261212T223344Z\r\n",
         }) {
        // Each expected string includes its CRLF, so a property matches only as a complete line.
        EXPECT_TRUE(unfolded.contains(expected)) << expected;
    }
    // The alarm that does not ring has no VALARM: 8 alarms, one silent.
    EXPECT_EQ(unfolded.count("BEGIN:VALARM"), 7);
}

TEST(CalendarRoundTripTest, OwnIdentifiersStayOthersMapToOneAlways)
{
    // A braced GUID in the form this program writes comes back as the record id unchanged.
    EXPECT_EQ(RecordIdOfUid(u"{0A1B2C3D-0001-4abc-8000-00000000000A}"_s), u"{0A1B2C3D-0001-4abc-8000-00000000000A}"_s);
    const QString mapped = RecordIdOfUid(u"standup@example.org"_s);
    // Mapping the same foreign UID twice gives the same id, and a UID differing in one letter
    // gives a different one.
    EXPECT_EQ(mapped, RecordIdOfUid(u"standup@example.org"_s));
    EXPECT_NE(mapped, RecordIdOfUid(u"standup@example.com"_s));
    // A mapped id counts as the program's own, so mapping it again changes nothing.
    EXPECT_EQ(RecordIdOfUid(mapped), mapped);
    // 38 is the length of a braced GUID: 36 characters plus two braces, the same shape as the id
    // above.
    EXPECT_EQ(mapped.size(), 38);
    // Another case of the same GUID is another program's UID.
    EXPECT_NE(RecordIdOfUid(u"{0a1b2c3d-0001-4abc-8000-00000000000a}"_s), u"{0a1b2c3d-0001-4abc-8000-00000000000a}"_s);
}

} // namespace
