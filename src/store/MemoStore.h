#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "store/Records.h"

class Clock;
class CppSQLite3DB;

// The table event (memos), through its own keyed connection for the length of one action.
class MemoStore final {
public:
    MemoStore(const QString& databaseFile, const Clock& clock);
    MemoStore(std::unique_ptr<CppSQLite3DB> connection, const Clock& clock);
    ~MemoStore();

    // A new memo has no time of last update (the empty text) until it is first updated.
    bool add(const QString& content, const QString& content1, std::string* newId = nullptr);
    bool update(const std::string& id, const QString& content, const QString& content1);
    bool remove(const std::string& id);
    void get(const std::string& id, MemoRecord& record);
    std::vector<MemoRecord> list();

private:
    std::unique_ptr<CppSQLite3DB> m_db;
    const Clock& m_clock;
};
