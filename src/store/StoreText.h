#pragma once

#include <cstddef>
#include <string>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/TextConversion.h"

// Longest alarm or note content the stores accept, in UTF-16 units.
inline constexpr qsizetype kMaxContentLength = 450;

// The length of a record identifier: a GUID in braces.
inline constexpr std::size_t kRecordIdLength = 38;

// A new record identifier: a fresh GUID as "{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}".
std::string NewRecordId();

// A time stamp as the tables store it: "%Y-%m-%d %H:%M:%S" in local time.
std::string NowText(const QDateTime& now);

// Wide text in the stored 8-bit form, without a length limit.
std::string StoredText(QStringView text);

// Wide text in the stored 8-bit form for the short alarm columns: empty when the result with its terminator needs
// more than 256 bytes.
std::string ShortStoredText(QStringView text);

// The characters of text, each once and in order, that do not come back unchanged from the character set codeSet:
// the store would keep each of them as '?', so the stores refuse text that has any. A character set iconv does not
// know holds nothing.
QStringList UnstorableCharacters(QStringView text, const std::string& codeSet = SystemCodeSet());

// Stored 8-bit text back to wide text.
QString ShownText(const std::string& stored);
