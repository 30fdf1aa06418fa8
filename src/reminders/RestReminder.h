#pragma once

#include <functional>

#include <QDateTime>

struct SettingMirrors;

// What the user did with a rest reminder: took the break (Esc), put it off for a few minutes, or skipped it.
enum class RestChoice { Rested, PutOff, Skipped };

// The rest reminder's count: every minute tick with the reminder on counts; once the count reaches the interval
// (in hours) it opens a reminder, with the minutes worked since the last break, and starts again from zero. Ticks
// with the reminder off keep the count as it is, and a shorter interval takes effect at the next tick. A reminder put
// off opens again after kPutOffMinutes; a skipped one waits the whole interval, and the work goes on counting.
// The quiet hours count as a break: a tick inside them opens nothing and starts the count and the work afresh, so
// the first reminder after them comes a whole interval after they end, not minutes into the morning.
class RestReminder final {
public:
    static constexpr int kPutOffMinutes = 5;

    using Open = std::function<void(int workedMinutes)>;

    RestReminder(const SettingMirrors& mirrors, Open open);

    // The rest timer's minute tick; returns whether it opened a reminder.
    bool Tick(const QDateTime& now);
    // The user's answer to the reminder last opened.
    void Choose(RestChoice choice);
    int Count() const { return m_count; }

private:
    int IntervalMinutes() const;

    const SettingMirrors& m_mirrors;
    Open m_open;
    int m_count = 0;
    int m_worked = 0;
};
