#include "store/SettingMirrors.h"

#include "store/SettingsStore.h"

SettingMirrors ReadSettingMirrors(const QString& databaseFile)
{
    SettingsRecord settings;
    SettingsStore(databaseFile).read(settings);
    return { settings.ZDBS, settings.BDBS, settings.isRestRemind, settings.restRemindInterval, settings.ringPlayType,
        settings.isAutoDelAlarmClock };
}
