#pragma once

#include "alarms/CAlarmEditorDlg.h"

// Adds a new alarm: single ringing on a specified date one minute from now, with the first system song.
class CAddAlarmClock final : public CAlarmEditorDlg {
    Q_OBJECT

public:
    CAddAlarmClock(const Platform& platform, MuteTimerTable& muteTimers, QWidget* parent);

private:
    std::optional<std::string> Save(const AlarmInput& alarm) override;
};
