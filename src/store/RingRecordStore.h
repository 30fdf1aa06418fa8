#pragma once

#include <map>
#include <memory>
#include <string>

#include <QString>

class CppSQLite3DB;

// The moment each alarm last rang (or was snoozed), on any of the user's computers: the wall-clock minute as
// "yyyy-MM-dd HH:mm". Synced with the alarm, so an alarm another computer rang does not ring here for that moment.
// Kept in a table of its own, alarmRung, made the first time it is needed.
class RingRecordStore final {
public:
    explicit RingRecordStore(std::shared_ptr<CppSQLite3DB> connection);

    std::map<std::string, QString> list();
    // Keeps moment for the alarm when it is later than the one kept.
    void put(const std::string& id, const QString& moment);

private:
    std::shared_ptr<CppSQLite3DB> m_db;
};
