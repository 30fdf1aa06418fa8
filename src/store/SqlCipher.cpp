#include "store/SqlCipher.h"

#include "store/CppSQLite3Exception.h"
#include "store/SqliteHandles.h"

void Check(int rc, sqlite3* db, const char* detail)
{
    if (rc != SQLITE_OK) {
        const char* file = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
        throw CppSQLite3Exception(
            rc, detail != nullptr ? std::string(detail) : ConnectionMessage(db), file != nullptr ? file : "");
    }
}

void SqliteConnectionCloser::operator()(sqlite3* db) const noexcept
{
    // The _v2 close never fails on a valid handle: with statements still open it closes once the last one is
    // finalised, where the plain close would refuse and leave the connection open for good.
    sqlite3_close_v2(db);
}

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept
{
    sqlite3_finalize(statement);
}
