/*
 * Holds the single copy of the mirrored settings and emits Changed after each partial or whole
 * replacement.
 */
#include "store/LiveSettings.h"

LiveSettings::LiveSettings(QObject* parent)
    : QObject(parent)
{
}

void LiveSettings::Change(const std::function<void(SettingMirrors&)>& change)
{
    change(m_values);
    Q_EMIT Changed();
}

void LiveSettings::Reset(const SettingMirrors& values)
{
    m_values = values;
    Q_EMIT Changed();
}
