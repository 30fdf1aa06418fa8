#include "alarms/CAddAlarmClock.h"

#include <QRadioButton>

#include "platform/ProgramFolder.h"
#include "store/RunGuarded.h"

namespace {

constexpr CAlarmEditorDlg::TitleKeys kSingleRowTitles
    = { u"add_alarm_dlg_title", u"add_alarm_dlg_title1", u"add_alarm_dlg_title2", u"add_alarm_dlg_title3" };
constexpr CAlarmEditorDlg::TitleKeys kIntervalRowTitles
    = { u"add_alarm_dlg_title4", u"add_alarm_dlg_title1", u"add_alarm_dlg_title2", u"add_alarm_dlg_title3" };

} // namespace

CAddAlarmClock::CAddAlarmClock(const Platform& platform, MuteTimerTable& muteTimers, QWidget* parent)
    : CAlarmEditorDlg(
        platform, muteTimers, u"dialog_156.ui", u"AddAlarmClock", kSingleRowTitles, kIntervalRowTitles, parent)
{
    m_once->setChecked(true);
    UseIntervalRinging(false);
}

std::optional<std::string> CAddAlarmClock::Save(const AlarmInput& alarm)
{
    std::string id;
    const Platform& platform = PlatformServices();
    if (!RunGuarded(platform.messageBoxes, this,
            [&] { AlarmStore(platform.programFolder.DatabaseFile(), platform.clock).add(alarm, &id); })) {
        return std::nullopt;
    }
    return id;
}
