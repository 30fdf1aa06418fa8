#include "reminders/RingText.h"

#include "alarms/AlarmRules.h"

using namespace Qt::StringLiterals;

namespace {

// English texts come with a blank on each side (see Text), so the parts meet with two blanks and the comma after a
// weekday stands apart; when the description wraps, no line may start with that comma.
QString Tidied(const QString& text)
{
    QString tidied = text.simplified();
    tidied.replace(u" ,"_s, u","_s);
    return tidied;
}

QString Described(const AlarmRecord& alarm, const SectionText& alarmText, const SectionText& weekdayText)
{
    const WallTime time = ParseAlarmTime(alarm.alarmTime);
    const QString clock = QString::number(time.hour) + u':' + QString::number(time.minute).rightJustified(2, u'0');
    const QString interval = alarmText(u"intervals") + QString::number(alarm.repeatInterval) + alarmText(u"loop_ring");
    switch (KindOf(alarm)) {
    case AlarmKind::SpecifiedDate:
        return QString::fromStdString(alarm.alarmTime) + (alarm.isRepeat ? interval : QString());
    case AlarmKind::EveryDay:
        return alarmText(u"every_day") + clock + (alarm.isRepeat ? interval : QString());
    case AlarmKind::Monthly:
        return alarmText(u"per_month") + QString::fromStdString(alarm.monthDays) + alarmText(u"hao") + clock
            + (alarm.isRepeat ? u' ' + interval : QString());
    case AlarmKind::Weekly:
        return alarmText(u"weekly") + NamedWeekdays(alarm.weekDays, weekdayText) + u' ' + clock
            + (alarm.isRepeat ? u' ' + interval : QString());
    }
    return {};
}

} // namespace

QString RingTimeText(const AlarmRecord& alarm, const SectionText& alarmText, const SectionText& weekdayText)
{
    return Tidied(Described(alarm, alarmText, weekdayText));
}
