/*
 * Checks how language text is read from a language file. A fixture writes one English file into a
 * temporary program folder. One test reads a key straight from that file, and the others first
 * choose a language and a file through SetCurrentLanguage and then read through Text.
 */
#include <gtest/gtest.h>

#include "platform/LocalisedText.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

class LocalisedTextTest : public ::testing::Test {
protected:
    LocalisedTextTest()
    {
        m_folder.WriteFile(
            u"eng.ini"_s, "[Main]\nhello=Good day\ntwo_lines=first\\nsecond\n[EditNote]\ntitle=Edit note: %s\n");
    }
    // Puts back English with no file, so a language or file chosen by one test does not leak into
    // the next.
    ~LocalisedTextTest() override { SetCurrentLanguage(kEnglish, QString()); }

    QString File() const { return m_folder.Folder().File(u"eng.ini"); }

    TempProgramFolder m_folder;
};

TEST_F(LocalisedTextTest, BackslashNBecomesALineBreak)
{
    EXPECT_EQ(GetIniText(u"Main", u"two_lines", File()), u"first\nsecond"_s);
}

TEST_F(LocalisedTextTest, EnglishIsPaddedOtherLanguagesAreNot)
{
    struct Case {
        int index;
        const char16_t* key;
        const char16_t* expected;
    };
    const Case cases[] = {
        { kEnglish, u"hello", u" Good day " },
        { kEnglish, u"missing", u"  " },
        { kSimplifiedChinese, u"hello", u"Good day" },
        { kTraditionalChineseTaiwan, u"hello", u"Good day" },
        { kTraditionalChineseHongKong, u"missing", u"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SetCurrentLanguage(c.index, File());
        // The section is asked for as "main" while the file has [Main], so section names are
        // expected to match regardless of case.
        EXPECT_EQ(Text(u"main", c.key), QStringView(c.expected));
    }
}

TEST_F(LocalisedTextTest, MissingLanguageFileGivesBlanks)
{
    SetCurrentLanguage(kEnglish, m_folder.Folder().File(u"absent.ini"));
    EXPECT_EQ(Text(u"Main", u"hello"), u"  "_s);
}

} // namespace
