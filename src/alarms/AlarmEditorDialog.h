#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "alarms/AlarmEditorRules.h"
#include "platform/Platform.h"
#include "store/AlarmStore.h"

class MuteTimerTable;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

// What the add and edit dialogs share: the two time rows (single and interval ringing), the ring controls, the
// reminder text with its preset menu, and the composition of the alarm on OK. Each dialog stores the alarm its own
// way and has its own texts.
class AlarmEditorDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlarmEditorDialog)

public:
    // The controls of one time row.
    struct Row {
        QComboBox* kind = nullptr;
        QDateEdit* date = nullptr;
        QComboBox* hour = nullptr;
        QComboBox* minute = nullptr;
    };

    // The language keys of the titles a row's kind list sets.
    struct TitleKeys {
        const char16_t* weekly;
        const char16_t* monthly;
        const char16_t* specifiedDate;
        const char16_t* everyDay;
    };

    ~AlarmEditorDialog() override;

    int WorkingRingType() const { return m_ringType; }
    // The days picked in this dialog, or brought by the alarm it edits.
    const DayLists& ChosenDays() const { return m_ownDays; }
    QMenu* PresetMenu() const { return m_presetMenu; }

    // What the user's actions do; public so tests can act as the user without a mouse.
    void OnKindChosen(bool intervalRow, int index);
    void OnFileButton();
    void BuildPresetMenu();
    void OnPresetCommand(int id);
    void OnOk();

protected:
    AlarmEditorDialog(const Platform& platform, MuteTimerTable& muteTimers, QStringView layout, QStringView section,
        TitleKeys singleRowKeys, TitleKeys intervalRowKeys, QWidget* parent);

    // Stores the alarm; gives the identifier of the stored alarm, an empty one when the store changed nothing, and
    // none when the database failed (the dialog then stays open so nothing typed is lost).
    virtual std::optional<std::string> Save(const AlarmInput& alarm) = 0;

    QString T(QStringView key) const;
    const Platform& PlatformServices() const { return m_platform; }
    const Row& SingleRow() const { return m_single; }
    const Row& IntervalRow() const { return m_interval; }
    void UseIntervalRinging(bool interval);
    void SelectTime(const Row& row, int hour, int minute);
    void SelectRingType(int type);
    void SetRingEnabled(bool on);
    void ShowSongPath(const QString& path);
    QRadioButton* m_once = nullptr;
    QRadioButton* m_repeat = nullptr;
    QLineEdit* m_intervalHours = nullptr;
    QLineEdit* m_intervalMinutes = nullptr;
    QCheckBox* m_ringCheck = nullptr;
    QComboBox* m_ringList = nullptr;
    QLineEdit* m_content = nullptr;
    // The day lists this alarm may be saved with: picked in this dialog, or the edited alarm's own.
    DayLists m_ownDays;

private:
    void FillLists();
    void ShowPresetMenu();

    const Platform& m_platform;
    MuteTimerTable& m_muteTimers;
    QString m_section;
    TitleKeys m_singleKeys;
    TitleKeys m_intervalKeys;
    Row m_single;
    Row m_interval;
    QPushButton* m_fileButton = nullptr;
    QLabel* m_contentLabel = nullptr;
    QMenu* m_presetMenu = nullptr;
    std::vector<PresetItem> m_presets;
    int m_ringType = 0;
    int m_highestPresetId = 0;
};
