#pragma once

#include "alarms/AlarmEditorDialog.h"

// Adds a new alarm: single ringing on a specified date one minute from now, with the first system song.
class AddAlarmDialog final : public AlarmEditorDialog {
    Q_OBJECT

public:
    AddAlarmDialog(const Platform& platform, MuteTimerTable& muteTimers, QWidget* parent);

private:
    std::optional<std::string> Save(const AlarmInput& alarm) override;
};
