/*
 * Edits one stored alarm named by m_id. The constructor reads the record through AlarmStore inside
 * RunGuarded, keeps whether that worked in m_loaded, and then Load fills the shared editor widgets
 * from the record. Save overrides the base editor's hook and writes the edited input back with
 * AlarmStore::update. It returns the id, or nothing when the write failed. The two key tables are
 * handed to the base editor for its single-ring and interval rows.
 */
#include "alarms/EditAlarmDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

#include "alarms/AlarmRules.h"
#include "alarms/AlarmTexts.h"
#include "alarms/DayPickers.h"
#include "platform/ProgramFolder.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

namespace {

constexpr AlarmEditorDialog::TitleKeys kSingleRowTitles
    = { u"edit_alarm6", u"edit_alarm7", u"edit_alarm8", u"edit_alarm9" };
constexpr AlarmEditorDialog::TitleKeys kIntervalRowTitles
    = { u"edit_alarm10", u"edit_alarm11", u"edit_alarm12", u"edit_alarm13" };

} // namespace

EditAlarmDialog::EditAlarmDialog(const Platform& platform, MuteTimerTable& muteTimers, std::string id, QWidget* parent)
    : AlarmEditorDialog(
        platform, muteTimers, u"dialog_157.ui", u"EditAlarmClock", kSingleRowTitles, kIntervalRowTitles, parent)
    , m_id(std::move(id))
{
    AlarmRecord alarm;
    // When the read fails, alarm stays default-built and Load below still runs, so the widgets
    // show empty values; callers must check Loaded before running the dialog.
    m_loaded = RunGuarded(platform.messageBoxes, this,
        [&] { AlarmStore(platform.programFolder.DatabaseFile(), platform.clock).get(m_id, alarm); });
    Load(alarm);
}

void EditAlarmDialog::Load(const AlarmRecord& alarm)
{
    m_ownDays = OwnDayLists(alarm);

    SelectRingType(alarm.ringType);
    m_ringCheck->setChecked(alarm.isRing);
    SetRingEnabled(alarm.isRing);
    // Only a user song has a file path to show; system songs are chosen through the ring type
    // alone.
    if (alarm.ringType == kUserSong) {
        ShowSongPath(ShownText(alarm.ring));
    }
    m_content->setText(ShownText(alarm.content));

    // The repeat flag picks both the radio button and which row, single or interval, receives the
    // kind, date and time.
    const Row& row = alarm.isRepeat ? IntervalRow() : SingleRow();
    (alarm.isRepeat ? m_repeat : m_once)->setChecked(true);
    UseIntervalRinging(alarm.isRepeat);
    if (alarm.isRepeat) {
        // repeatInterval is in minutes: 90 shows as 1 hour and 30 minutes.
        m_intervalHours->setText(QString::number(alarm.repeatInterval / 60));
        m_intervalMinutes->setText(QString::number(alarm.repeatInterval % 60));
    }
    const AlarmKind kind = KindOf(alarm);
    row.kind->setCurrentIndex(static_cast<int>(kind));
    const WallTime time = ParseAlarmTime(alarm.alarmTime);
    // An unparsable stored time leaves the row's date and time as the layout set them.
    if (time.IsValid()) {
        row.date->setDate(time.Date());
        SelectTime(row, time.hour, time.minute);
    }
    // A date can only be edited for a specified-date alarm, so both rows' date fields are disabled
    // for every other kind.
    if (kind != AlarmKind::SpecifiedDate) {
        SingleRow().date->setEnabled(false);
        IntervalRow().date->setEnabled(false);
    }
    setWindowTitle(EditDialogTitle(alarm, SectionTexts(u"EditAlarmClock")));
}

std::optional<std::string> EditAlarmDialog::Save(const AlarmInput& alarm)
{
    const Platform& platform = PlatformServices();
    // Returning no id tells the base editor the update did not happen.
    if (!RunGuarded(platform.messageBoxes, this,
            [&] { AlarmStore(platform.programFolder.DatabaseFile(), platform.clock).update(m_id, alarm); })) {
        return std::nullopt;
    }
    return m_id;
}
