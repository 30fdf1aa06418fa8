/*
 * Checks conversions between UTF-8, UTF-16 and named character sets. Destination buffers are fixed
 * in size: a conversion that does not fit fails and leaves the buffer untouched, while characters
 * with no form in the target set become '?'.
 */
#include <array>

#include <gtest/gtest.h>

#include "platform/TextConversion.h"

namespace {

// The tests run under a UTF-8 locale (LANG=C.UTF-8), where the system character set is UTF-8.
TEST(TextConversionTest, SystemCharacterSetIsTheLocales)
{
    EXPECT_EQ(SystemCodeSet(), "UTF-8");
}

TEST(TextConversionTest, ToWideConvertsAndTerminates)
{
    std::array<char16_t, 8> buffer {};
    // Filling with '#' means the comparison only passes if ToWide writes its own terminator.
    buffer.fill(u'#');
    // Each of the two Chinese characters is one UTF-16 unit, so the text needs six units plus the
    // terminator, which fits in eight.
    ASSERT_TRUE(ToWide("闹钟 ok", buffer));
    EXPECT_EQ(std::u16string(buffer.data()), u"闹钟 ok");
}

TEST(TextConversionTest, TooSmallDestinationsFailWithoutWriting)
{
    std::array<char16_t, 5> wide {};
    wide.fill(u'#');
    // Five units and the terminator need six.
    EXPECT_FALSE(ToWide("abcde", wide));
    EXPECT_EQ(std::u16string_view(wide.data(), wide.size()), u"#####");

    std::array<char, 6> narrow {};
    narrow.fill('#');
    // Two Chinese characters are six bytes in UTF-8, seven with the terminator.
    EXPECT_FALSE(ToOemText(u"闹钟", narrow));
    EXPECT_EQ(std::string_view(narrow.data(), narrow.size()), "######");
    // Six bytes and the terminator fit exactly in seven.
    std::array<char, 7> exact {};
    EXPECT_TRUE(ToOemText(u"闹钟", exact));
    EXPECT_STREQ(exact.data(), "闹钟");
}

TEST(TextConversionTest, ToCodePageTextConvertsToTheGivenCharacterSet)
{
    char buffer[16];
    ASSERT_EQ(ToCodePageText(buffer, u"闹钟", sizeof buffer, "GBK"), buffer);
    EXPECT_STREQ(buffer, "\xC4\xD6\xD6\xD3");
    // A null destination, a null source, an unknown character set, or a buffer too small for the
    // output and its terminator all give nullptr. The last case needs five bytes but has only
    // four.
    EXPECT_EQ(ToCodePageText(nullptr, u"x", 4, "GBK"), nullptr);
    EXPECT_EQ(ToCodePageText(buffer, nullptr, sizeof buffer, "GBK"), nullptr);
    EXPECT_EQ(ToCodePageText(buffer, u"x", sizeof buffer, "NO-SUCH-CHARSET"), nullptr);
    EXPECT_EQ(ToCodePageText(buffer, u"闹钟", 4, "GBK"), nullptr);
}

TEST(TextConversionTest, UnconvertibleCharactersBecomeQuestionMarks)
{
    // A character with no ISO-8859-1 form becomes a single '?', whether it is three or four bytes
    // long in UTF-8.
    EXPECT_EQ(ConvertText("a\xE2\x82\xAC"
                          "b",
                  "UTF-8", "ISO-8859-1"),
        std::optional<std::string>("a?b"));
    EXPECT_EQ(ConvertText("a\xF0\x9F\x98\x80"
                          "b",
                  "UTF-8", "ISO-8859-1"),
        std::optional<std::string>("a?b"));
    // A broken UTF-8 sequence is replaced and the rest still converts.
    EXPECT_EQ(ConvertText("a\xFF"
                          "b",
                  "UTF-8", "ISO-8859-1"),
        std::optional<std::string>("a?b"));
}

TEST(TextConversionTest, LocalTextRoundTrips)
{
    // The last character lies outside the 16-bit range and takes two UTF-16 units, so the round
    // trip checks that the pair survives. The ten units and the terminator fit in 32.
    const std::u16string text = u"便笺 Note 😀";
    const std::string local = ToLocalText(text);
    EXPECT_EQ(local, "便笺 Note 😀");
    std::array<char16_t, 32> back {};
    ASSERT_TRUE(ToWide(local, back));
    EXPECT_EQ(std::u16string(back.data()), text);
}

} // namespace
