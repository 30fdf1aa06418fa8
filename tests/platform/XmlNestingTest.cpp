#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <tinyxml.h>

#include <QByteArray>

#include "platform/XmlNesting.h"
#include "support/TinyXmlDepth.h"

namespace {

constexpr int kLimit = 32;

QByteArray Repeated(const char* part, int count)
{
    return QByteArray(part).repeated(count);
}

QByteArray Attributes(int count)
{
    QByteArray tag = "<r";
    for (int i = 0; i < count; ++i) {
        tag += " a" + QByteArray::number(i) + "=''";
    }
    return tag + "/>";
}

TEST(XmlNestingTest, NodesEndWhereTinyXmlEndsThem)
{
    const QByteArray deep = Repeated("<a>", 40);
    const struct {
        const char* name;
        QByteArray xml;
        int depth;
    } cases[] = {
        // Nodes that end sooner than a reader looking for their XML ends would take them to.
        { "a \"<?\" node ends at its first '>', not at \"?>\"", "<? >" + deep + "?>", 40 },
        { "so does the declaration, outside its attribute values", "<?xml version=\"1.0\">" + deep + "?>", 40 },
        { "end tags at the top level are skipped, not counted", Repeated("</x>", 50) + deep, 40 },
        { "a NUL byte ends the text", QByteArray("<r>\0", 4) + deep, 1 },
        // Markup that TinyXML reads as no element at all.
        { "markup in comments, CDATA and attribute values",
            "<r a='" + deep + "'><!--" + deep + "--><![CDATA[" + deep + "]]></r>", 1 },
        { "a declaration's quoted value holding '>'", "<?xml version='>" + deep + "'?><r/>", 1 },
        { "a comment opened by \"<!-->\" runs on to the next \"-->\"", "<r><!-->" + deep + "--></r>", 1 },
        { "'<' and a blank start no element", "<r>" + Repeated("< a>", 40) + "</r>", 1 },
        { "references to '<'", "<r>&lt;a&gt;&#60;a>&#x3c;a></r>", 1 },
        { "a UTF-8 lead byte takes the '<' after it", "<r>x\xe3<a><a><a></r>", 3 },
        { "empty-element tags contain nothing", "<r>" + Repeated("<a/>", 100) + "</r>", 2 },
        // TinyXML stops at its first error and reads nothing after it.
        { "a wrong end tag", "<r></x>" + deep, 1 },
        { "a blank inside \"/>\"", "<r><a / >" + deep, 2 },
        { "a repeated attribute", "<r><a b='1' b='2'>" + deep, 2 },
        { "text at the top level", "x<r>" + deep, 0 },
        { "up to the limit", Repeated("<a>", kLimit), kLimit },
        { "one past it", Repeated("<a>", kLimit + 1), kLimit + 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlReading reading = ReadAsTinyXml(c.xml, 1000);
        EXPECT_EQ(reading.depth, c.depth);
        EXPECT_FALSE(reading.pastEnd);
        EXPECT_EQ(TinyXmlDepth(c.xml.constData()), c.depth);
        EXPECT_EQ(XmlNestingWithin(c.xml, kLimit), c.depth <= kLimit);
    }
}

TEST(XmlNestingTest, DepthIsCountedOnlyUpToTheLimit)
{
    // Nesting far beyond any stack: the reading stops once past the limit.
    const QByteArray deep = "<v>" + Repeated("<a>", 5'000'000);
    EXPECT_EQ(ReadAsTinyXml(deep, 8).depth, 9);
    EXPECT_FALSE(XmlNestingWithin(deep, 8));
}

TEST(XmlNestingTest, TextThatTinyXmlReadsPastTheEndOfIsRefused)
{
    // In UTF-8 TinyXML steps over a whole multi-byte character, also when the text ends inside it.
    for (const QByteArray& xml : { QByteArray("<r>x\xe3\x81"), QByteArray("<r>\xf0"), QByteArray("<r a='\xc3") }) {
        SCOPED_TRACE(xml.toHex().toStdString());
        EXPECT_TRUE(ReadAsTinyXml(xml, kLimit).pastEnd);
        EXPECT_FALSE(XmlNestingWithin(xml, kLimit));
    }
    // A whole character at the end is read as usual.
    EXPECT_TRUE(XmlNestingWithin(QByteArray("<r>x\xe3\x81\x82"), kLimit));
}

TEST(XmlNestingTest, ElementsWithTooManyAttributesAreRefused)
{
    EXPECT_TRUE(XmlNestingWithin(Attributes(kMaxXmlAttributes), kLimit));
    EXPECT_EQ(TinyXmlDepth(Attributes(kMaxXmlAttributes).constData()), 1);
    EXPECT_FALSE(XmlNestingWithin(Attributes(kMaxXmlAttributes + 1), kLimit));
}

} // namespace
