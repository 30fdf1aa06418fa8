/*
 * Wraps iconv for conversions between UTF-16 in native byte order and the locale's 8-bit character
 * set. ConvertText does all the work: it streams input through a fixed buffer and writes a
 * replacement for each character iconv rejects. It then skips that character by the length
 * UnconvertibleLength finds. The other functions pick the character sets and copy the result into
 * the caller's buffer with a terminator.
 */
#include "platform/TextConversion.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include <iconv.h>
#include <langinfo.h>

namespace {

// Native byte order lets the bytes of a char16_t string go to iconv exactly as they lie in memory.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

std::string_view AsBytes(std::u16string_view text)
{
    return { reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t) };
}

std::u16string FromBytes(const std::string& bytes)
{
    // An odd trailing byte is dropped by the integer division.
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    return text;
}

// Length of the character to skip when iconv meets one it cannot take: a whole UTF-8 sequence or surrogate pair
// when it is well formed, otherwise one unit.
std::size_t UnconvertibleLength(const char* from, const char* in, std::size_t inLeft)
{
    if (std::strncmp(from, "UTF-16", 6) == 0) {
        if (inLeft >= 4) {
            char16_t first;
            std::memcpy(&first, in, 2);
            // A high surrogate with a second unit after it is skipped as a pair of units; the
            // second unit is not checked.
            if (first >= 0xD800 && first <= 0xDBFF) {
                return 4;
            }
        }
        return std::min<std::size_t>(2, inLeft);
    }
    if (std::strcmp(from, "UTF-8") == 0) {
        const auto lead = static_cast<unsigned char>(in[0]);
        // The lead byte sets the length: 0xE3 gives 3 and 0xC3 gives 2, while ASCII and
        // continuation bytes (0x80 to 0xBF) give 1.
        const std::size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut short by the end of the input, or a lead of 0xF8 or above, skips one
        // byte.
        if (length > inLeft || lead >= 0xF8) {
            return 1;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                return 1;
            }
        }
        return length;
    }
    // Any other source character set skips one byte at a time.
    return 1;
}

} // namespace

std::string SystemCodeSet()
{
    const char* codeSet = nl_langinfo(CODESET);
    if (codeSet == nullptr || *codeSet == '\0' || std::strcmp(codeSet, "ANSI_X3.4-1968") == 0
        || std::strcmp(codeSet, "ASCII") == 0) {
        return "UTF-8";
    }
    return codeSet;
}

std::optional<std::string> ConvertText(std::string_view bytes, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    const bool toWide = std::strncmp(to, "UTF-16", 6) == 0;
    const std::string replacement = toWide ? std::string(AsBytes(u"\uFFFD")) : std::string("?");

    std::string result;
    char buffer[1024];
    // iconv's input parameter is not const, but iconv only advances the pointer and does not write
    // through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (true) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        // A final call with no input flushes any shift state.
        const std::size_t rc
            = inLeft > 0 ? iconv(cd, &in, &inLeft, &out, &outLeft) : iconv(cd, nullptr, nullptr, &out, &outLeft);
        result.append(buffer, out - buffer);
        if (rc != static_cast<std::size_t>(-1)) {
            // A flush call that produced no output ends the loop; a successful call with input
            // still left goes round again.
            if (inLeft == 0 && out == buffer) {
                break;
            }
            continue;
        }
        // E2BIG only means the buffer filled. Its bytes are already appended, so the loop
        // continues with an empty buffer.
        if (errno == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL: an unconvertible or broken character.
        if (inLeft == 0) {
            break;
        }
        // For UTF-8 input "a\xC3(", the lead 0xC3 is followed by a byte that is not a continuation
        // byte. One '?' is written and only 0xC3 is skipped, so '(' is still converted.
        result += replacement;
        const std::size_t skip = UnconvertibleLength(from, in, inLeft);
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return result;
}

bool ToWide(std::string_view text, std::span<char16_t> destination)
{
    const std::optional<std::string> converted = ConvertText(text, SystemCodeSet().c_str(), kUtf16);
    if (!converted) {
        return false;
    }
    const std::u16string wide = FromBytes(*converted);
    // The span needs room for the terminator too, so 5 characters need a span of 6.
    if (wide.size() + 1 > destination.size()) {
        return false;
    }
    std::copy(wide.begin(), wide.end(), destination.begin());
    destination[wide.size()] = u'\0';
    return true;
}

bool ToOemText(std::u16string_view text, std::span<char> destination)
{
    // The view is copied into a std::u16string because ToCodePageText takes a zero-terminated
    // string; a zero inside text ends the conversion at that point.
    return ToCodePageText(destination.data(), std::u16string(text).c_str(), destination.size(), SystemCodeSet().c_str())
        != nullptr;
}

std::string ToLocalText(std::u16string_view text)
{
    // An unknown character set gives an empty string instead of a failure.
    return ConvertText(AsBytes(text), kUtf16, SystemCodeSet().c_str()).value_or(std::string());
}

char* ToCodePageText(char* destination, const char16_t* text, std::size_t capacity, const char* codePage)
{
    if (destination == nullptr || text == nullptr || codePage == nullptr) {
        return nullptr;
    }
    const std::optional<std::string> converted = ConvertText(AsBytes(std::u16string_view(text)), kUtf16, codePage);
    if (!converted || converted->size() + 1 > capacity) {
        return nullptr;
    }
    // Nothing is written to destination until the size check has passed.
    std::memcpy(destination, converted->data(), converted->size());
    destination[converted->size()] = '\0';
    return destination;
}
