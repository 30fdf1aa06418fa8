#include "platform/XmlNesting.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

// Where TinyXML's parse functions return a null pointer.
constexpr qsizetype kNull = -1;

// The length of the UTF-8 sequence each lead byte starts, as TinyXML counts it (1 for anything that is no lead byte).
int SequenceLength(unsigned char byte)
{
    if (byte >= 0xc2 && byte <= 0xdf) {
        return 2;
    }
    if (byte >= 0xe0 && byte <= 0xef) {
        return 3;
    }
    if (byte >= 0xf0 && byte <= 0xf4) {
        return 4;
    }
    return 1;
}

bool IsWhite(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\n' || c == '\r';
}

// TinyXML takes every byte from 127 up for a letter.
bool IsAlpha(unsigned char byte)
{
    return byte < 127 ? std::isalpha(byte) != 0 : true;
}

bool IsAlphaNum(unsigned char byte)
{
    return byte < 127 ? std::isalnum(byte) != 0 : true;
}

// TinyXML's case folding in UTF-8: the C library's below 128, a negative char included (glibc's tables cover -128 to
// 255), none above.
int ToLower(int v)
{
    return v < 128 ? std::tolower(v) : v;
}

enum class Node { kElement, kDeclaration, kComment, kCData, kUnknown };

// One reading of a text. Positions are indexes into it; reading at or past its end gives a NUL byte, as TinyXML
// reads the NUL that ends its string.
class Reader {
public:
    // TinyXML reads its string up to the first NUL byte.
    Reader(QByteArrayView xml, int depthLimit)
        : m_xml(xml.first(xml.indexOf('\0') < 0 ? xml.size() : xml.indexOf('\0')))
        , m_depthLimit(depthLimit)
    {
    }

    XmlReading Read();

private:
    char At(qsizetype p) const { return p >= 0 && p < m_xml.size() ? m_xml[p] : '\0'; }
    // TinyXML's "!p || !*p".
    bool Ends(qsizetype p) const { return p == kNull || At(p) == '\0'; }

    qsizetype SkipWhite(qsizetype p) const;
    bool Equal(qsizetype p, std::string_view tag, bool ignoreCase = false);
    bool EqualEndTag(qsizetype p, QByteArrayView name) const;
    qsizetype ReadName(qsizetype p);
    qsizetype Entity(qsizetype p) const;
    qsizetype Char(qsizetype p);
    qsizetype ReadText(qsizetype p, std::string_view end, bool trim);
    qsizetype Attribute(qsizetype p, QByteArrayView* name);
    Node Identify(qsizetype p);
    qsizetype Declaration(qsizetype p);
    qsizetype Comment(qsizetype p);
    qsizetype CData(qsizetype p);
    qsizetype Unknown(qsizetype p);
    qsizetype TextNode(qsizetype p);
    // The start tag of an element at p; kNull when TinyXML fails on it. Sets opened when it is no empty-element tag.
    qsizetype StartTag(qsizetype p, QByteArrayView* name, bool* opened);

    QByteArrayView m_xml;
    int m_depthLimit;
    XmlReading m_reading;
};

qsizetype Reader::SkipWhite(qsizetype p) const
{
    if (Ends(p)) {
        return kNull;
    }
    while (At(p) != '\0') {
        const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(At(at)); };
        // The byte order mark and the two non-characters U+FFFE and U+FFFF count as white space.
        if (byte(p) == 0xef
            && ((byte(p + 1) == 0xbb && byte(p + 2) == 0xbf) || (byte(p + 1) == 0xbf && byte(p + 2) == 0xbe)
                || (byte(p + 1) == 0xbf && byte(p + 2) == 0xbf))) {
            p += 3;
            continue;
        }
        if (!IsWhite(At(p))) {
            break;
        }
        ++p;
    }
    return p;
}

bool Reader::Equal(qsizetype p, std::string_view tag, bool ignoreCase)
{
    if (Ends(p)) {
        // TinyXML asserts here.
        m_reading.pastEnd = true;
        return false;
    }
    for (const char wanted : tag) {
        const char c = At(p++);
        if (c == '\0' || (ignoreCase ? ToLower(c) != ToLower(wanted) : c != wanted)) {
            return false;
        }
    }
    return true;
}

bool Reader::EqualEndTag(qsizetype p, QByteArrayView name) const
{
    if (At(p) != '<' || At(p + 1) != '/') {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (At(p + 2 + i) != name[i]) {
            return false;
        }
    }
    return true;
}

qsizetype Reader::ReadName(qsizetype p)
{
    if (p == kNull) {
        // TinyXML asserts here.
        m_reading.pastEnd = true;
        return kNull;
    }
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(At(at)); };
    if (byte(p) == 0 || !(IsAlpha(byte(p)) || byte(p) == '_')) {
        return kNull;
    }
    while (
        byte(p) != 0 && (IsAlphaNum(byte(p)) || byte(p) == '_' || byte(p) == '-' || byte(p) == '.' || byte(p) == ':')) {
        ++p;
    }
    return p;
}

// At an '&': past a character reference whose digits all read, kNull for one that does not; past a predefined
// entity; otherwise past the '&' alone.
qsizetype Reader::Entity(qsizetype p) const
{
    if (At(p + 1) == '#' && At(p + 2) != '\0') {
        const bool hex = At(p + 2) == 'x';
        if (hex && At(p + 3) == '\0') {
            return kNull;
        }
        const qsizetype semicolon = m_xml.indexOf(';', p + (hex ? 3 : 2));
        if (semicolon < 0) {
            return kNull;
        }
        // From the semicolon back to the 'x' or '#' nearest before it.
        for (qsizetype q = semicolon - 1; At(q) != (hex ? 'x' : '#'); --q) {
            const char c = At(q);
            const bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
            if (!digit) {
                return kNull;
            }
        }
        return semicolon + 1;
    }
    for (const std::string_view entity : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" }) {
        if (m_xml.sliced(p).startsWith(QByteArrayView(entity.data(), qsizetype(entity.size())))) {
            return p + qsizetype(entity.size());
        }
    }
    return p + 1;
}

// One character of text: a whole UTF-8 sequence, an entity, or a byte.
qsizetype Reader::Char(qsizetype p)
{
    const int length = SequenceLength(static_cast<unsigned char>(At(p)));
    if (length == 1) {
        return At(p) == '&' ? Entity(p) : p + 1;
    }
    for (int i = 1; i < length; ++i) {
        if (At(p + i) == '\0') {
            // TinyXML steps over the whole sequence all the same, past the end of its string.
            m_reading.pastEnd = true;
            return kNull;
        }
    }
    return p + length;
}

qsizetype Reader::ReadText(qsizetype p, std::string_view end, bool trim)
{
    if (trim) {
        p = SkipWhite(p);
    }
    while (!Ends(p) && !Equal(p, end)) {
        p = trim && IsWhite(At(p)) ? p + 1 : Char(p);
    }
    if (!Ends(p)) {
        p += qsizetype(end.size());
    }
    return Ends(p) ? kNull : p;
}

qsizetype Reader::Attribute(qsizetype p, QByteArrayView* name)
{
    p = SkipWhite(p);
    if (Ends(p)) {
        return kNull;
    }
    const qsizetype start = p;
    p = ReadName(p);
    if (Ends(p)) {
        return kNull;
    }
    if (name != nullptr) {
        *name = m_xml.sliced(start, p - start);
    }
    p = SkipWhite(p);
    if (Ends(p) || At(p) != '=') {
        return kNull;
    }
    p = SkipWhite(p + 1);
    if (Ends(p)) {
        return kNull;
    }
    if (At(p) == '\'' || At(p) == '"') {
        const char quote[] = { At(p), '\0' };
        return ReadText(p + 1, quote, false);
    }
    // An unquoted value runs to white space, '/' or '>'; a quote inside it is an error.
    while (!Ends(p) && !IsWhite(At(p)) && At(p) != '/' && At(p) != '>') {
        if (At(p) == '\'' || At(p) == '"') {
            return kNull;
        }
        ++p;
    }
    return p;
}

Node Reader::Identify(qsizetype p)
{
    if (Equal(p, "<?xml", true)) {
        return Node::kDeclaration;
    }
    if (Equal(p, "<!--")) {
        return Node::kComment;
    }
    if (Equal(p, "<![CDATA[")) {
        return Node::kCData;
    }
    if (Equal(p, "<!")) {
        return Node::kUnknown;
    }
    const auto next = static_cast<unsigned char>(At(p + 1));
    return IsAlpha(next) || next == '_' ? Node::kElement : Node::kUnknown;
}

// "<?xml", then up to a '>' outside the values of its version, encoding and standalone attributes.
qsizetype Reader::Declaration(qsizetype p)
{
    p += 5;
    while (!Ends(p)) {
        if (At(p) == '>') {
            return p + 1;
        }
        p = SkipWhite(p);
        if (Ends(p)) {
            break;
        }
        if (Equal(p, "version", true) || Equal(p, "encoding", true) || Equal(p, "standalone", true)) {
            p = Attribute(p, nullptr);
        } else {
            while (!Ends(p) && At(p) != '>' && !IsWhite(At(p))) {
                ++p;
            }
        }
    }
    return kNull;
}

qsizetype Reader::Comment(qsizetype p)
{
    p += 4;
    while (!Ends(p) && !Equal(p, "-->")) {
        ++p;
    }
    return Ends(p) ? p : p + 3;
}

qsizetype Reader::CData(qsizetype p)
{
    p += 9;
    while (!Ends(p) && !Equal(p, "]]>")) {
        ++p;
    }
    return ReadText(p, "]]>", false);
}

// Up to the first '>'.
qsizetype Reader::Unknown(qsizetype p)
{
    ++p;
    while (!Ends(p) && At(p) != '>') {
        ++p;
    }
    return Ends(p) ? p : p + 1;
}

// Text up to the next '<', which it stops at.
qsizetype Reader::TextNode(qsizetype p)
{
    p = ReadText(p, "<", true);
    return Ends(p) ? kNull : p - 1;
}

qsizetype Reader::StartTag(qsizetype p, QByteArrayView* name, bool* opened)
{
    p = SkipWhite(p + 1);
    const qsizetype start = p;
    p = ReadName(p);
    if (Ends(p)) {
        return kNull;
    }
    *name = m_xml.sliced(start, p - start);
    std::vector<QByteArrayView> attributes;
    while (true) {
        p = SkipWhite(p);
        if (Ends(p)) {
            return kNull;
        }
        if (At(p) == '/') {
            *opened = false;
            return At(p + 1) == '>' ? p + 2 : kNull;
        }
        if (At(p) == '>') {
            *opened = true;
            return p + 1;
        }
        QByteArrayView attribute;
        p = Attribute(p, &attribute);
        if (Ends(p) || std::find(attributes.begin(), attributes.end(), attribute) != attributes.end()) {
            return kNull;
        }
        attributes.push_back(attribute);
        m_reading.attributes = std::max(m_reading.attributes, int(attributes.size()));
        if (m_reading.attributes > kMaxXmlAttributes) {
            return kNull;
        }
    }
}

XmlReading Reader::Read()
{
    // The names of the open elements, innermost last.
    std::vector<QByteArrayView> open;
    qsizetype p = SkipWhite(0);
    while (!Ends(p) && !m_reading.pastEnd && m_reading.attributes <= kMaxXmlAttributes) {
        if (At(p) != '<') {
            if (open.empty()) {
                // The document holds nodes only; text ends it.
                break;
            }
            p = TextNode(p);
        } else if (!open.empty() && Equal(p, "</")) {
            // The innermost element's end tag, "</name", white space, '>'; anything else ends the parse.
            if (!EqualEndTag(p, open.back())) {
                break;
            }
            p = SkipWhite(p + 2 + open.back().size());
            if (Ends(p) || At(p) != '>') {
                break;
            }
            ++p;
            open.pop_back();
        } else {
            switch (Identify(p)) {
            case Node::kElement: {
                const int depth = int(open.size()) + 1;
                if (depth > m_depthLimit) {
                    m_reading.depth = m_depthLimit + 1;
                    return m_reading;
                }
                m_reading.depth = std::max(m_reading.depth, depth);
                QByteArrayView name;
                bool opened = false;
                p = StartTag(p, &name, &opened);
                if (p != kNull && opened) {
                    open.push_back(name);
                }
                break;
            }
            case Node::kDeclaration:
                p = Declaration(p);
                break;
            case Node::kComment:
                p = Comment(p);
                break;
            case Node::kCData:
                p = CData(p);
                break;
            case Node::kUnknown:
                p = Unknown(p);
                break;
            }
        }
        p = SkipWhite(p);
    }
    return m_reading;
}

} // namespace

XmlReading ReadAsTinyXml(QByteArrayView xml, int depthLimit)
{
    return Reader(xml, depthLimit).Read();
}

bool XmlNestingWithin(QByteArrayView xml, int maxDepth)
{
    const XmlReading reading = ReadAsTinyXml(xml, maxDepth);
    return reading.depth <= maxDepth && reading.attributes <= kMaxXmlAttributes && !reading.pastEnd;
}
