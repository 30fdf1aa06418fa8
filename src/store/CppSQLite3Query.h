#pragma once

#include <string>

#include "store/SqliteHandles.h"

struct sqlite3;
struct sqlite3_stmt;

// A forward-only query result positioned on its current row. Columns are read by index; columnIndex finds a
// column by its exact name.
class CppSQLite3Query {
public:
    // A query that does not own its statement only reads through it; the statement must outlive the query.
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool atEnd, bool ownsStatement = true);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&&) = delete;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query() = default;

    bool atEnd() const { return m_atEnd; }
    void next();
    int columnIndex(const std::string& name) const;
    // NULL reads as 0 and as the empty text.
    int intColumn(int column) const;
    std::string textColumn(int column) const;
    void finish();

    // Shorthands for reading the current row by column name.
    int intField(const std::string& name) const { return intColumn(columnIndex(name)); }
    std::string textField(const std::string& name) const { return textColumn(columnIndex(name)); }

private:
    sqlite3_stmt* Handle() const;
    void CheckColumn(int column) const;

    sqlite3* m_db;
    // Empty when the query reads through a statement it does not own.
    SqliteStatement m_ownedStatement;
    sqlite3_stmt* m_statement;
    bool m_atEnd;
    int m_columnCount;
};
