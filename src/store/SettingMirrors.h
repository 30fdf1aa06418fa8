#pragma once

#include "platform/QuietHours.h"
#include "store/Records.h"

// The settings the timers and ringing windows consult, copied from the settings row when the main window is
// built, so that ticks need no database access. The main window owns them; the settings page is to keep them current
// as it changes the row (until it does, they hold what the row said at start).
struct SettingMirrors {
    bool hourChime = false;
    bool halfHourChime = false;
    bool restRemind = false;
    int restRemindInterval = 1;
    // How often an alarm song plays: a ringing window must not wait for the database.
    int ringPlayType = 0;
    // Whether expired alarms are removed: an idle program need not open the database every minute to learn it is not.
    bool removeExpiredAlarms = false;
    // When the chime and the rest reminder keep quiet; kept in cfg.ini, not in the settings row.
    QuietHours quietHours;
};

// The mirrored settings of a settings row (the quiet hours at their defaults).
SettingMirrors MirrorsOf(const SettingsRecord& settings);
