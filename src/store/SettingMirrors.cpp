#include "store/SettingMirrors.h"

// The braces set the fields by position, so they must follow SettingMirrors' member order.
SettingMirrors MirrorsOf(const SettingsRecord& settings)
{
    return { settings.ZDBS, settings.BDBS, settings.isRestRemind, settings.restRemindInterval, settings.ringPlayType,
        settings.isAutoDelAlarmClock, QuietHours {} };
}
