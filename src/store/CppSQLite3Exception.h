#pragma once

#include <exception>
#include <string>

// A database failure: an SQLite result code (or kCppSqliteError for errors this layer finds itself) and the message
// "NAME[code]: detail".
class CppSQLite3Exception : public std::exception {
public:
    static constexpr int kCppSqliteError = 1000;

    CppSQLite3Exception(int code, const std::string& detail);

    int errorCode() const { return m_code; }
    const std::string& errorMessage() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

    // "SQLITE_BUSY" for 5, "CPPSQLITE_ERROR" for 1000, "UNKNOWN_ERROR" for codes without a name.
    static const char* errorCodeAsString(int code);

private:
    int m_code;
    std::string m_message;
};
