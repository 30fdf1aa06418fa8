#pragma once

#include "alarms/AlarmEditorDialog.h"

// Changes a stored alarm: opens with its values and stores them again on OK. An alarm that is gone from the store
// opens empty, and saving it then changes nothing.
class EditAlarmDialog final : public AlarmEditorDialog {
    Q_OBJECT

public:
    EditAlarmDialog(const Platform& platform, MuteTimerTable& muteTimers, std::string id, QWidget* parent);

    // False when the database could not be read: the dialog must not run, or OK would overwrite the alarm with
    // empty values.
    bool Loaded() const { return m_loaded; }

private:
    void Load(const AlarmRecord& alarm);
    std::optional<std::string> Save(const AlarmInput& alarm) override;

    std::string m_id;
    bool m_loaded = false;
};
