#include "store/CppSQLite3DB.h"

#include "store/CppSQLite3Exception.h"
#include "store/SqlCipher.h"

namespace {

constexpr int kBusyTimeoutMs = 60000;

void RequireOpen(sqlite3* db)
{
    if (db == nullptr) {
        throw CppSQLite3Exception(CppSQLite3Exception::kCppSqliteError, "Database not open");
    }
}

} // namespace

CppSQLite3DB::CppSQLite3DB()
    : m_busyTimeoutMs(kBusyTimeoutMs)
{
}

CppSQLite3DB::~CppSQLite3DB()
{
    close();
}

void CppSQLite3DB::open(const std::string& fileName, bool mustExist)
{
    close();
    const int flags = SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(fileName.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = ConnectionMessage(m_db);
        close();
        throw CppSQLite3Exception(rc, message);
    }
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void CppSQLite3DB::close()
{
    if (m_db != nullptr) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

int CppSQLite3DB::execute(const std::string& sql)
{
    RequireOpen(m_db);
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        throw CppSQLite3Exception(rc, message);
    }
    return sqlite3_changes(m_db);
}

CppSQLite3Query CppSQLite3DB::runQuery(const std::string& sql)
{
    RequireOpen(m_db);
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
    if (prepared != SQLITE_OK) {
        throw CppSQLite3Exception(prepared, "");
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const int finalised = sqlite3_finalize(statement);
        throw CppSQLite3Exception(finalised, ConnectionMessage(m_db));
    }
    return CppSQLite3Query(m_db, statement, rc == SQLITE_DONE);
}

CppSQLite3Statement CppSQLite3DB::prepareStatement(const std::string& sql)
{
    RequireOpen(m_db);
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        throw CppSQLite3Exception(rc, "");
    }
    return CppSQLite3Statement(m_db, statement);
}
