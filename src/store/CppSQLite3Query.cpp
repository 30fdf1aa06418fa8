/*
 * Reads the rows of a statement that has already been stepped once, so the first row, if there is
 * one, can be read at once and atEnd tells whether there was one; next steps further. Ownership
 * decides the cleanup: an owned statement is finalised when a step fails or on finish, while a
 * borrowed one is reset when a step fails and otherwise left to its owner. Every read first checks
 * that the statement is still held, because a failed step or finish drops it.
 */
#include "store/CppSQLite3Query.h"

#include <utility>

#include "store/CppSQLite3Exception.h"
#include "store/SqlCipher.h"

// The column count is taken once here, and columnIndex and CheckColumn test against it.
CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool atEnd, bool ownsStatement)
    : m_db(db)
    , m_ownedStatement(ownsStatement ? statement : nullptr)
    , m_statement(statement)
    , m_atEnd(atEnd)
    , m_columnCount(sqlite3_column_count(statement))
{
}

// The source keeps its database pointer but loses its statement, so any later read on it throws
// instead of reaching the moved statement.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_db(other.m_db)
    , m_ownedStatement(std::move(other.m_ownedStatement))
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_atEnd(other.m_atEnd)
    , m_columnCount(other.m_columnCount)
{
}

sqlite3_stmt* CppSQLite3Query::Handle() const
{
    if (m_statement == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Null Virtual Machine pointer");
    }
    return m_statement;
}

void CppSQLite3Query::next()
{
    sqlite3_stmt* statement = Handle();
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        m_atEnd = true;
    } else if (rc != SQLITE_ROW) {
        m_statement = nullptr;
        // An owned statement goes; a borrowed one is reset for its owner to run again. Either repeats the step's
        // error and leaves its message on the connection.
        Check(m_ownedStatement ? sqlite3_finalize(m_ownedStatement.release()) : sqlite3_reset(statement), m_db);
        Check(rc, m_db);
    }
}

int CppSQLite3Query::columnIndex(const std::string& name) const
{
    sqlite3_stmt* statement = Handle();
    // Columns are searched in order with an exact, case-sensitive comparison, so when two columns
    // share a name the first one wins.
    for (int column = 0; column < m_columnCount; ++column) {
        const char* columnName = sqlite3_column_name(statement, column);
        if (columnName != nullptr && name == columnName) {
            return column;
        }
    }
    throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Invalid field name requested");
}

void CppSQLite3Query::CheckColumn(int column) const
{
    if (column < 0 || column >= m_columnCount || m_statement == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Invalid field index requested");
    }
}

int CppSQLite3Query::intColumn(int column) const
{
    CheckColumn(column);
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL) {
        return 0;
    }
    return sqlite3_column_int(m_statement, column);
}

std::string CppSQLite3Query::textColumn(int column) const
{
    CheckColumn(column);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (text == nullptr) {
        return {};
    }
    // The length comes from sqlite3_column_bytes, so the text is taken whole even when it holds
    // NUL bytes.
    return std::string(text, sqlite3_column_bytes(m_statement, column));
}

void CppSQLite3Query::finish()
{
    m_statement = nullptr;
    if (m_ownedStatement) {
        Check(sqlite3_finalize(m_ownedStatement.release()), m_db);
    }
}
