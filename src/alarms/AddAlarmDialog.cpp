/*
 * Opens the shared alarm editor for a new alarm, starting with the single-ring row active and the
 * interval controls off. It saves by adding a row to the program database and returns the new id.
 */
#include "alarms/AddAlarmDialog.h"

#include <QRadioButton>

#include "platform/ProgramFolder.h"
#include "store/RunGuarded.h"

namespace {

constexpr AlarmEditorDialog::TitleKeys kSingleRowTitles
    = { u"add_alarm_dlg_title", u"add_alarm_dlg_title1", u"add_alarm_dlg_title2", u"add_alarm_dlg_title3" };
constexpr AlarmEditorDialog::TitleKeys kIntervalRowTitles
    = { u"add_alarm_dlg_title4", u"add_alarm_dlg_title1", u"add_alarm_dlg_title2", u"add_alarm_dlg_title3" };

} // namespace

AddAlarmDialog::AddAlarmDialog(const Platform& platform, MuteTimerTable& muteTimers, QWidget* parent)
    : AlarmEditorDialog(
        platform, muteTimers, u"dialog_156.ui", u"AddAlarmClock", kSingleRowTitles, kIntervalRowTitles, parent)
{
    // UseIntervalRinging is called directly so the rows' enabled state is set whether or not
    // toggled fires here.
    m_once->setChecked(true);
    UseIntervalRinging(false);
}

// Returns the id the store assigns. It returns nullopt when RunGuarded reports a failure, so OnOk
// leaves the dialog open.
std::optional<std::string> AddAlarmDialog::Save(const AlarmInput& alarm)
{
    std::string id;
    const Platform& platform = PlatformServices();
    if (!RunGuarded(platform.messageBoxes, this,
            [&] { AlarmStore(platform.programFolder.DatabaseFile(), platform.clock).add(alarm, &id); })) {
        return std::nullopt;
    }
    return id;
}
