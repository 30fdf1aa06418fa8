/*
 * Tests NextRingFinder, which from a present moment gives the minute of an alarm's next ring as a
 * wall-minute count, or nothing. Given an AlarmList, it gives the alarm and minute that come
 * first, counting snoozes that are still ahead. It also tests NextAlarmToolTip, which turns that
 * result into the tray text using a language file. Shown turns a minute count back into readable
 * text so that failures name the date and time.
 */
#include <ctime>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "alarms/AlarmSamples.h"
#include "alarms/NextRing.h"
#include "platform/LocalisedText.h"

using namespace Qt::StringLiterals;

namespace {

QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

// A ring minute as "yyyy-MM-dd HH:mm", or "never".
std::string Shown(std::optional<qint64> minute)
{
    if (!minute) {
        return "never";
    }
    // FromMinutes gives the date and hour and minute back from the count.
    const WallTime wall = WallTime::FromMinutes(*minute);
    return QDateTime(wall.Date(), QTime(wall.hour, wall.minute)).toString(u"yyyy-MM-dd HH:mm"_s).toStdString();
}

struct NextCase {
    const char* name;
    AlarmRecord alarm;
    const char* now;
    const char* next;
};

void CheckNext(const std::vector<NextCase>& cases)
{
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row asks for one alarm with an empty second argument, and compares the result as
        // text.
        EXPECT_EQ(Shown(NextRingFinder(At(c.now)).Of(c.alarm, {})), c.next);
    }
}

// 2026-12-07 is a Monday.
constexpr const char* kMonday = "2026-12-07 09:15:30";

// The present minute counts as already ringing, so a date alarm at 09:15 with the time 09:15:30 is
// "never", while 09:16 is next. Weekly alarms look ahead to the next listed weekday. Monthly
// alarms skip months that lack the day, so 31 goes from January to March and 29 finds February in
// a leap year. Day 32 never comes.
TEST(NextRingTest, SingleRingsOnTheirDateOrNextListedDay)
{
    CheckNext({
        { "date later today", Alarm(Kind::Date, "2026-12-07 10:00:00"), kMonday, "2026-12-07 10:00" },
        { "date earlier today", Alarm(Kind::Date, "2026-12-07 08:00:00"), kMonday, "never" },
        { "date in the present minute: ringing already", Alarm(Kind::Date, "2026-12-07 09:15:00"), kMonday, "never" },
        { "date next year", Alarm(Kind::Date, "2027-06-01 07:00:00"), kMonday, "2027-06-01 07:00" },
        { "date last year", Alarm(Kind::Date, "2025-06-01 07:00:00"), kMonday, "never" },
        { "daily, past today", Alarm(Kind::Daily, "2001-01-01 08:00:00"), kMonday, "2026-12-08 08:00" },
        { "daily, next minute", Alarm(Kind::Daily, "2001-01-01 09:16:00"), kMonday, "2026-12-07 09:16" },
        { "weekly Mon and Wed, Monday's past", Alarm(Kind::Weekly, "2001-01-01 08:00:00", 0, "1,3"), kMonday,
            "2026-12-09 08:00" },
        { "weekly Monday only, past", Alarm(Kind::Weekly, "2001-01-01 08:00:00", 0, "1"), kMonday, "2026-12-14 08:00" },
        { "weekly Monday only, later today", Alarm(Kind::Weekly, "2001-01-01 18:00:00", 0, "1"), kMonday,
            "2026-12-07 18:00" },
        { "weekly without days", Alarm(Kind::Weekly, "2001-01-01 08:00:00", 0, ""), kMonday, "never" },
        { "monthly 31st", Alarm(Kind::Monthly, "2001-01-01 08:00:00", 0, "31"), kMonday, "2026-12-31 08:00" },
        { "monthly 7th, past", Alarm(Kind::Monthly, "2001-01-01 08:00:00", 0, "7"), kMonday, "2027-01-07 08:00" },
        { "monthly 31st skips February", Alarm(Kind::Monthly, "2001-01-01 08:00:00", 0, "31"), "2027-01-31 09:00:00",
            "2027-03-31 08:00" },
        { "monthly 29th in a leap year", Alarm(Kind::Monthly, "2001-01-01 08:00:00", 0, "29"), "2028-01-30 09:00:00",
            "2028-02-29 08:00" },
        { "monthly day that never comes", Alarm(Kind::Monthly, "2001-01-01 08:00:00", 0, "32"), kMonday, "never" },
        { "unreadable time", Alarm(Kind::Daily, "tomorrow"), kMonday, "never" },
    });
}

// The next ring is the first whole interval after the present minute on the same day. From 08:00
// every 25, 09:15 is 75 minutes in and ringing, so the next is 09:40. From 22:00 every 180 at
// 23:30, the next would be 01:00, past the day, so the next day's 22:00 wins. For a date alarm
// every 1000 from 08:00, 01:20 next day is out, so "never". Stored seconds are ignored: 09:00:43
// every 10 gives 09:20.
TEST(NextRingTest, IntervalRingsEveryIntervalUntilTheDayEnds)
{
    CheckNext({
        { "daily every 25 min from 08:00: 09:15 is ringing, 09:40 next", Alarm(Kind::Daily, "2001-01-01 08:00:00", 25),
            kMonday, "2026-12-07 09:40" },
        { "daily every 600 min from 07:00", Alarm(Kind::Daily, "2001-01-01 07:00:00", 600), kMonday,
            "2026-12-07 17:00" },
        { "daily, the day's rings are over", Alarm(Kind::Daily, "2001-01-01 22:00:00", 180), "2026-12-07 23:30:00",
            "2026-12-08 22:00" },
        { "daily, not begun today", Alarm(Kind::Daily, "2001-01-01 22:00:00", 180), kMonday, "2026-12-07 22:00" },
        { "date every 60 min", Alarm(Kind::Date, "2026-12-07 08:00:00", 60), kMonday, "2026-12-07 10:00" },
        { "date, next interval after midnight", Alarm(Kind::Date, "2026-12-07 08:00:00", 1000), kMonday, "never" },
        { "date, seconds in its time", Alarm(Kind::Date, "2026-12-07 09:00:43", 10), kMonday, "2026-12-07 09:20" },
        { "weekly Monday every 30 min, Tuesday not listed", Alarm(Kind::Weekly, "2001-01-01 23:00:00", 30, "1"),
            "2026-12-07 23:40:00", "2026-12-14 23:00" },
    });
}

TEST(NextRingTest, ASnoozeAheadCountsAndTheEarliestListedAlarmWins)
{
    AlarmList alarms;
    std::vector<AlarmRecord> records { Alarm(Kind::Daily, "2001-01-01 10:00:00"),
        Alarm(Kind::Date, "2026-12-07 09:30:00"), Alarm(Kind::Daily, "2001-01-01 09:30:00") };
    records[0].id = "daily10";
    records[1].id = "date0930";
    records[2].id = "daily0930";
    // Each record is given an id first, because State and the winning alarm are looked up by id.
    alarms.Rebuild(records);

    NextRingFinder finder(At(kMonday));
    std::optional<NextAlarm> next = finder.Of(alarms);
    // Both 09:30 alarms tie; the one listed first is chosen, not the later daily one.
    ASSERT_TRUE(next);
    // Two ring at 09:30: the first listed.
    EXPECT_EQ(next->alarm->id, "date0930");
    EXPECT_EQ(Shown(next->minute), "2026-12-07 09:30");

    // A snooze to 09:20 of the ten o'clock alarm comes first; one already past does not count.
    alarms.State("daily10").snoozeMinute
        = NextRingFinder(At(kMonday)).Of(Alarm(Kind::Date, "2026-12-07 09:20:00"), {}).value();
    // The 09:20 snooze of the ten o'clock alarm is earlier than 09:30, so it wins.
    next = NextRingFinder(At(kMonday)).Of(alarms);
    EXPECT_EQ(next->alarm->id, "daily10");
    EXPECT_EQ(Shown(next->minute), "2026-12-07 09:20");
    // A snooze ten minutes before 09:20, at 09:10, is already past at 09:15 and is ignored.
    alarms.State("daily10").snoozeMinute = next->minute - 10;
    EXPECT_EQ(NextRingFinder(At(kMonday)).Of(alarms)->alarm->id, "date0930");

    // An empty list gives no next alarm.
    alarms.Rebuild({});
    EXPECT_FALSE(NextRingFinder(At(kMonday)).Of(alarms));
}

// Clocks in Berlin went forward on 2027-03-28 at 02:00 (to 03:00).
TEST(NextRingTest, ATimeTheClocksSkipRingsInTheFirstMinuteAfterIt)
{
    // Saves and sets TZ like the due-rule fixture; the rows use EXPECT, which does not return, so
    // the restore below always runs.
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // 02:30 is skipped and rings at 03:00, but only on that day. Interval rings from 01:50 every
    // 15 that fall in the gap are dropped, not moved: the next after 01:55 is 01:50 + 75 = 03:05.
    CheckNext({
        { "daily 02:30 on the day", Alarm(Kind::Daily, "2001-01-01 02:30:00"), "2027-03-28 01:00:00",
            "2027-03-28 03:00" },
        { "daily 02:30 the day after", Alarm(Kind::Daily, "2001-01-01 02:30:00"), "2027-03-28 04:00:00",
            "2027-03-29 02:30" },
        { "every 15 min from 01:50: the skipped rings never come", Alarm(Kind::Daily, "2001-01-01 01:50:00", 15),
            "2027-03-28 01:55:00", "2027-03-28 03:05" },
    });
    qputenv("TZ", savedTz);
    tzset();
}

// Writes a small language file and makes it current. With nothing next, the tip is the program
// name alone. With an alarm, it adds a line with the weekday name, date and time filled into the
// two placeholders in order, then the alarm text with its line break and space runs made single
// spaces.
TEST(NextAlarmToolTipTest, NamesTheDayTimeAndTextInTheInterfaceLanguage)
{
    QTemporaryDir folder;
    QFile language(folder.filePath(u"eng.ini"_s));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[Main]\nmonday=Monday\n[Tray]\nnext_alarm=Next alarm: %s %s\n");
    language.close();
    SetCurrentLanguage(kEnglish, language.fileName());

    EXPECT_EQ(NextAlarmToolTip(std::nullopt), u"Velmora"_s);
    auto alarm = std::make_shared<AlarmRecord>(Alarm(Kind::Daily, "2001-01-01 07:00:00"));
    alarm->content = "Get up\n  and go";
    // From a Sunday at 10:00 the daily 07:00 alarm next rings on Monday at 07:00.
    const qint64 monday7 = *NextRingFinder(At("2026-12-13 10:00:00")).Of(*alarm, {});
    EXPECT_EQ(NextAlarmToolTip(NextAlarm { alarm, monday7 }),
        u"Velmora\nNext alarm: Monday 2026-12-14 07:00\nGet up and go"_s);

    // Without a text, two lines; a long text is cut.
    alarm->content.clear();
    EXPECT_EQ(NextAlarmToolTip(NextAlarm { alarm, monday7 }), u"Velmora\nNext alarm: Monday 2026-12-14 07:00"_s);
    alarm->content = std::string(200, 'x');
    const QString tip = NextAlarmToolTip(NextAlarm { alarm, monday7 });
    // Text past 59 characters is cut and ends with an ellipsis.
    EXPECT_EQ(tip.section(u'\n', 2), QString(59, u'x') + u'…');
    // An empty path resets the language, so later tests do not see this file.
    SetCurrentLanguage(kEnglish, QString());
}

} // namespace
