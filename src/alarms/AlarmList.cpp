#include "alarms/AlarmList.h"

#include <algorithm>

void AlarmList::Rebuild(std::vector<AlarmRecord> records)
{
    m_records.clear();
    m_records.reserve(records.size());
    for (AlarmRecord& record : records) {
        record.suppressed = false;
        m_records.push_back(std::make_shared<AlarmRecord>(std::move(record)));
    }
}

void AlarmList::Remove(const std::string& id)
{
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r->id == id; });
    if (found != m_records.end()) {
        m_records.erase(found);
    }
}

AlarmList::Record AlarmList::Find(const std::string& id) const
{
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r->id == id; });
    return found != m_records.end() ? *found : nullptr;
}
