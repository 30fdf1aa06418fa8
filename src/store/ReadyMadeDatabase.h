#pragma once

#include <QString>

class CppSQLite3DB;

// The database the program ships with: the four tables and the one settings row, everything off, ringing once, a
// rest interval of one hour. The build writes it into the program folder and the program writes it again when the
// file is missing.
//
// Creates the file only where none exists; an existing file, even a broken one, is never touched. Raises
// CppSQLite3Exception when the database cannot be written, and leaves no partial file behind then.
void CreateReadyMadeDatabase(const QString& databaseFile);

// Writes the tables and the settings row into an open, empty database.
void WriteReadyMadeContent(CppSQLite3DB& db);

// Run at start-up: removes the partial files of writes whose process has ended, then creates the ready-made database
// when the file is missing. Returns whether it created it.
bool EnsureDatabaseExists(const QString& databaseFile);
