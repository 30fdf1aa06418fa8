/*
 * Checks ComposeScriptedAlarm and ListAlarm against one fixed moment, kNow. ComposeScriptedAlarm
 * turns a time string, an every-day flag and a text into an alarm record, or refuses it with a
 * problem message. ListAlarm reports an alarm's id, next ring, kind and text through a
 * NextRingFinder set to the same moment. Each case is traced by its input, so a failure names the
 * row that broke.
 */
#include <gtest/gtest.h>

#include "alarms/ScriptedAlarms.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// Fixing the moment makes "the next such moment" deterministic. Its 14:30:20 lies inside minute
// 14:30, so "14:30" has already begun and moves to the next day, while "14:31" stays on the day of
// kNow.
const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 30, 20));

TEST(ScriptedAlarmsTest, TimesBecomeTheNextSuchMomentOrAreRefused)
{
    struct Case {
        QString time;
        bool everyDay;
        QString alarmTime; // empty: refused
    };
    // A bare time earlier than kNow rolls to the next day ("7:05" becomes 07:05:00 of the next
    // day, padded to two digits), and surrounding spaces are ignored. A full date in the past is
    // refused unless the alarm is every day. Hour 24, minute 60, an impossible day, a seconds
    // field, a word, a lone number and a null string are all refused.
    const Case cases[] = {
        { u"15:00"_s, false, u"2026-12-13 15:00:00"_s },
        { u"7:05"_s, false, u"2026-12-14 07:05:00"_s },
        // The minute now stands in has begun.
        { u"14:30"_s, false, u"2026-12-14 14:30:00"_s },
        { u"14:31"_s, false, u"2026-12-13 14:31:00"_s },
        { u" 23:59 "_s, true, u"2026-12-13 23:59:00"_s },
        { u"2027-01-01 00:00"_s, false, u"2027-01-01 00:00:00"_s },
        { u"2026-12-13 14:00"_s, false, {} },
        // An alarm of every day rings again whatever date it names.
        { u"2026-12-13 14:00"_s, true, u"2026-12-13 14:00:00"_s },
        { u"24:00"_s, false, {} },
        { u"12:60"_s, false, {} },
        { u"2027-02-30 08:00"_s, false, {} },
        { u"7"_s, false, {} },
        { u"07:30:00"_s, false, {} },
        { u"tomorrow"_s, false, {} },
        { QString(), false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toStdString());
        // The last argument names the character set the text must fit; "UTF-8" admits every text
        // used here.
        const ScriptedAlarm composed = ComposeScriptedAlarm(c.time, c.everyDay, u"Stand-up"_s, kNow, "UTF-8");
        if (c.alarmTime.isEmpty()) {
            EXPECT_FALSE(composed.alarm);
            EXPECT_FALSE(composed.problem.isEmpty());
            continue;
        }
        // ASSERT stops the case before the dereferences below when composition failed, and prints
        // the problem it gave.
        ASSERT_TRUE(composed.alarm) << composed.problem.toStdString();
        EXPECT_EQ(composed.alarm->alarmTime, c.alarmTime);
        EXPECT_EQ(composed.alarm->isEveryday, c.everyDay);
        EXPECT_TRUE(composed.alarm->isRing);
        EXPECT_EQ(composed.alarm->content, u"Stand-up"_s);
    }
}

TEST(ScriptedAlarmsTest, TextsFollowTheEditorsRules)
{
    // kMaxContentLength is an inclusive limit: exactly that many characters are accepted and one
    // more is refused.
    EXPECT_TRUE(ComposeScriptedAlarm(u"15:00"_s, false, QString(kMaxContentLength, u'x'), kNow, "UTF-8").alarm);
    EXPECT_FALSE(ComposeScriptedAlarm(u"15:00"_s, false, QString(kMaxContentLength + 1, u'x'), kNow, "UTF-8").alarm);
    // The Latin-1 set cannot hold these characters, so the text is refused and the problem names a
    // character that does not fit.
    const ScriptedAlarm chinese = ComposeScriptedAlarm(u"15:00"_s, false, u"开会"_s, kNow, "ISO-8859-1");
    EXPECT_FALSE(chinese.alarm);
    EXPECT_TRUE(chinese.problem.contains(u"开"_s));
}

TEST(ScriptedAlarmsTest, ListedWithNextRingAndKind)
{
    struct Case {
        AlarmRecord alarm;
        QString nextRing;
        QString kind;
    };
    // Each record is copied from an earlier one and differs only in the fields set after the copy,
    // so all share id "{1}" and text "a".
    AlarmRecord once;
    once.id = "{1}";
    once.alarmTime = "2026-12-13 15:00:00";
    once.content = "a";
    AlarmRecord past = once;
    past.alarmTime = "2026-12-12 15:00:00";
    AlarmRecord daily = once;
    // The date of daily lies long before kNow; only its time of day decides the next ring.
    daily.alarmTime = "2020-01-01 07:30:00";
    daily.isEveryday = true;
    AlarmRecord weekly = daily;
    weekly.isEveryday = false;
    weekly.isPerWeek = true;
    weekly.weekDays = "1,3";
    AlarmRecord interval = once;
    interval.isRepeat = true;
    interval.repeatInterval = 20;
    // nextRing is written in ISO form with a Z suffix, and is empty for a one-time alarm whose
    // moment has passed. A repeating interval adds ", every 20 min" to the kind without moving the
    // first ring.
    const Case cases[] = {
        { once, u"2026-12-13T15:00:00Z"_s, u"once"_s },
        { past, QString(), u"once"_s },
        { daily, u"2026-12-14T07:30:00Z"_s, u"daily"_s },
        // 2026-12-13 is a Sunday.
        { weekly, u"2026-12-14T07:30:00Z"_s, u"weekly 1,3"_s },
        { interval, u"2026-12-13T15:00:00Z"_s, u"once, every 20 min"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // A fresh finder per case keeps any state of one listing out of the next.
        NextRingFinder finder(kNow);
        const ListedAlarm listed = ListAlarm(c.alarm, AlarmRingState(), finder);
        EXPECT_EQ(listed.id, u"{1}"_s);
        EXPECT_EQ(listed.nextRing, c.nextRing);
        EXPECT_EQ(listed.kind, c.kind);
        EXPECT_EQ(listed.text, u"a"_s);
    }
}

} // namespace
