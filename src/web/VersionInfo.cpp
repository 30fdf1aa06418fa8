/*
 * Compares dotted versions part by part and reads the remote version out of the server's XML
 * answer. SplitFirst cuts one part off at a dot, LeadingNumber reads a signed decimal at its
 * start, and Compare orders two such numbers. Digits are compared as text, so a part of any length
 * never overflows. LocalVersion puts the built-in version into four parts. RemoteVersionFromAnswer
 * checks size and nesting before the XML parser sees the answer.
 */
#include "web/VersionInfo.h"

#include <cctype>
#include <utility>

#include <tinyxml.h>

#include "platform/XmlNesting.h"

namespace {

// A version part as a signed decimal number of any length: the sign and the digits without leading zeros.
struct Number {
    bool negative = false;
    std::string_view digits;
};

Number LeadingNumber(std::string_view text)
{
    // Leading whitespace is skipped before the sign and digits.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
    Number number;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        number.negative = text[at] == '-';
        ++at;
    }
    std::size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
        ++end;
    }
    // Leading zeros are stripped so that digit counts order magnitudes: "007" against "10" becomes
    // "7" against "10".
    while (at < end && text[at] == '0') {
        ++at;
    }
    number.digits = text.substr(at, end - at);
    // A lone sign or "-0" has no digits and counts as a plain 0, so no zero is ever negative.
    if (number.digits.empty()) {
        number.negative = false;
    }
    return number;
}

// Below 0 when a < b, 0 when equal, above 0 when a > b.
int Compare(const Number& a, const Number& b)
{
    // Signs differ only when one side is a nonzero negative, which is the smaller.
    if (a.negative != b.negative) {
        return a.negative ? -1 : 1;
    }
    int magnitude = 0;
    // With equal digit counts the text order is the numeric order.
    if (a.digits.size() != b.digits.size()) {
        magnitude = a.digits.size() < b.digits.size() ? -1 : 1;
    } else {
        magnitude = a.digits.compare(b.digits);
    }
    // Among negatives the larger magnitude is smaller: -12 against -3 gives magnitude 1, returned
    // as -1.
    return a.negative ? -magnitude : magnitude;
}

// Splits at the first dot: the head, and the rest after the dot (empty without one).
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view text)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return { text, {} };
    }
    return { text.substr(0, dot), text.substr(dot + 1) };
}

} // namespace

bool IsNewerVersion(std::string_view local, std::string_view remote)
{
    while (!local.empty() || !remote.empty()) {
        const auto [localHead, localRest] = SplitFirst(local);
        const auto [remoteHead, remoteRest] = SplitFirst(remote);
        const int order = Compare(LeadingNumber(localHead), LeadingNumber(remoteHead));
        if (order != 0) {
            return order < 0;
        }
        local = localRest;
        remote = remoteRest;
    }
    return false;
}

std::string LocalVersion()
{
    std::string_view rest = VELMORA_VERSION;
    std::string version;
    for (int part = 0; part < 4; ++part) {
        const auto [head, tail] = SplitFirst(rest);
        const Number number = LeadingNumber(head);
        if (!version.empty()) {
            version += '.';
        }
        version += number.negative ? "-" : "";
        version += number.digits.empty() ? std::string_view("0") : number.digits;
        rest = tail;
    }
    return version;
}

std::string ShownVersion()
{
    return VELMORA_VERSION;
}

std::optional<std::string> RemoteVersionFromAnswer(const std::string& answer)
{
    // Size is checked first, then nesting, and only then does the parser see the text.
    if (std::int64_t(answer.size()) > kMaxVersionAnswerBytes
        || !XmlNestingWithin(QByteArrayView(answer.data(), qsizetype(answer.size())), kMaxVersionNesting)) {
        return std::nullopt;
    }
    // Read as UTF-8, the encoding the nesting check reads it in (a version is plain ASCII either way).
    TiXmlDocument document;
    // Parsed from c_str, so a NUL byte ends the text the parser reads.
    document.Parse(answer.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        return std::nullopt;
    }
    const TiXmlElement* root = document.RootElement();
    // An answer like <info><version>1.2.3</version></info> yields "1.2.3"; a first child that is
    // not text yields none.
    const TiXmlElement* first = root != nullptr ? root->FirstChildElement() : nullptr;
    const TiXmlNode* content = first != nullptr ? first->FirstChild() : nullptr;
    if (content == nullptr || content->ToText() == nullptr) {
        return std::nullopt;
    }
    return std::string(content->Value());
}
