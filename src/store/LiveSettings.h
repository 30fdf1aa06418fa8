#pragma once

#include <functional>

#include <QObject>

#include "store/SettingMirrors.h"

// The one copy of the mirrored settings for the whole run. The settings page changes it as it stores a setting;
// the services that consult it (the chime, the rest count, the ringing windows, the removal of expired alarms) read
// it and hear of every change through Changed.
class LiveSettings final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiveSettings)

public:
    explicit LiveSettings(QObject* parent = nullptr);

    const SettingMirrors& Values() const { return m_values; }
    // Applies change to the values, then tells Changed.
    void Change(const std::function<void(SettingMirrors&)>& change);
    // Takes values read afresh from the settings row, then tells Changed.
    void Reset(const SettingMirrors& values);

Q_SIGNALS:
    void Changed();

private:
    SettingMirrors m_values;
};
