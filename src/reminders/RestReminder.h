#pragma once

#include <functional>

#include <QDateTime>

struct SettingMirrors;

// The rest reminder's count: every minute tick with the reminder on counts; once the count reaches the interval
// (in hours) it opens a reminder and starts again from zero. Ticks with the reminder off keep the count as it is, and
// a shorter interval takes effect at the next tick.
class RestReminder final {
public:
    using Open = std::function<void()>;

    RestReminder(const SettingMirrors& mirrors, Open open);

    // The rest timer's minute tick; returns whether it opened a reminder.
    bool Tick(const QDateTime& now);
    int Count() const { return m_count; }

private:
    const SettingMirrors& m_mirrors;
    Open m_open;
    int m_count = 0;
};
