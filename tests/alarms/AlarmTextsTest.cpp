/*
 * Tests the texts shown for alarms and the editor's input rules. ScheduleText, EditDialogTitle and
 * RemarksText take a lookup function for their texts; here Key stands in, so the expected strings
 * show which keys were joined and in what order. The editor rules cover the clock time offered for
 * a new alarm, the stored time built from a date and clock time, the reading of typed interval
 * fields into minutes or an error key, and the preset menu built from stored alarm texts.
 */
#include <gtest/gtest.h>

#include "alarms/AlarmEditorRules.h"
#include "alarms/AlarmTexts.h"
#include "alarms/AlarmSamples.h"

using namespace Qt::StringLiterals;

namespace {

// Every looked-up text shows as its key in angle brackets, so a case shows which texts were joined and how.
QString Key(QStringView key)
{
    return u'<' + key.toString() + u'>';
}

struct TextCase {
    AlarmRecord alarm;
    const char* expected;
};

// A date alarm shows its stored time verbatim. Other kinds show their kind key, their days, then
// the hour without padding and the minute in two digits, then either the single-ring key or the
// interval phrase. Weekly days become named keys split by commas; monthly days stay as the stored
// numbers, followed by hao.
TEST(ScheduleTextTest, JoinsKindDaysTimeAndInterval)
{
    const TextCase cases[] = {
        { Alarm(Kind::Date, "2012-12-01 07:12:00"), "2012-12-01 07:12:00" },
        { Alarm(Kind::Date, "2012-12-01 07:12:00", 45), "2012-12-01 07:12:00 <after_each_interval_of>45<loop_ring>" },
        { Alarm(Kind::Daily, "2012-12-01 07:05:00"), "<everyday> 7:05<remind_one_time>" },
        { Alarm(Kind::Daily, "2012-12-01 07:00:00", 30), "<everyday> 7:00 <after_each_interval_of>30<loop_ring>" },
        { Alarm(Kind::Weekly, "2012-12-01 08:30:00", 0, "1,3"),
            "<weekly><mondays>,<wednesdays> 8:30<remind_one_time>" },
        { Alarm(Kind::Weekly, "2012-12-01 23:59:00", 90, "7"),
            "<weekly><sundays> 23:59 <after_each_interval_of>90<loop_ring>" },
        { Alarm(Kind::Monthly, "2012-12-01 09:05:00", 0, "1,15"), "<per_momth>1,15<hao>9:05<remind_one_time>" },
        { Alarm(Kind::Monthly, "2012-12-01 00:00:00", 5, "31"),
            "<per_momth>31<hao>0:00 <after_each_interval_of>5<loop_ring>" },
    };
    for (const TextCase& c : cases) {
        // The streamed string is added to the failure message to name the failing case.
        EXPECT_EQ(ScheduleText(c.alarm, Key), QString::fromUtf8(c.expected)) << c.expected;
    }
}

// Each kind has its own title key; date alarms switch key by ringing, and daily times drop leading
// zeros on both fields ("7:5"). Monthly titles use the "1" variants of the ringing keys.
TEST(EditDialogTitleTest, NamesKindAndRinging)
{
    const TextCase cases[] = {
        { Alarm(Kind::Date, "2012-12-01 07:05:00"), "<edit_alarm5>2012-12-01 07:05:00<remind_one_time>" },
        { Alarm(Kind::Date, "2012-12-01 07:05:00", 10), "<edit_alarm1>2012-12-01 07:05:00<loop_ring>" },
        // Hour and minute without leading zeros.
        { Alarm(Kind::Daily, "2012-12-01 07:05:00"), "<edit_alarm2>7:5<remind_one_time>" },
        { Alarm(Kind::Daily, "2012-12-01 07:30:00", 90), "<edit_alarm2>7:30<loop_ring>" },
        { Alarm(Kind::Weekly, "2012-12-01 07:05:00", 0, "1,5"), "<edit_alarm3><mondays>,<fridays><remind_one_time>" },
        { Alarm(Kind::Weekly, "2012-12-01 07:05:00", 20, "6"), "<edit_alarm3><saturdays><loop_ring>" },
        { Alarm(Kind::Monthly, "2012-12-01 07:05:00", 0, "1,15"), "<edit_alarm4>1,15<remind_one_time1>" },
        { Alarm(Kind::Monthly, "2012-12-01 07:05:00", 60, "28"), "<edit_alarm4>28<loop_ring1>" },
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(EditDialogTitle(c.alarm, Key), QString::fromUtf8(c.expected)) << c.expected;
    }
}

// Expired overrides everything. With ring type 7 the stored path is shown. Otherwise the ring text
// "0" to "6" picks an editor key; any other ring text is shown as stored, even with ring type 0.
TEST(RemarksTextTest, ExpiredSongPathOrRingName)
{
    struct Case {
        int ringType;
        const char* ring;
        bool expired;
        const char* expected;
    };
    const Case cases[] = {
        { 0, "0", true, "<has_expired>" },
        { 7, "/music/a.mp3", false, "/music/a.mp3" },
        { 0, "0", false, "<sys_song1>" },
        { 1, "1", false, "<sys_song2>" },
        { 2, "2", false, "<vibrating_alert>" },
        { 3, "3", false, "<silent_alert>" },
        { 4, "4", false, "<run_the_program>" },
        { 5, "5", false, "<restart_the_computer>" },
        { 6, "6", false, "<turn_off_the_computer>" },
        // No ring action, or a ring text that names no action, shows as stored.
        { 0, "", false, "" },
        { 0, "12", false, "12" },
        { 0, "7", false, "7" },
    };
    // Brackets the keys the same way as Key, so the expected strings show the key names whichever
    // lookup produced them.
    const auto editorKey = [](QStringView key) { return u'<' + key.toString() + u'>'; };
    for (const Case& c : cases) {
        AlarmRecord alarm = Alarm(Kind::Date, "2012-12-01 07:00:00");
        alarm.ringType = c.ringType;
        alarm.ring = c.ring;
        EXPECT_EQ(RemarksText(alarm, c.expired, Key, editorKey), QString::fromUtf8(c.expected)) << c.ring;
    }
}

// The offered time is the next whole minute with seconds dropped, 10:59 to 11:00 and 23:59:30
// wrapping to 00:00. ComposeAlarmTime pads both fields and adds ":00" seconds.
TEST(AlarmEditorRulesTest, OffersTheNextMinuteWithoutMovingTheDate)
{
    struct Case {
        QTime now;
        ClockTime offered;
    };
    const Case cases[] = {
        { QTime(23, 59, 30), { 0, 0 } },
        { QTime(10, 59), { 11, 0 } },
        { QTime(10, 30), { 10, 31 } },
        { QTime(0, 0), { 0, 1 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultAlarmClockTime(c.now), c.offered) << c.now.toString().toStdString();
    }
    EXPECT_EQ(ComposeAlarmTime(QDate(2026, 3, 5), { 7, 5 }), u"2026-03-05 07:05:00"_s);
}

// Spaces anywhere are dropped (" 3 0" reads as 30), and a letter after digits is ignored: "12a"
// with "3" gives 12 * 60 + 3 = 723. A field that is empty after trimming is reported first. A
// decimal point gives only_integer. A total of zero, including fields with no digits at all, gives
// greater_than_zero, and every error leaves the minutes at 0.
TEST(AlarmEditorRulesTest, ReadsTheIntervalOrNamesTheMessage)
{
    struct Case {
        const char* hours;
        const char* minutes;
        const char* errorKey;
        int minutesTotal;
    };
    const Case cases[] = {
        { "1", "30", "", 90 },
        { " 1 ", " 3 0", "", 90 },
        { "0", "45", "", 45 },
        { "12a", "3", "", 723 },
        { "2", "", "enter_full_time_interval", 0 },
        { "  ", "5", "enter_full_time_interval", 0 },
        { "1.5", "0", "only_integer", 0 },
        { "1", "0.5", "only_integer", 0 },
        { " 0 ", "0", "greater_than_zero", 0 },
        { "00", "0", "greater_than_zero", 0 },
        { "x", "y", "greater_than_zero", 0 },
    };
    for (const Case& c : cases) {
        const IntervalReading reading = ReadInterval(QString::fromLatin1(c.hours), QString::fromLatin1(c.minutes));
        EXPECT_EQ(reading.errorKey, QString::fromLatin1(c.errorKey)) << c.hours << "|" << c.minutes;
        EXPECT_EQ(reading.minutes, c.minutesTotal) << c.hours << "|" << c.minutes;
    }
    // A long row of digits must not overflow into a negative or zero interval.
    EXPECT_GT(ReadInterval(u"99999999999999"_s, u"99999999999"_s).minutes, 0);
}

// Stored texts get ids from 30000 in list order, keeping duplicates and empty texts but leaving
// out texts equal to the two standard ones. The standard pair then takes ids after a gap of one:
// four stored items use 30000 to 30003, so the standard ones get 30005 and 30006, and with no
// stored items they get 30001 and 30002.
TEST(AlarmEditorRulesTest, PresetMenuListsStoredTextsThenTheTwoStandardOnes)
{
    const auto withContent = [](const char* content) {
        AlarmRecord alarm;
        alarm.content = content;
        return alarm;
    };
    const QString getUp = u"Get up"_s;
    const QString sleep = u"Sleep"_s;
    EXPECT_EQ(PresetItems({}, getUp, sleep), (std::vector<PresetItem> { { 30001, getUp }, { 30002, sleep } }));
    const std::vector<PresetItem> expected = { { 30000, u"a"_s }, { 30001, u"b"_s }, { 30002, u"a"_s },
        { 30003, QString() }, { 30005, getUp }, { 30006, sleep } };
    EXPECT_EQ(PresetItems({ withContent("a"), withContent("Get up"), withContent("b"), withContent("a"),
                              withContent(""), withContent("Sleep") },
                  getUp, sleep),
        expected);
}

} // namespace
