#include "store/StoreText.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <QUuid>

#include "platform/TextConversion.h"

using namespace Qt::StringLiterals;

namespace {

std::u16string_view AsUtf16(QStringView text)
{
    return { reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()) };
}

// Text written in codeSet and read back the way the store does (StoredText, then ShownText); none when iconv does not
// know codeSet.
std::optional<QString> RoundTrip(QStringView text, const std::string& codeSet)
{
    // Room for the widest character sets (four bytes a unit, more for UTF-7) and the shifts of stateful ones.
    std::vector<char> stored(static_cast<std::size_t>(text.size()) * 8 + 16);
    if (ToCodePageText(stored.data(), std::u16string(AsUtf16(text)).c_str(), stored.size(), codeSet.c_str())
        == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> utf8 = ConvertText(stored.data(), codeSet.c_str(), "UTF-8");
    if (!utf8) {
        return std::nullopt;
    }
    return QString::fromStdString(*utf8);
}

constexpr std::size_t kShortTextBuffer = 256;

} // namespace

std::string NewRecordId()
{
    const QUuid uuid = QUuid::createUuid();
    std::array<char, kRecordIdLength + 1> buffer {};
    std::snprintf(buffer.data(), buffer.size(), "{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}", uuid.data1,
        uuid.data2, uuid.data3, uuid.data4[0], uuid.data4[1], uuid.data4[2], uuid.data4[3], uuid.data4[4],
        uuid.data4[5], uuid.data4[6], uuid.data4[7]);
    return buffer.data();
}

std::string NowText(const QDateTime& now)
{
    return now.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s).toStdString();
}

std::string StoredText(QStringView text)
{
    // Plain ASCII (a memo's RTF, megabytes long) is the same in every system character set, so it needs no iconv.
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; })) {
        return text.toLatin1().toStdString();
    }
    return ToLocalText(AsUtf16(text));
}

std::string ShortStoredText(QStringView text)
{
    std::array<char, kShortTextBuffer> buffer {};
    return ToOemText(AsUtf16(text), buffer) ? std::string(buffer.data()) : std::string();
}

QString ShownText(const std::string& stored)
{
    const std::optional<std::string> utf8 = ConvertText(stored, SystemCodeSet().c_str(), "UTF-8");
    return QString::fromStdString(utf8.value_or(std::string()));
}

QStringList UnstorableCharacters(QStringView text, const std::string& codeSet)
{
    if (RoundTrip(text, codeSet) == text) {
        return {};
    }
    // Each character on its own, so the message can name the ones lost; a surrogate pair is one character.
    QStringList lost;
    for (qsizetype at = 0; at < text.size();) {
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const QString character = text.mid(at, pair ? 2 : 1).toString();
        at += character.size();
        if (!lost.contains(character) && RoundTrip(character, codeSet) != character) {
            lost.append(character);
        }
    }
    return lost;
}
