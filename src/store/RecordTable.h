#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDateTime>

#include "store/StoreConnection.h"

class Clock;
class CppSQLite3DB;
class CppSQLite3Query;
class CppSQLite3Statement;

// A table whose rows are found by their text column id, as the alarms, notes and memos are: removing, reading and
// listing them, and adding a row under a fresh identifier.
template <typename Record> class RecordTable : private StoreConnection {
public:
    bool remove(const std::string& id);
    // Leaves the record as it was when no row has the identifier.
    void get(const std::string& id, Record& record);
    std::vector<Record> list();

protected:
    using Reader = Record (*)(const CppSQLite3Query& query);

    RecordTable(std::shared_ptr<CppSQLite3DB> connection, const Clock& clock, const char* table, Reader read);
    ~RecordTable();

    // Runs an insert whose first parameter is a fresh record identifier; bindOthers binds the rest. Hands the
    // identifier back when a row was added.
    bool Insert(
        const char* sql, const std::function<void(CppSQLite3Statement&)>& bindOthers, std::string* newId = nullptr);
    // The same under the identifier given.
    bool Write(const char* sql, const std::string& id, const std::function<void(CppSQLite3Statement&)>& bindOthers);
    QDateTime Now() const;
    using StoreConnection::Db;

private:
    const Clock& m_clock;
    std::string m_table;
    Reader m_read;
};
