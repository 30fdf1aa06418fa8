#include "store/CppSQLite3Statement.h"

#include <utility>

#include "store/CppSQLite3Exception.h"
#include "store/SqlCipher.h"

CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement)
    : m_db(db)
    , m_statement(statement)
{
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : m_db(other.m_db)
    , m_statement(std::exchange(other.m_statement, nullptr))
{
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    try {
        finish();
    } catch (...) {
    }
}

void CppSQLite3Statement::CheckStatement() const
{
    if (m_statement == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Null Virtual Machine pointer");
    }
}

void CppSQLite3Statement::bindText(int parameter, const std::string& value)
{
    CheckStatement();
    const int rc = sqlite3_bind_text(m_statement, parameter, value.c_str(), -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        throw CppSQLite3Exception(rc, "Error binding string param");
    }
}

void CppSQLite3Statement::bindInt(int parameter, int value)
{
    CheckStatement();
    const int rc = sqlite3_bind_int(m_statement, parameter, value);
    if (rc != SQLITE_OK) {
        throw CppSQLite3Exception(rc, "Error binding int param");
    }
}

int CppSQLite3Statement::execute()
{
    if (m_db == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Database not open");
    }
    CheckStatement();
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        const int changes = sqlite3_changes(m_db);
        const int reset = sqlite3_reset(m_statement);
        if (reset != SQLITE_OK) {
            throw CppSQLite3Exception(reset, ConnectionMessage(m_db));
        }
        return changes;
    }
    // The reset returns the step's error code.
    const int reset = sqlite3_reset(m_statement);
    throw CppSQLite3Exception(reset, ConnectionMessage(m_db));
}

CppSQLite3Query CppSQLite3Statement::runQuery()
{
    if (m_db == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Database not open");
    }
    CheckStatement();
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const int reset = sqlite3_reset(m_statement);
        throw CppSQLite3Exception(reset, ConnectionMessage(m_db));
    }
    return CppSQLite3Query(m_db, m_statement, rc == SQLITE_DONE, false);
}

void CppSQLite3Statement::reset()
{
    if (m_statement != nullptr) {
        const int rc = sqlite3_reset(m_statement);
        if (rc != SQLITE_OK) {
            throw CppSQLite3Exception(rc, ConnectionMessage(m_db));
        }
    }
}

void CppSQLite3Statement::finish()
{
    if (m_statement != nullptr) {
        const int rc = sqlite3_finalize(std::exchange(m_statement, nullptr));
        if (rc != SQLITE_OK) {
            throw CppSQLite3Exception(rc, ConnectionMessage(m_db));
        }
    }
}
