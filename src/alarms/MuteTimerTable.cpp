/*
 * Hands out mute-timer numbers per alarm id from a counter that only grows, so a removed alarm's
 * number is never handed out again. AlarmOf searches the map by value.
 */
#include "alarms/MuteTimerTable.h"

int MuteTimerTable::Add(const std::string& id)
{
    // try_emplace keeps an existing number; the counter only advances when a new entry went in, so
    // the first Add returns 2, the next new id 3.
    const auto [entry, added] = m_timers.try_emplace(id, m_lastGiven + 1);
    if (added) {
        ++m_lastGiven;
    }
    return entry->second;
}

std::optional<int> MuteTimerTable::Find(const std::string& id) const
{
    const auto found = m_timers.find(id);
    return found != m_timers.end() ? std::optional<int>(found->second) : std::nullopt;
}

std::optional<std::string> MuteTimerTable::AlarmOf(int timerId) const
{
    for (const auto& [id, timer] : m_timers) {
        if (timer == timerId) {
            return id;
        }
    }
    return std::nullopt;
}

void MuteTimerTable::Remove(const std::string& id)
{
    m_timers.erase(id);
}
