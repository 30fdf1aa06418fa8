/*
 * Counts minute ticks against the interval from the settings mirrors. It keeps two counters:
 * m_count restarts after each opened reminder, while m_worked runs until a break or the quiet
 * hours. Choose adjusts them after the user answers.
 */
#include "reminders/RestReminder.h"

#include <algorithm>

#include "platform/QuietHours.h"
#include "store/SettingMirrors.h"

RestReminder::RestReminder(const SettingMirrors& mirrors, Open open)
    : m_mirrors(mirrors)
    , m_open(std::move(open))
{
}

int RestReminder::IntervalMinutes() const
{
    // An interval below one hour can only come from a damaged settings row; it would cover the screen every minute.
    return std::max(m_mirrors.restRemindInterval, 1) * 60;
}

bool RestReminder::Tick(const QDateTime& now)
{
    if (!m_mirrors.restRemind) {
        return false;
    }
    if (IsQuietTime(m_mirrors.quietHours, now.time())) {
        m_count = 0;
        m_worked = 0;
        return false;
    }
    ++m_count;
    ++m_worked;
    if (m_count < IntervalMinutes()) {
        return false;
    }
    m_count = 0;
    m_open(m_worked);
    return true;
}

void RestReminder::Choose(RestChoice choice)
{
    switch (choice) {
    case RestChoice::Rested:
        m_worked = 0;
        break;
    case RestChoice::PutOff:
        // With a one-hour interval the count becomes 55, so five more ticks reach 60. A negative
        // result is clamped to 0.
        m_count = std::max(0, IntervalMinutes() - kPutOffMinutes);
        break;
    case RestChoice::Skipped:
        break;
    }
}
