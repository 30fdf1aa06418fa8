/*
 * Turns a script's time and text into a new alarm, or an English reason why none is made. It
 * checks the form of the time, that the date and time exist, that a dated alarm that does not ring
 * every day has not passed, the text's length, and, through CheckEditedAlarm, the character set.
 * ListAlarm formats a stored alarm with its kind text and next ring, using a NextRingFinder the
 * caller shares across the list.
 */
#include "alarms/ScriptedAlarms.h"

#include <QRegularExpression>

#include "alarms/AlarmEditorRules.h"
#include "alarms/AlarmRules.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

QString KindText(const AlarmRecord& alarm)
{
    QString kind;
    switch (KindOf(alarm)) {
    case AlarmKind::SpecifiedDate:
        kind = u"once"_s;
        break;
    case AlarmKind::EveryDay:
        kind = u"daily"_s;
        break;
    case AlarmKind::Weekly:
        // Weekly and monthly kinds carry their stored day lists, giving "weekly 1,3,5".
        kind = u"weekly "_s + ShownText(alarm.weekDays);
        break;
    case AlarmKind::Monthly:
        kind = u"monthly "_s + ShownText(alarm.monthDays);
        break;
    }
    if (alarm.isRepeat) {
        // For example "daily, every 15 min".
        kind += u", every %1 min"_s.arg(alarm.repeatInterval);
    }
    return kind;
}

} // namespace

ScriptedAlarm ComposeScriptedAlarm(
    const QString& time, bool everyDay, const QString& text, const QDateTime& now, const std::string& codeSet)
{
    // The patterns check only the shape: "25:00" matches here and is refused by the validity test
    // below.
    static const QRegularExpression kClockTime(u"^(\\d{1,2}):(\\d{2})$"_s);
    static const QRegularExpression kDateAndTime(u"^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{1,2}):(\\d{2})$"_s);
    QDate date;
    ClockTime clock;
    const QRegularExpressionMatch clockOnly = kClockTime.match(time.trimmed());
    const QRegularExpressionMatch withDate = kDateAndTime.match(time.trimmed());
    if (clockOnly.hasMatch()) {
        clock = { clockOnly.captured(1).toInt(), clockOnly.captured(2).toInt() };
        date = now.date();
        // The minute now stands in has begun: it is not ahead any more.
        if (QTime(clock.hour, clock.minute) <= now.time()) {
            date = date.addDays(1);
        }
    } else if (withDate.hasMatch()) {
        // A non-existent day, such as a 30th of February, gives an invalid QDate and is refused
        // below.
        date = QDate(withDate.captured(1).toInt(), withDate.captured(2).toInt(), withDate.captured(3).toInt());
        clock = { withDate.captured(4).toInt(), withDate.captured(5).toInt() };
    } else {
        return { std::nullopt, u"the time '%1' is neither HH:MM nor YYYY-MM-DD HH:MM"_s.arg(time) };
    }
    if (!date.isValid() || !QTime(clock.hour, clock.minute).isValid()) {
        return { std::nullopt, u"there is no such time as '%1'"_s.arg(time) };
    }
    // A clock-only time is always ahead by now, so this refuses only a passed dated time; an
    // every-day alarm is let through since it rings again each day.
    if (!everyDay && QDateTime(date, QTime(clock.hour, clock.minute)) <= now) {
        return { std::nullopt, u"%1 has passed; the alarm would never ring"_s.arg(time) };
    }
    // The length is counted in UTF-16 code units, as QString::size counts.
    if (text.size() > kMaxContentLength) {
        return { std::nullopt, u"the text is longer than %1 characters"_s.arg(kMaxContentLength) };
    }

    AlarmInput alarm;
    alarm.alarmTime = ComposeAlarmTime(date, clock);
    alarm.isEveryday = everyDay;
    alarm.isRing = true;
    alarm.content = text;
    // The ring is stored as the song's number in text, beside the ring type.
    alarm.ring = QString::number(kSystemSong1);
    alarm.ringType = kSystemSong1;
    if (const std::optional<AlarmRefusal> refusal = CheckEditedAlarm(alarm, codeSet)) {
        return { std::nullopt,
            u"the text has characters this system's character set cannot keep: "_s + refusal->detail };
    }
    return { alarm, QString() };
}

ListedAlarm ListAlarm(const AlarmRecord& alarm, const AlarmRingState& state, NextRingFinder& finder)
{
    ListedAlarm listed { QString::fromStdString(alarm.id), QString(), KindText(alarm), ShownText(alarm.content) };
    if (const std::optional<qint64> minute = finder.Of(alarm, state)) {
        const WallTime wall = WallTime::FromMinutes(*minute);
        const QDateTime local(wall.Date(), QTime(wall.hour, wall.minute));
        // Converting to its own offset turns the local time into a fixed-offset one, so ISODate
        // appends the "+01:00" style offset.
        listed.nextRing = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
    }
    return listed;
}
