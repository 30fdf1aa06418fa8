#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Conversions between the program's wide text (UTF-16) and 8-bit text. The system's 8-bit and OEM character set is
// the locale's (nl_langinfo(CODESET)); the plain C locale counts as UTF-8, as it does for Qt.
std::string SystemCodeSet();

// Converts text between two iconv character sets; characters the target lacks become '?' (U+FFFD in UTF-16) and
// invalid input is skipped the same way. None when iconv does not know a character set.
std::optional<std::string> ConvertText(std::string_view bytes, const char* from, const char* to);

// 8-bit text of the system character set to wide text with its terminator; fails without writing when the
// destination is too small.
bool ToWide(std::string_view text, std::span<char16_t> destination);

// Wide text to the system's OEM character set with its terminator; fails without writing when too small.
bool ToOemText(std::u16string_view text, std::span<char> destination);

// Wide text to the system character set, without a length limit.
std::string ToLocalText(std::u16string_view text);

// Wide text (zero-terminated) to the given character set with its terminator. Returns the destination, or none when
// a pointer is missing, the character set is unknown or the result does not fit.
char* ToCodePageText(char* destination, const char16_t* text, std::size_t capacity, const char* codePage);
