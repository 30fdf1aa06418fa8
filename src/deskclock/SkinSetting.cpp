/*
 * Turns the bytes of a skin's setting.xml into a SkinSetting. Size and nesting depth are checked
 * before TinyXML parses. The root's first four child elements are then read by position, each
 * through ThreeTexts. Each element's file text becomes a QString, and its x and y texts become a
 * QPoint through LeadingInteger.
 */
#include "deskclock/SkinSetting.h"

#include <array>
#include <limits>

#include <tinyxml.h>

#include "platform/XmlNesting.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first three child elements' texts of an element: file name, x and y.
std::optional<std::array<QByteArray, 3>> ThreeTexts(const TiXmlElement* element)
{
    std::array<QByteArray, 3> texts;
    const TiXmlElement* child = element->FirstChildElement();
    for (QByteArray& text : texts) {
        // A child that is empty or holds only elements has no text, so the whole setting fails.
        if (child == nullptr || child->GetText() == nullptr) {
            return std::nullopt;
        }
        text = QByteArray(child->GetText());
        child = child->NextSiblingElement();
    }
    return texts;
}

} // namespace

int LeadingInteger(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One past int's maximum, so "-2147483648" negates to exactly int's minimum, while
    // "+2147483648" is clamped down to the maximum.
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at each step keeps a long run of digits from overflowing qint64. For example, "
        // -12px" gives -12.
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    value = negative ? -value : value;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<SkinSetting> ParseSkinSetting(const QByteArray& xml)
{
    // Both limits are checked before Parse, so TinyXML only ever sees input within them.
    if (xml.size() > kMaxSkinSettingBytes || !XmlNestingWithin(xml, kMaxSkinSettingDepth)) {
        return std::nullopt;
    }
    TiXmlDocument document;
    document.Parse(xml.constData(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || root == nullptr) {
        return std::nullopt;
    }

    // parts[0] is the dial, then the hour, minute and second hands.
    std::array<std::array<QByteArray, 3>, 4> parts;
    const TiXmlElement* element = root->FirstChildElement();
    for (auto& part : parts) {
        if (element == nullptr) {
            return std::nullopt;
        }
        const auto texts = ThreeTexts(element);
        if (!texts) {
            return std::nullopt;
        }
        part = *texts;
        element = element->NextSiblingElement();
    }

    const auto point = [](const std::array<QByteArray, 3>& texts) {
        return QPoint(LeadingInteger(texts[1]), LeadingInteger(texts[2]));
    };
    const auto hand = [&point](const std::array<QByteArray, 3>& texts) {
        return SkinHand { QString::fromUtf8(texts[0]), point(texts) };
    };
    // The dial has no SkinHand: its file and point fill dialFile and centre directly.
    return SkinSetting { QString::fromUtf8(parts[0][0]), point(parts[0]), hand(parts[1]), hand(parts[2]),
        hand(parts[3]) };
}
