#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Owners of the library's handles: the connection is closed and the statement finalised when the owner goes. They
// report no failure, so that no destructor throws; code that must know the result closes or finalises by itself.
struct SqliteConnectionCloser {
    void operator()(sqlite3* db) const noexcept;
};

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
};

using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;
