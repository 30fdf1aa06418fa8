#pragma once

#include <memory>

#include <QString>

class CppSQLite3DB;

// The key of the program's database, a GUID text.
inline constexpr char kDatabaseKey[] = "{5E2C91B4-0A7D-4C3E-9F18-B6D47A20C3E5}";

// Opens the program's database file and keys it. The file must exist: a connection never leaves an empty file
// behind where the database was missing. A wrong key or a file that is no database of ours shows at the first
// statement (code 26).
std::unique_ptr<CppSQLite3DB> OpenKeyedDatabase(const QString& databaseFile);

// Keys an open connection; also used when the ready-made database is written.
void KeyDatabase(CppSQLite3DB& db);
