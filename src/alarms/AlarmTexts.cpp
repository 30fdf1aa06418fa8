/*
 * Builds the texts shown for an alarm record: the list's schedule and remarks columns and the edit
 * dialog's title. Each reads the record's time with ParseAlarmTime and picks its wording by
 * KindOf. Every localised word comes from the SectionText passed in, so the same code serves the
 * list's section and the editors' section.
 */
#include "alarms/AlarmTexts.h"

#include <array>

#include "alarms/AlarmRules.h"
#include "store/StoreText.h"

namespace {

QString Hour(const WallTime& time)
{
    return QString::number(time.hour);
}

QString TwoDigitMinute(const WallTime& time)
{
    return QStringLiteral("%1").arg(time.minute, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ScheduleText(const AlarmRecord& alarm, const SectionText& listText)
{
    const WallTime time = ParseAlarmTime(alarm.alarmTime);
    // The minute is padded and the hour is not: hour 7, minute 5 gives "7:05".
    const QString clock = Hour(time) + u':' + TwoDigitMinute(time);
    // With interval 10 this reads as a space, the "after each interval of" word, "10", then the
    // loop word.
    const QString ending = alarm.isRepeat
        ? u' ' + listText(u"after_each_interval_of") + QString::number(alarm.repeatInterval) + listText(u"loop_ring")
        : listText(u"remind_one_time");
    switch (KindOf(alarm)) {
    case AlarmKind::SpecifiedDate:
        // A specified date shows the stored time text as it is, and gets no "rings once" ending.
        return alarm.isRepeat ? ShownText(alarm.alarmTime) + ending : ShownText(alarm.alarmTime);
    case AlarmKind::EveryDay:
        return listText(u"everyday") + u' ' + clock + ending;
    case AlarmKind::Weekly:
        return listText(u"weekly") + NamedWeekdays(alarm.weekDays, listText) + u' ' + clock + ending;
    case AlarmKind::Monthly:
        return listText(u"per_momth") + ShownText(alarm.monthDays) + listText(u"hao") + clock + ending;
    }
    return {};
}

QString RemarksText(const AlarmRecord& alarm, bool expired, const SectionText& listText, const SectionText& editorText)
{
    if (expired) {
        return listText(u"has_expired");
    }
    static constexpr std::array<const char16_t*, kRingListItems> kRingNames = { u"sys_song1", u"sys_song2",
        u"vibrating_alert", u"silent_alert", u"run_the_program", u"restart_the_computer", u"turn_off_the_computer" };
    // A one-character ring from '0' to '6' names a built-in action unless the alarm plays a user
    // song. For example, "4" gives run_the_program. Any other ring text, such as a song path, is
    // shown as stored.
    if (alarm.ringType != kUserSong && alarm.ring.size() == 1 && alarm.ring[0] >= '0'
        && alarm.ring[0] < '0' + kRingListItems) {
        return editorText(kRingNames[alarm.ring[0] - '0']);
    }
    return ShownText(alarm.ring);
}

QString EditDialogTitle(const AlarmRecord& alarm, const SectionText& editorText)
{
    const WallTime time = ParseAlarmTime(alarm.alarmTime);
    const bool interval = alarm.isRepeat;
    const QString ending = editorText(interval ? u"loop_ring" : u"remind_one_time");
    switch (KindOf(alarm)) {
    case AlarmKind::SpecifiedDate:
        return editorText(interval ? u"edit_alarm1" : u"edit_alarm5") + ShownText(alarm.alarmTime) + ending;
    case AlarmKind::EveryDay:
        // Unlike the list, the minute is not padded here: 7:05 reads "7:5".
        return editorText(u"edit_alarm2") + Hour(time) + u':' + QString::number(time.minute) + ending;
    case AlarmKind::Weekly:
        return editorText(u"edit_alarm3") + NamedWeekdays(alarm.weekDays, editorText) + ending;
    case AlarmKind::Monthly:
        // The monthly title has no time of day and uses its own ending words.
        return editorText(u"edit_alarm4") + ShownText(alarm.monthDays)
            + editorText(interval ? u"loop_ring1" : u"remind_one_time1");
    }
    return {};
}
