#pragma once

// The SQLite build with the encryption extension; sqlite3_key is declared only with SQLITE_HAS_CODEC.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

#include <string>

// A text length that tells the library to read up to the terminator.
inline constexpr int kUpToTerminator = -1;

inline std::string ConnectionMessage(sqlite3* db)
{
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    return message != nullptr ? message : "";
}

// Every result code of the library passes through here: anything but SQLITE_OK raises CppSQLite3Exception with
// the code and the detail given or, without one, the connection's latest message, naming the connection's file.
void Check(int rc, sqlite3* db, const char* detail = nullptr);
