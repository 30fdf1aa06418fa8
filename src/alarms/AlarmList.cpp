/*
 * Holds the shared records the checker walks and a ring state for each listed alarm, keyed by
 * identifier. Rebuild swaps in a fresh list while carrying over each surviving alarm's mute and
 * ring state, and Remove drops one alarm and its state.
 */
#include "alarms/AlarmList.h"

#include <algorithm>

void AlarmList::Rebuild(std::vector<AlarmRecord> records)
{
    std::vector<Record> fresh;
    fresh.reserve(records.size());
    std::map<std::string, AlarmRingState> states;
    for (AlarmRecord& record : records) {
        // Looked up in the old list, which is only replaced at the end, so the mute can carry
        // over.
        const Record old = Find(record.id);
        record.suppressed = old != nullptr && old->suppressed;
        // Only states of alarms still listed are copied, so every other state is dropped.
        if (const auto state = m_states.find(record.id); state != m_states.end()) {
            states.insert(*state);
        }
        fresh.push_back(std::make_shared<AlarmRecord>(std::move(record)));
    }
    m_records = std::move(fresh);
    m_states = std::move(states);
}

void AlarmList::Remove(const std::string& id)
{
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r->id == id; });
    if (found != m_records.end()) {
        m_records.erase(found);
    }
    m_states.erase(id);
}

AlarmList::Record AlarmList::Find(const std::string& id) const
{
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r->id == id; });
    return found != m_records.end() ? *found : nullptr;
}
