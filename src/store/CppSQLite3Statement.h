#pragma once

#include <string>

#include "store/CppSQLite3Query.h"
#include "store/SqliteHandles.h"

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement with numbered "?" parameters (from 1), reusable after reset. It owns the statement and
// finalises it when it goes.
class CppSQLite3Statement {
public:
    CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement);
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept = default;
    CppSQLite3Statement& operator=(CppSQLite3Statement&&) = delete;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    virtual ~CppSQLite3Statement() = default;

    void bindText(int parameter, const std::string& value);
    void bindInt(int parameter, int value);
    // Runs the statement to its end; returns the number of rows changed.
    int execute();
    // Steps to the first row of a select; the query reads through this statement.
    CppSQLite3Query runQuery();
    void reset();
    void finish();

private:
    sqlite3* OpenDatabase() const;
    sqlite3_stmt* Handle() const;

    sqlite3* m_db;
    SqliteStatement m_statement;
};
