#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "deskclock/SkinSetting.h"

namespace {

// Bytes that end, NUL included, right before a page that may not be read, so reading past them faults at once.
class GuardedBytes {
public:
    explicit GuardedBytes(const QByteArray& bytes)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_size = (std::size_t(bytes.size()) + 1 + page - 1) / page * page + page;
        m_map = static_cast<char*>(mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_map + m_size - page, page, PROT_NONE);
        char* start = m_map + m_size - page - (bytes.size() + 1);
        std::memcpy(start, bytes.constData(), std::size_t(bytes.size()) + 1);
        m_bytes = QByteArray::fromRawData(start, bytes.size());
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes() { munmap(m_map, m_size); }

    const QByteArray& Bytes() const { return m_bytes; }

private:
    char* m_map = nullptr;
    std::size_t m_size = 0;
    QByteArray m_bytes;
};

TEST(SkinSettingTest, ReadsByPositionIgnoringNamesAttributesAndComments)
{
    const auto setting = ParseSkinSetting(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a skin -->
<anything version="2">
  <a><f>face.png</f><n>100</n><n>98</n></a>
  <!-- the hands follow -->
  <b kind="hour"><x>h.png</x><x>7</x><x>60</x><extra>ignored</extra></b>
  <b><x>m.png</x><x> 4</x><x>+80</x></b>
  <c><y>s ü.png</y><y>-2</y><y>90px</y></c>
  <d><ignored>fifth</ignored></d>
</anything>)");
    ASSERT_TRUE(setting.has_value());
    EXPECT_EQ(setting->dialFile, QStringLiteral("face.png"));
    EXPECT_EQ(setting->centre, QPoint(100, 98));
    EXPECT_EQ(setting->hour.file, QStringLiteral("h.png"));
    EXPECT_EQ(setting->hour.pivot, QPoint(7, 60));
    EXPECT_EQ(setting->minute.file, QStringLiteral("m.png"));
    EXPECT_EQ(setting->minute.pivot, QPoint(4, 80));
    EXPECT_EQ(setting->second.file, QStringLiteral("s ü.png"));
    EXPECT_EQ(setting->second.pivot, QPoint(-2, 90));
}

TEST(SkinSettingTest, LeadingIntegerReadsTheNumberAtTheStart)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        { "42", 42 },
        { " \t\n-17abc", -17 },
        { "+8", 8 },
        { "abc", 0 },
        { "", 0 },
        { "- 5", 0 },
        { "3.9", 3 },
        { "99999999999999999999", INT_MAX },
        { "-99999999999999999999", INT_MIN },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingInteger(QByteArray(c.text)), c.value);
    }
}

TEST(SkinSettingTest, RefusesWhatLacksAPartOrIsNoXml)
{
    const char* const hands = "<h><f>h</f><x>1</x><y>2</y></h><m><f>m</f><x>1</x><y>2</y></m>";
    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        { "empty file", "" },
        { "not XML", "dial.png 100 100" },
        { "unclosed element", "<c><d><f>d</f><x>1</x><y>1</y></d>" },
        { "three parts", QByteArray("<c><d><f>d</f><x>1</x><y>1</y></d>") + hands + "</c>" },
        { "a part with two children",
            QByteArray("<c><d><f>d</f><x>1</x><y>1</y></d>") + hands + "<s><f>s</f><x>1</x></s></c>" },
        { "a child without text",
            QByteArray("<c><d><f>d</f><x>1</x><y>1</y></d>") + hands + "<s><f>s</f><x/><y>1</y></s></c>" },
        { "a child holding an element",
            QByteArray("<c><d><f><g>d</g></f><x>1</x><y>1</y></d>") + hands + "<s><f>s</f><x>1</x><y>1</y></s></c>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseSkinSetting(c.xml).has_value());
    }
}

TEST(SkinSettingTest, HugeOrDeeplyNestedFilesFailWithoutHarm)
{
    const QByteArray valid = "<c><d><f>d</f><x>1</x><y>1</y></d><h><f>h</f><x>1</x><y>2</y></h>"
                             "<m><f>m</f><x>1</x><y>2</y></m><s><f>s</f><x>1</x><y>2</y></s></c>";
    ASSERT_TRUE(ParseSkinSetting(valid).has_value());

    // Valid, but padded beyond the limit with a comment.
    const QByteArray padded = valid + "<!--" + QByteArray(kMaxSkinSettingBytes, 'x') + "-->";
    EXPECT_FALSE(ParseSkinSetting(padded).has_value());

    // Nesting that a recursive parser would follow to the end of its stack, within the size limit.
    const QByteArray deep = QByteArray("<a>").repeated(21000);
    ASSERT_LT(deep.size(), kMaxSkinSettingBytes);
    EXPECT_FALSE(ParseSkinSetting(deep).has_value());
    // The same behind a node that TinyXML ends at its first '>', where a reader looking for "?>" would skip it all.
    const QByteArray hidden = "<? >" + QByteArray("<a>").repeated(21500) + "?>";
    ASSERT_LT(hidden.size(), kMaxSkinSettingBytes);
    EXPECT_FALSE(ParseSkinSetting(hidden).has_value());

    // A whole skin whose second hand holds nesting: markup in comments, CDATA and attribute values counts for
    // nothing, so the limit is neither reached early nor passed unnoticed.
    const auto nested = [](int levels) {
        return QByteArray("<c a=\"/>\"><!-- <y><y> --><d><f>d</f><x>1</x><y>1</y></d>")
            + "<h><f>h</f><x>1</x><y>2</y></h><m><f>m</f><x>1</x><y>2</y></m><s><f>s</f><x>1</x><y>2</y>"
            + "<![CDATA[<z><z>]]>" + QByteArray("<e>").repeated(levels) + QByteArray("</e>").repeated(levels)
            + "</s></c>";
    };
    EXPECT_TRUE(ParseSkinSetting(nested(kMaxSkinSettingDepth - 2)).has_value());
    EXPECT_FALSE(ParseSkinSetting(nested(kMaxSkinSettingDepth - 1)).has_value());
}

TEST(SkinSettingTest, FileEndingInsideACharacterIsNotReadPastItsEnd)
{
    // TinyXML steps over a whole UTF-8 sequence even where the text ends inside it.
    for (const char* xml : { "<c><d><f>d\xe3", "<c><d><f>\xf0\x9f", "<c a='\xc3" }) {
        SCOPED_TRACE(QByteArray(xml).toHex().toStdString());
        const GuardedBytes bytes { QByteArray(xml) };
        EXPECT_FALSE(ParseSkinSetting(bytes.Bytes()).has_value());
    }
}

} // namespace
