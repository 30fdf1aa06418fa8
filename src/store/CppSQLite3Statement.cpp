/*
 * Wraps one prepared statement that this object owns, on one connection. Parameters are bound
 * first. execute then runs a statement that yields no rows to its end and resets it for reuse.
 * runQuery steps once and hands back a query that reads through this statement without resetting
 * it, so the caller resets before binding again. A failed step is answered with a reset before its
 * code is checked.
 */
#include "store/CppSQLite3Statement.h"

#include "store/CppSQLite3Exception.h"
#include "store/SqlCipher.h"

CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* statement)
    : m_db(db)
    , m_statement(statement)
{
}

sqlite3* CppSQLite3Statement::OpenDatabase() const
{
    if (m_db == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Database not open");
    }
    return m_db;
}

sqlite3_stmt* CppSQLite3Statement::Handle() const
{
    if (!m_statement) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Null Virtual Machine pointer");
    }
    return m_statement.get();
}

void CppSQLite3Statement::bindText(int parameter, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so value may go right after the call.
    Check(sqlite3_bind_text(Handle(), parameter, value.c_str(), kUpToTerminator, SQLITE_TRANSIENT), m_db,
        "Error binding string param");
}

void CppSQLite3Statement::bindInt(int parameter, int value)
{
    Check(sqlite3_bind_int(Handle(), parameter, value), m_db, "Error binding int param");
}

int CppSQLite3Statement::execute()
{
    sqlite3* db = OpenDatabase();
    sqlite3_stmt* statement = Handle();
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        // The reset repeats the step's error and leaves its message on the connection. A row is an error here too.
        Check(sqlite3_reset(statement), db);
        Check(rc, db);
    }
    const int changes = sqlite3_changes(db);
    Check(sqlite3_reset(statement), db);
    return changes;
}

CppSQLite3Query CppSQLite3Statement::runQuery()
{
    sqlite3* db = OpenDatabase();
    sqlite3_stmt* statement = Handle();
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        Check(sqlite3_reset(statement), db);
        Check(rc, db);
    }
    // atEnd is true when the select found no row, and passing false leaves the finalising to this
    // statement.
    return CppSQLite3Query(db, statement, rc == SQLITE_DONE, false);
}

void CppSQLite3Statement::reset()
{
    if (m_statement) {
        Check(sqlite3_reset(m_statement.get()), m_db);
    }
}

void CppSQLite3Statement::finish()
{
    // A statement already finished is skipped, so reset and finish may be called again afterwards.
    if (m_statement) {
        Check(sqlite3_finalize(m_statement.release()), m_db);
    }
}
