#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/Records.h"

// The alarms the checker walks, in the order the store lists them. Records are shared: a ringing window keeps its
// record alive and may change it (snooze) after the list has been rebuilt or the alarm deleted.
class AlarmList final {
public:
    using Record = std::shared_ptr<AlarmRecord>;

    // Drops every record and takes fresh ones, all unmuted.
    void Rebuild(std::vector<AlarmRecord> records);
    void Remove(const std::string& id);
    Record Find(const std::string& id) const;
    const std::vector<Record>& Records() const { return m_records; }

private:
    std::vector<Record> m_records;
};
