#pragma once

#include <string>
#include <string_view>

#include "store/CppSQLite3Query.h"
#include "store/CppSQLite3Statement.h"
#include "store/DatabaseWait.h"
#include "store/SqliteHandles.h"

struct sqlite3;

// One connection to an SQLite database file. Every failure raises CppSQLite3Exception.
class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    virtual ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

    // Opens with a busy handler that waits as the current DatabaseWait says. An absent file is created empty unless it
    // must exist already.
    void open(const std::string& fileName, bool mustExist = false);
    void close();
    // Gives SQLCipher the key of the open database; comes before the first statement.
    void setKey(std::string_view key);

    // Runs statements without parameters; returns the number of rows changed.
    int execute(const std::string& sql);
    CppSQLite3Query runQuery(const std::string& sql);
    CppSQLite3Statement prepareStatement(const std::string& sql);

    sqlite3* handle() const { return m_db.get(); }

private:
    sqlite3* OpenHandle() const;

    BusyWaiter m_busyWaiter;
    SqliteConnection m_db;
};
