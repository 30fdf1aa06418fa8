/*
 * Tests ReadIniValue and WriteIniValue on a file in a temporary program folder. Lookup tests cover
 * case-insensitive names, trimming, quotes, missing entries, a byte order mark and a cut at 999
 * UTF-16 units. Write tests check that setting one key keeps the rest of a hand-edited file byte
 * for byte, including comments, line endings and bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Overwrites test.ini and returns its path for the read and write calls.
    QString Write(const QByteArray& content)
    {
        m_folder.WriteFile(u"test.ini"_s, content);
        return Path();
    }
    QString Path() const { return m_folder.Folder().File(u"test.ini"); }
    QByteArray Content() const { return m_folder.ReadFile(u"test.ini"_s); }

    TempProgramFolder m_folder;
};

TEST_F(IniFileTest, LookupRules)
{
    // Section and key names match regardless of case, and spaces around the key and value are
    // trimmed. Only the first of two keys differing in case is used. Quotes are removed while the
    // spaces inside them are kept.
    const QString path = Write("; a comment\n"
                               "[Other]\n"
                               "key=other section\n"
                               "[Settings]\n"
                               "  Language =  zh_cn  \n"
                               "language=second is ignored\n"
                               "quoted=\"  padded  \"\n"
                               "empty=\n"
                               "noequals\n"
                               "[settings]\n"
                               "late=found in a later block of the same name? no\n");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* expected;
    };
    const Case cases[] = {
        { u"settings", u"language", u"zh_cn" },
        { u"SETTINGS", u"LANGUAGE", u"zh_cn" },
        { u"settings", u"quoted", u"  padded  " },
        { u"settings", u"empty", u"" },
        { u"settings", u"noequals", u"" },
        { u"settings", u"missing", u"" },
        { u"missing", u"language", u"" },
        { u"other", u"key", u"other section" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(QString::fromUtf16(c.section) + u'/' + QString::fromUtf16(c.key)).toStdString());
        // Comparing with a QStringView lets an empty expected value match the empty result of any
        // missing entry.
        EXPECT_EQ(ReadIniValue(path, c.section, c.key), QStringView(c.expected));
    }
}

TEST_F(IniFileTest, MissingFileReadsEmpty)
{
    // A missing file reads as empty, the same as a missing key.
    EXPECT_EQ(ReadIniValue(m_folder.Folder().File(u"nothing.ini"), u"settings", u"language"), QString());
}

TEST_F(IniFileTest, ValuesAreCutAt999Units)
{
    // The cut counts UTF-16 units, not bytes: 1500 ASCII bytes and 1200 three-byte characters both
    // come back as 999 units.
    const QString path = Write("[s]\nlong=" + QByteArray(1500, 'x') + "\nchinese=" + QString(1200, u'钟').toUtf8());
    EXPECT_EQ(ReadIniValue(path, u"s", u"long").size(), 999);
    EXPECT_EQ(ReadIniValue(path, u"s", u"chinese"), QString(999, u'钟'));
}

TEST_F(IniFileTest, CutNeverSplitsASurrogatePair)
{
    // 998 letters and then emoji: unit 999 would be the first half of a pair.
    const QString path = Write("[s]\nk=" + QByteArray(998, 'a') + QString(u"😀😀"_s).toUtf8());
    const QString value = ReadIniValue(path, u"s", u"k");
    // The pair would take units 999 and 1000, so the value stops at 998 units rather than keep
    // half of it.
    EXPECT_EQ(value, QString(998, u'a'));
}

TEST_F(IniFileTest, ReadsUtf8WithByteOrderMark)
{
    // The three BOM bytes are skipped, so the first line is still read as a section header.
    const QString path = Write("\xEF\xBB\xBF[settings]\nlanguage=eng\n");
    EXPECT_EQ(ReadIniValue(path, u"settings", u"language"), u"eng"_s);
}

TEST_F(IniFileTest, WritingOneKeyLeavesTheRestOfAHandEditedFileAlone)
{
    struct Case {
        const char* name;
        QByteArray before;
        const char16_t* key;
        QByteArray after;
    };
    const Case cases[] = {
        { "replaces in place, keeping the file's spelling of the key and CRLF",
            "; mine\r\n[Settings]\r\nLanguage = zh_cn\r\nshowClock=yes\r\n\r\n[x]\r\na=1\r\n", u"language",
            "; mine\r\n[Settings]\r\nLanguage=eng\r\nshowClock=yes\r\n\r\n[x]\r\na=1\r\n" },
        { "adds a missing key after the section's last entry, before the blank line and the next section",
            "[settings]\nshowClock=yes\n; note\n\n[x]\na=1\n", u"language",
            "[settings]\nshowClock=yes\nlanguage=eng\n; note\n\n[x]\na=1\n" },
        { "adds a missing section at the end, finishing an unterminated last line", "[x]\na=1", u"language",
            "[x]\na=1\n[settings]\nlanguage=eng\n" },
        { "creates the file", "", u"language", "[settings]\nlanguage=eng\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty before-text removes the file instead, so the last case writes a file that does
        // not exist.
        if (c.before.isEmpty()) {
            QFile::remove(Path());
        } else {
            Write(c.before);
        }
        ASSERT_TRUE(WriteIniValue(Path(), u"settings", c.key, u"eng"));
        EXPECT_EQ(Content(), c.after);
        // Each written file must also read back through the lookup rules.
        EXPECT_EQ(ReadIniValue(Path(), u"settings", u"language"), u"eng"_s);
    }
}

TEST_F(IniFileTest, WriteKeepsByteOrderMarkAndNonUtf8Bytes)
{
    // The bytes B0 A1 are not valid UTF-8. Writing to another section must leave them, and the
    // BOM, unchanged.
    const QByteArray before = "\xEF\xBB\xBF[a]\nraw=\xB0\xA1\n[settings]\nnoteSkin=1\n";
    Write(before);
    ASSERT_TRUE(WriteIniValue(Path(), u"settings", u"noteSkin", u"7"));
    EXPECT_EQ(Content(), QByteArray("\xEF\xBB\xBF[a]\nraw=\xB0\xA1\n[settings]\nnoteSkin=7\n"));
}

TEST_F(IniFileTest, WriteToAnUnwritableFolderFails)
{
    // Missing parent folders are not created, so the write fails and returns false.
    EXPECT_FALSE(WriteIniValue(m_folder.Folder().File(u"no/such/folder/cfg.ini"), u"settings", u"language", u"eng"));
}

} // namespace
