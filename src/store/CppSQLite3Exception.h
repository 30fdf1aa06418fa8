#pragma once

#include <exception>
#include <string>

// A database failure: an SQLite result code (or kCppSqliteError for errors this layer finds itself), the message
// "NAME[code]: detail" and, when known, the database file it happened on.
class CppSQLite3Exception : public std::exception {
public:
    static constexpr int kCppSqliteError = 1000;

    CppSQLite3Exception(int code, const std::string& detail, std::string fileName = {});

    int errorCode() const { return m_code; }
    const std::string& errorMessage() const { return m_message; }
    // The file name in the file system's encoding; empty for errors of no file.
    const std::string& fileName() const { return m_fileName; }
    const char* what() const noexcept override { return m_message.c_str(); }

    // "SQLITE_BUSY" for 5, "CPPSQLITE_ERROR" for 1000, "UNKNOWN_ERROR" for codes without a name.
    static const char* errorCodeAsString(int code);

private:
    int m_code;
    std::string m_message;
    std::string m_fileName;
};
