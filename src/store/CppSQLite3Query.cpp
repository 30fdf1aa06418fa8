#include "store/CppSQLite3Query.h"

#include <utility>

#include "store/CppSQLite3Exception.h"
#include "store/SqlCipher.h"

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool atEnd, bool ownsStatement)
    : m_db(db)
    , m_statement(statement)
    , m_atEnd(atEnd)
    , m_columnCount(sqlite3_column_count(statement))
    , m_ownsStatement(ownsStatement)
{
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_db(other.m_db)
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_atEnd(other.m_atEnd)
    , m_columnCount(other.m_columnCount)
    , m_ownsStatement(other.m_ownsStatement)
{
}

CppSQLite3Query::~CppSQLite3Query()
{
    try {
        finish();
    } catch (...) {
    }
}

void CppSQLite3Query::next()
{
    if (m_statement == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Null Virtual Machine pointer");
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        m_atEnd = true;
    } else if (rc != SQLITE_ROW) {
        sqlite3_stmt* statement = std::exchange(m_statement, nullptr);
        const int code = m_ownsStatement ? sqlite3_finalize(statement) : sqlite3_reset(statement);
        throw CppSQLite3Exception(code, ConnectionMessage(m_db));
    }
}

int CppSQLite3Query::columnIndex(const std::string& name) const
{
    if (m_statement == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Null Virtual Machine pointer");
    }
    for (int column = 0; column < m_columnCount; ++column) {
        const char* columnName = sqlite3_column_name(m_statement, column);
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
    return std::string(text, sqlite3_column_bytes(m_statement, column));
}

void CppSQLite3Query::finish()
{
    if (!m_ownsStatement) {
        m_statement = nullptr;
    }
    if (m_statement != nullptr) {
        const int rc = sqlite3_finalize(std::exchange(m_statement, nullptr));
        if (rc != SQLITE_OK) {
            throw CppSQLite3Exception(rc, ConnectionMessage(m_db));
        }
    }
}
