#pragma once

// The settings the timers consult every second or minute, copied from the settings row when the main window is
// built and kept current by the settings page, so that ticks need no database access.
struct SettingMirrors {
    bool hourChime = false;
    bool halfHourChime = false;
    bool restRemind = false;
    int restRemindInterval = 1;
};

SettingMirrors& CurrentSettingMirrors();
