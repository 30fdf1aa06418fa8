#include "reminders/RestReminder.h"

#include <algorithm>

#include "store/SettingMirrors.h"

RestReminder::RestReminder(const SettingMirrors& mirrors, Open open)
    : m_mirrors(mirrors)
    , m_open(std::move(open))
{
}

bool RestReminder::Tick(const QDateTime&)
{
    if (!m_mirrors.restRemind) {
        return false;
    }
    ++m_count;
    // An interval below one hour can only come from a damaged settings row; it would cover the screen every minute.
    if (m_count < std::max(m_mirrors.restRemindInterval, 1) * 60) {
        return false;
    }
    m_count = 0;
    m_open();
    return true;
}
