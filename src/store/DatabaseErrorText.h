#pragma once

#include <QString>

class CppSQLite3Exception;

// What a database error means to the user, whatever statement met it.
enum class DatabaseErrorCause {
    // Another connection, usually another program, holds the lock.
    Busy,
    // The key does not open the file: damaged, or not a database of ours.
    NotOpened,
    // The file opens but does not hold our tables as we wrote them.
    Damaged,
    // The file or its folder is missing, read-only or forbidden.
    NoAccess,
    DiskFull,
    DiskError,
    Other,
};

DatabaseErrorCause CauseOfDatabaseError(int code);

// The message shown for a database error: its "NAME[code]: detail" line first, then what happened in the user's words,
// the database file and what the user can do, in the interface language.
QString DatabaseErrorText(const CppSQLite3Exception& error);
