/*
 * Builds the alarm editor from a loaded layout: a single-ring row and an interval row, each with
 * kind, date, hour and minute, plus the ring, content and preset controls. The radio buttons
 * choose which row is live, and the kind lists feed the window title and the weekday or month-day
 * pickers. OnOk reads the live row and the other controls into an AlarmInput and checks it with
 * CheckEditedAlarm. It then hands the alarm to the subclass's Save and, for an interval alarm,
 * registers a mute timer for the returned id. Texts come from the section given at construction.
 */
#include "alarms/AlarmEditorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "alarms/AlarmEditorRules.h"
#include "alarms/AlarmRules.h"
#include "alarms/DayPickers.h"
#include "alarms/MuteTimerTable.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "platform/TextConversion.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

// Every child is fetched by name through RequireChild, so these names must match the layout file.
// The ring box is checked before its toggled signal is connected, so SetRingEnabled does not run
// for it here.
AlarmEditorDialog::AlarmEditorDialog(const Platform& platform, MuteTimerTable& muteTimers, QStringView layout,
    QStringView section, TitleKeys singleRowKeys, TitleKeys intervalRowKeys, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
    , m_muteTimers(muteTimers)
    , m_section(section.toString())
    , m_singleKeys(singleRowKeys)
    , m_intervalKeys(intervalRowKeys)
{
    QWidget* form = LoadDialogLayout(layout, this);
    m_once = RequireChild<QRadioButton>(form, u"radio_once");
    m_repeat = RequireChild<QRadioButton>(form, u"radio_repeat");
    m_single = { RequireChild<QComboBox>(form, u"combo_once_kind"), RequireChild<QDateEdit>(form, u"date_once"),
        RequireChild<QComboBox>(form, u"combo_once_hour"), RequireChild<QComboBox>(form, u"combo_once_minute") };
    m_interval = { RequireChild<QComboBox>(form, u"combo_repeat_kind"), RequireChild<QDateEdit>(form, u"date_repeat"),
        RequireChild<QComboBox>(form, u"combo_repeat_hour"), RequireChild<QComboBox>(form, u"combo_repeat_minute") };
    m_intervalHours = RequireChild<QLineEdit>(form, u"edit_interval_hours");
    m_intervalMinutes = RequireChild<QLineEdit>(form, u"edit_interval_minutes");
    m_ringCheck = RequireChild<QCheckBox>(form, u"check_ring");
    m_ringList = RequireChild<QComboBox>(form, u"combo_ring");
    m_fileButton = RequireChild<QPushButton>(form, u"button_song");
    m_contentLabel = RequireChild<QLabel>(form, u"label_content");
    m_content = RequireChild<QLineEdit>(form, u"edit_content");
    auto* presetButton = RequireChild<QPushButton>(form, u"button_preset");

    presetButton->setIcon(QIcon(ResourceSource::Path(u"icon_32804.png")));
    // The store takes at most this much text; a longer one could not be saved.
    m_content->setMaxLength(kMaxContentLength);
    for (QLineEdit* box : { m_intervalHours, m_intervalMinutes }) {
        // Lets through up to eight digits or spaces; ReadInterval does the real parsing on OK. The
        // validator is parented to its box, which owns it.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9 ]{0,8}"_s), box));
    }
    // NoInsert keeps a song path shown in the box from being added as an item, so item indexes
    // keep matching ring type numbers.
    m_ringList->setInsertPolicy(QComboBox::NoInsert);
    FillLists();
    m_ringCheck->setChecked(true);
    // The preset menu is owned by the dialog and refilled each time it is shown.
    m_presetMenu = new QMenu(this);

    // Unchecking the single-ring button turns interval ringing on.
    connect(m_once, &QRadioButton::toggled, this, [this](bool checked) { UseIntervalRinging(!checked); });
    // activated fires only for a user's choice, not for index changes made in code.
    connect(m_single.kind, &QComboBox::activated, this, [this](int index) { OnKindChosen(false, index); });
    connect(m_interval.kind, &QComboBox::activated, this, [this](int index) { OnKindChosen(true, index); });
    connect(m_ringList, &QComboBox::activated, this, &AlarmEditorDialog::SelectRingType);
    connect(m_ringCheck, &QCheckBox::toggled, this, &AlarmEditorDialog::SetRingEnabled);
    connect(m_fileButton, &QPushButton::clicked, this, &AlarmEditorDialog::OnFileButton);
    connect(presetButton, &QPushButton::clicked, this, &AlarmEditorDialog::ShowPresetMenu);
    connect(m_presetMenu, &QMenu::triggered, this,
        [this](const QAction* action) { OnPresetCommand(action->data().toInt()); });
    connect(RequireChild<QPushButton>(form, u"button_ok"), &QPushButton::clicked, this, &AlarmEditorDialog::OnOk);
    connect(RequireChild<QPushButton>(form, u"button_cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

AlarmEditorDialog::~AlarmEditorDialog() = default;

QString AlarmEditorDialog::T(QStringView key) const
{
    return Text(m_section, key);
}

// Both rows get identical lists. The kind items follow the AlarmKind order, because OnKindChosen
// and OnOk cast the index to AlarmKind. Hours and minutes are zero-padded, and their index equals
// their value.
void AlarmEditorDialog::FillLists()
{
    const QDateTime now = m_platform.clock.Now();
    const ClockTime offered = DefaultAlarmClockTime(now.time());
    for (const Row& row : { m_single, m_interval }) {
        row.kind->addItems({ T(u"specified_date"), T(u"everyday"), T(u"weekly"), T(u"per_month") });
        for (int hour = 0; hour < 24; ++hour) {
            row.hour->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
        }
        for (int minute = 0; minute < 60; ++minute) {
            row.minute->addItem(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
        }
        row.date->setDate(now.date());
        SelectTime(row, offered.hour, offered.minute);
    }
    // The item index serves as the ring type number: SelectRingType selects the item at that
    // index, and OnOk stores the index as the ring.
    m_ringList->addItems({ T(u"sys_song1"), T(u"sys_song2"), T(u"vibrating_alert"), T(u"silent_alert"),
        T(u"run_the_program"), T(u"restart_the_computer"), T(u"turn_off_the_computer") });
}

// The index is the value: hour 7 selects index 7, shown as "07".
void AlarmEditorDialog::SelectTime(const Row& row, int hour, int minute)
{
    row.hour->setCurrentIndex(hour);
    row.minute->setCurrentIndex(minute);
}

// The interval-count boxes are enabled and disabled along with the interval row.
void AlarmEditorDialog::UseIntervalRinging(bool interval)
{
    for (QWidget* control : { static_cast<QWidget*>(m_single.kind), static_cast<QWidget*>(m_single.date),
             static_cast<QWidget*>(m_single.hour), static_cast<QWidget*>(m_single.minute) }) {
        control->setEnabled(!interval);
    }
    for (QWidget* control : { static_cast<QWidget*>(m_interval.kind), static_cast<QWidget*>(m_interval.date),
             static_cast<QWidget*>(m_interval.hour), static_cast<QWidget*>(m_interval.minute),
             static_cast<QWidget*>(m_intervalHours), static_cast<QWidget*>(m_intervalMinutes) }) {
        control->setEnabled(interval);
    }
}

// The date box is usable only for a specified-date alarm. The title is built from the row's own
// title keys.
void AlarmEditorDialog::OnKindChosen(bool intervalRow, int index)
{
    const Row& row = intervalRow ? m_interval : m_single;
    const TitleKeys& keys = intervalRow ? m_intervalKeys : m_singleKeys;
    const auto kind = static_cast<AlarmKind>(index);
    row.date->setEnabled(kind == AlarmKind::SpecifiedDate);
    // A picker writes its selection even when it refuses an empty one and is then cancelled, so it gets a copy that
    // counts only once accepted.
    switch (kind) {
    case AlarmKind::Weekly: {
        QString picked;
        WeekdayDialog picker(m_platform.messageBoxes, picked, this);
        if (picker.exec() == QDialog::Accepted) {
            m_ownDays.weekDays = picked;
            // The title is the weekly key's text followed by the picked days, named through the
            // section's texts.
            setWindowTitle(T(keys.weekly) + NamedWeekdays(picked.toStdString(), SectionTexts(m_section)));
        }
        break;
    }
    case AlarmKind::Monthly: {
        QString picked;
        MonthDayDialog picker(m_platform.messageBoxes, picked, this);
        if (picker.exec() == QDialog::Accepted) {
            m_ownDays.monthDays = picked;
            // The title is the monthly key's text, then the picked days as typed, then the
            // section's "hao" text.
            setWindowTitle(T(keys.monthly) + picked + T(u"hao"));
        }
        break;
    }
    case AlarmKind::SpecifiedDate:
        setWindowTitle(T(keys.specifiedDate));
        break;
    case AlarmKind::EveryDay:
        setWindowTitle(T(keys.everyDay));
        break;
    }
}

// The type is stored even when it is outside the list, in which case the selection is left as it
// was. Choosing the run-program type relabels the file button and the content label for a program
// path.
void AlarmEditorDialog::SelectRingType(int type)
{
    m_ringType = type;
    if (type >= 0 && type < m_ringList->count()) {
        m_ringList->setCurrentIndex(type);
    }
    const bool program = type == kRunProgram;
    m_fileButton->setText(T(program ? u"select_path" : u"self_definition_song"));
    m_contentLabel->setText(T(program ? u"program_path" : u"fill_content"));
}

void AlarmEditorDialog::SetRingEnabled(bool on)
{
    m_ringList->setEnabled(on);
    m_fileButton->setEnabled(on);
}

// Index -1 clears the selection so that the edit text shows the path. OnOk stores that text as the
// ring when the type is kUserSong.
void AlarmEditorDialog::ShowSongPath(const QString& path)
{
    m_ringList->setCurrentIndex(-1);
    m_ringList->setEditText(path);
}

// For the run-program type, the chosen file becomes the content. Otherwise an mp3 file turns the
// type into kUserSong. A cancelled chooser returns an empty string, which changes nothing.
void AlarmEditorDialog::OnFileButton()
{
    if (m_ringType == kRunProgram) {
        const QString program = m_platform.files.OpenFile(this, T(u"all_file").trimmed() + u" (*)"_s);
        if (!program.isEmpty()) {
            m_content->setText(program);
        }
        return;
    }
    const QString song = m_platform.files.OpenFile(this, T(u"mp3_file").trimmed() + u" (*.mp3)"_s);
    if (!song.isEmpty()) {
        m_ringType = kUserSong;
        ShowSongPath(song);
    }
}

// When the store cannot be read, RunGuarded returns false and the menu is left unchanged.
void AlarmEditorDialog::BuildPresetMenu()
{
    std::vector<AlarmRecord> alarms;
    if (!RunGuarded(m_platform.messageBoxes, this,
            [&] { alarms = AlarmStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).list(); })) {
        return;
    }
    m_presetMenu->clear();
    m_presets = PresetItems(alarms, T(u"get_up"), T(u"sleep"));
    for (const PresetItem& item : m_presets) {
        // A menu reads "&" as a shortcut mark; the text itself is kept apart and put into the box unchanged.
        QAction* action = m_presetMenu->addAction(QString(item.text).replace(u'&', u"&&"_s));
        action->setData(item.id);
    }
    // The last item's id sets the upper limit that OnPresetCommand accepts.
    m_highestPresetId = m_presets.back().id;
}

// Rebuilt on every click, so the presets follow the alarms currently stored. An empty menu is not
// shown.
void AlarmEditorDialog::ShowPresetMenu()
{
    BuildPresetMenu();
    if (!m_presetMenu->isEmpty()) {
        m_presetMenu->popup(QCursor::pos());
    }
}

// Ids outside the preset range are ignored. If several items share an id, the last one's text
// stays in the box.
void AlarmEditorDialog::OnPresetCommand(int id)
{
    if (id < kFirstPresetId || id > m_highestPresetId) {
        return;
    }
    for (const PresetItem& item : m_presets) {
        if (item.id == id) {
            m_content->setText(item.text);
        }
    }
}

// Any refusal shows a message and returns, which leaves the dialog open with its input intact.
// That happens for a bad interval, for a refusal from CheckEditedAlarm, and when Save returns
// nullopt.
void AlarmEditorDialog::OnOk()
{
    const bool interval = m_repeat->isChecked();
    int repeatInterval = 0;
    if (interval) {
        const IntervalReading reading = ReadInterval(m_intervalHours->text(), m_intervalMinutes->text());
        if (!reading.errorKey.isEmpty()) {
            m_platform.messageBoxes.Show(this, T(reading.errorKey), T(u"prompt"));
            return;
        }
        repeatInterval = reading.minutes;
    }

    const Row& row = interval ? m_interval : m_single;
    // The kind and the hour and minute indexes are used as values, relying on the list order set
    // in FillLists.
    const auto kind = static_cast<AlarmKind>(row.kind->currentIndex());
    AlarmInput alarm;
    alarm.alarmTime = ComposeAlarmTime(row.date->date(), { row.hour->currentIndex(), row.minute->currentIndex() });
    alarm.isEveryday = kind == AlarmKind::EveryDay;
    alarm.isPerWeek = kind == AlarmKind::Weekly;
    alarm.isPerMonth = kind == AlarmKind::Monthly;
    alarm.content = m_content->text();
    alarm.isRing = m_ringCheck->isChecked();
    // The ring is kept while ringing is off, so ticking the box again brings back the alarm's own song.
    alarm.ring = m_ringType == kUserSong ? m_ringList->currentText() : QString::number(m_ringList->currentIndex());
    alarm.ringType = m_ringType;
    alarm.isRepeat = interval;
    alarm.repeatInterval = repeatInterval;
    alarm.weekDays = m_ownDays.weekDays;
    alarm.monthDays = m_ownDays.monthDays;
    if (const std::optional<AlarmRefusal> refusal = CheckEditedAlarm(alarm, SystemCodeSet())) {
        // A refusal can name its own text section; otherwise the dialog's section is used.
        const QString section = refusal->section.isEmpty() ? m_section : refusal->section;
        m_platform.messageBoxes.Show(
            this, FillPlaceholders(Text(section, refusal->key), { refusal->detail }), Text(section, u"prompt"));
        return;
    }

    const std::optional<std::string> id = Save(alarm);
    if (!id) {
        return;
    }
    // An interval alarm saved with a non-empty id gets an entry in the shared mute timer table; an
    // empty id adds none.
    if (interval && !id->empty()) {
        m_muteTimers.Add(*id);
    }
    accept();
}
