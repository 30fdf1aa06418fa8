#include "store/CppSQLite3DB.h"

#include "store/CppSQLite3Exception.h"
#include "store/SqlCipher.h"

namespace {

int OnBusy(void* waiter, int attempt)
{
    return static_cast<BusyWaiter*>(waiter)->Retry(attempt) ? 1 : 0;
}

SqliteStatement Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), kUpToTerminator, &statement, nullptr);
    SqliteStatement owned(statement);
    // A failed prepare reports no detail.
    Check(rc, db, "");
    return owned;
}

} // namespace

sqlite3* CppSQLite3DB::OpenHandle() const
{
    if (!m_db) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Database not open");
    }
    return m_db.get();
}

void CppSQLite3DB::open(const std::string& fileName, bool mustExist)
{
    close();
    const int flags = SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.c_str(), &db, flags, nullptr);
    // The library hands back a connection even when the open fails: it carries the message and must be closed.
    SqliteConnection connection(db);
    if (rc != SQLITE_OK) {
        // No file is attached to the failed connection for the message to name; the caller's name is the one to show.
        throw CppSQLite3Exception(rc, ConnectionMessage(db), fileName);
    }
    // Waiting for a lock another program holds is for the waiter to pace: it keeps the interface alive meanwhile.
    Check(sqlite3_busy_handler(db, OnBusy, &m_busyWaiter), db);
    m_db = std::move(connection);
}

CppSQLite3DB::~CppSQLite3DB()
{
    if (m_db) {
        // Statements that outlive this object keep the connection alive; none may reach the waiter that goes with it.
        sqlite3_busy_handler(m_db.get(), nullptr, nullptr);
    }
}

void CppSQLite3DB::close()
{
    if (m_db) {
        sqlite3_busy_handler(m_db.get(), nullptr, nullptr);
        Check(sqlite3_close_v2(m_db.release()), nullptr);
    }
}

void CppSQLite3DB::setKey(std::string_view key)
{
    sqlite3* db = OpenHandle();
    Check(sqlite3_key(db, key.data(), int(key.size())), db, "Error setting key");
}

int CppSQLite3DB::execute(const std::string& sql)
{
    sqlite3* db = OpenHandle();
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::unique_ptr<char, void (*)(void*)> ownedError(error, sqlite3_free);
    Check(rc, db, error != nullptr ? error : "");
    return sqlite3_changes(db);
}

CppSQLite3Query CppSQLite3DB::runQuery(const std::string& sql)
{
    sqlite3* db = OpenHandle();
    SqliteStatement statement = Prepare(db, sql);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The finalise repeats the step's error and leaves its message on the connection.
        Check(sqlite3_finalize(statement.release()), db);
        Check(rc, db);
    }
    return CppSQLite3Query(db, statement.release(), rc == SQLITE_DONE);
}

CppSQLite3Statement CppSQLite3DB::prepareStatement(const std::string& sql)
{
    sqlite3* db = OpenHandle();
    return CppSQLite3Statement(db, Prepare(db, sql).release());
}
