/*
 * Builds the exception for a failed SQLite call, with a message of the form NAME[code]: detail and
 * the name of the file involved. errorCodeAsString turns a result code into its name, from the
 * table for the primary codes and from a switch for a few others.
 */
#include "store/CppSQLite3Exception.h"

#include <array>
#include <utility>

#include "store/SqlCipher.h"

namespace {

// The names of the codes from SQLITE_OK to SQLITE_RANGE. Later codes (SQLITE_NOTADB on) have always shown as
// unknown, and messages keep them so.
constexpr auto kPrimaryCodeNames = std::to_array<const char*>({
    "SQLITE_OK",
    "SQLITE_ERROR",
    "SQLITE_INTERNAL",
    "SQLITE_PERM",
    "SQLITE_ABORT",
    "SQLITE_BUSY",
    "SQLITE_LOCKED",
    "SQLITE_NOMEM",
    "SQLITE_READONLY",
    "SQLITE_INTERRUPT",
    "SQLITE_IOERR",
    "SQLITE_CORRUPT",
    "SQLITE_NOTFOUND",
    "SQLITE_FULL",
    "SQLITE_CANTOPEN",
    "SQLITE_PROTOCOL",
    "SQLITE_EMPTY",
    "SQLITE_SCHEMA",
    "SQLITE_TOOBIG",
    "SQLITE_CONSTRAINT",
    "SQLITE_MISMATCH",
    "SQLITE_MISUSE",
    "SQLITE_NOLFS",
    "SQLITE_AUTH",
    "SQLITE_FORMAT",
    "SQLITE_RANGE",
});
// The table must cover every code from 0 to SQLITE_RANGE, so that a code can be used directly as
// its index.
static_assert(kPrimaryCodeNames.size() == SQLITE_RANGE + 1);

} // namespace

// For example, code 5 with detail x gives the message SQLITE_BUSY[5]: x.
CppSQLite3Exception::CppSQLite3Exception(int code, const std::string& detail, std::string fileName)
    : m_code(code)
    , m_message(std::string(errorCodeAsString(code)) + '[' + std::to_string(code) + "]: " + detail)
    , m_fileName(std::move(fileName))
{
}

const char* CppSQLite3Exception::errorCodeAsString(int code)
{
    if (code >= 0 && code < int(kPrimaryCodeNames.size())) {
        return kPrimaryCodeNames[code];
    }
    // Codes past the table, including extended result codes, fall through to this switch; any code
    // it does not name gives UNKNOWN_ERROR.
    switch (code) {
    case SQLITE_ROW:
        return "SQLITE_ROW";
    case SQLITE_DONE:
        return "SQLITE_DONE";
    case kCppSqliteError:
        return "CPPSQLITE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}
