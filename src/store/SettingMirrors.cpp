#include "store/SettingMirrors.h"

SettingMirrors& CurrentSettingMirrors()
{
    static SettingMirrors mirrors;
    return mirrors;
}
