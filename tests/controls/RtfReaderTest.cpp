#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include "controls/RtfPictures.h"
#include "controls/RtfReader.h"
#include "RtfTestDocuments.h"

namespace {

QString Read(const QByteArray& rtf)
{
    QTextDocument document;
    ReadRtf(rtf, document);
    return document.toPlainText();
}

// The format of the first character of text in the document.
QTextCharFormat FormatOf(const QTextDocument& document, const QString& text)
{
    const QTextCursor found = document.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor at(found);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

struct TextCase {
    const char* name;
    QByteArray rtf;
    const char* text;
};

class RtfTextTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(RtfTextTest, ReadsTheText)
{
    EXPECT_EQ(Read(GetParam().rtf).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, RtfTextTest,
    ::testing::Values(TextCase { "gbk_document", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}", "你好" },
        TextCase { "big5_document", "{\\rtf1\\ansi\\ansicpg950 \\'a7\\'41\\'a6\\'6e}", "你好" },
        TextCase { "font_charset_over_document",
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}\\f0 caf\\'e9 "
            "\\f1\\'d6\\'d0}",
            "café 中" },
        TextCase { "unicode_with_fallback", "{\\rtf1\\uc1\\u20013?\\u25991?}", "中文" },
        TextCase { "unicode_with_two_byte_fallback", "{\\rtf1\\ansicpg936\\uc2\\u20013\\'d6\\'d0 x}", "中 x" },
        TextCase { "surrogate_pair", "{\\rtf1\\u-10179?\\u-8704?}", "😀" },
        TextCase { "unknown_destinations_skipped",
            "{\\rtf1{\\*\\generator Foo;}{\\*\\unknown hidden}{\\info{\\title T}}A}", "A" },
        TextCase { "unknown_words_ignored", "{\\rtf1\\nosuchword12 A\\zzz B}", "AB" },
        TextCase { "field_result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link" },
        TextCase {
            "table_cells", "{\\rtf1\\trowd\\cellx100\\cellx200 a\\intbl\\cell b\\cell\\row after}", "a\tb\t\nafter" },
        TextCase { "special_characters",
            "{\\rtf1 a\\tab b\\line c\\~d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\{\\}\\\\}",
            "a\tb\nc d—–•‘’“”{}\\" },
        TextCase { "paragraphs", "{\\rtf1 one\\par two\\par\n}", "one\ntwo\n" },
        TextCase { "plain_text_memo", "just text\nsecond line", "just text\nsecond line" }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

INSTANTIATE_TEST_SUITE_P(DamagedInput, RtfTextTest,
    ::testing::Values(TextCase { "unclosed_groups", "{\\rtf1 abc{\\b def{\\i ghi", "abcdefghi" },
        TextCase { "extra_closing_braces", "{\\rtf1 abc}}}} more", "abc" },
        TextCase { "cut_in_control_word", "{\\rtf1 abc\\", "abc" },
        TextCase { "cut_in_hex_byte", "{\\rtf1\\ansicpg936 abc\\'c", "abc" },
        TextCase { "cut_in_double_byte_character", "{\\rtf1\\ansicpg936 abc\\'c4", "abc?" },
        TextCase { "cut_in_picture", "{\\rtf1 abc{\\pict\\pngblip 89504e", "abc" },
        TextCase { "huge_numbers",
            "{\\rtf1\\fs99999999999999999999\\f-99999999999999\\cf4294967297 a\\u99999999999?b\\li-99999999999 "
            "c\\uc99999999999 d\\sb99999999999\\ilvl99999999999\\ls99999999999 e}",
            "abcde" },
        TextCase { "huge_binary_length", "{\\rtf1 a{\\pict\\bin99999999999 xyz}b}", "a" },
        TextCase { "bad_hex_escape", "{\\rtf1 a\\'zz b}", "a b" },
        TextCase { "control_characters", QByteArray("{\\rtf1 a\\u0?b\\u10?c\x01\x00 d}", 24), "ab\nc d" }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RtfReaderTest, DeepNestingIsReadWithoutRecursionOrHang)
{
    for (const int depth : { 50'000, 1'000'000 }) {
        const QByteArray rtf = "{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " z}";
        EXPECT_EQ(Read(rtf).toStdString(), "adeep z");
    }
}

TEST(RtfReaderTest, CharacterFormattingOfOtherWriters)
{
    QTextDocument document;
    ReadRtf("{\\rtf1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss{\\*\\panose 0}Arial;}}"
            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
            "\\f0\\fs20 small {\\f1\\fs36\\b\\i\\ul\\strike\\cf1\\chcbpat2 big} {\\super up}{\\ulnone none}\\par}",
        document);
    const QTextCharFormat small = FormatOf(document, QStringLiteral("small"));
    EXPECT_EQ(small.fontFamilies().toStringList(), QStringList { QStringLiteral("Times") });
    EXPECT_EQ(small.fontPointSize(), 10);
    EXPECT_LE(small.fontWeight(), QFont::Normal);
    const QTextCharFormat big = FormatOf(document, QStringLiteral("big"));
    EXPECT_EQ(big.fontFamilies().toStringList(), QStringList { QStringLiteral("Arial") });
    EXPECT_EQ(big.fontPointSize(), 18);
    EXPECT_EQ(big.fontWeight(), QFont::Bold);
    EXPECT_TRUE(big.fontItalic() && big.fontUnderline() && big.fontStrikeOut());
    EXPECT_EQ(big.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(big.background().color(), QColor(0, 0, 255));
    EXPECT_EQ(FormatOf(document, QStringLiteral("up")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_FALSE(FormatOf(document, QStringLiteral("none")).fontUnderline());
}

TEST(RtfReaderTest, ListsOfWordAndOfTheOlderKind)
{
    QTextDocument document;
    ReadRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}}\\listid7}"
            "{\\list{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00.;}}\\listid8}}"
            "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
            "\\pard\\ls1{\\listtext o\\tab}one\\par\\pard\\ls2 alpha\\par\\pard\\ls2 beta\\par"
            "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}{\\pntext 1.\\tab}old\\par\\pard plain}",
        document);
    const QStringList lines = document.toPlainText().split(u'\n');
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("one"), QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("old"),
            QStringLiteral("plain") }));
    const QTextListFormat::Style expected[] = { QTextListFormat::ListCircle, QTextListFormat::ListLowerAlpha,
        QTextListFormat::ListLowerAlpha, QTextListFormat::ListDecimal };
    QTextBlock block = document.begin();
    for (const QTextListFormat::Style style : expected) {
        ASSERT_NE(block.textList(), nullptr) << block.text().toStdString();
        EXPECT_EQ(block.textList()->format().style(), style) << block.text().toStdString();
        block = block.next();
    }
    EXPECT_EQ(block.textList(), nullptr);
    EXPECT_EQ(document.findBlockByNumber(2).textList()->itemText(document.findBlockByNumber(2)), QStringLiteral("b."));
}

TEST(RtfReaderTest, PicturesAreShownAndBrokenOnesLeftOut)
{
    const QByteArray png = SamplePng().toHex();
    const struct {
        const char* name;
        QByteArray rtf;
        int pictures;
    } cases[] = {
        { "png", "{\\rtf1 a{\\pict\\pngblip\\picwgoal360\\pichgoal360 " + png + "}b}", 1 },
        { "word_shape", "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\wmetafile8 00}}b}",
            1 },
        { "binary",
            "{\\rtf1 a{\\pict\\pngblip\\bin" + QByteArray::number(png.size() / 2) + " " + QByteArray::fromHex(png)
                + "}b}",
            1 },
        { "broken_hex", "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0azzzz}b}", 0 },
        { "odd_hex", "{\\rtf1 a{\\pict\\pngblip " + png.left(101) + "}b}", 0 },
        { "kind_mismatch", "{\\rtf1 a{\\pict\\jpegblip " + png + "}b}", 0 },
        { "metafile", "{\\rtf1 a{\\pict\\wmetafile8 0100090000}b}", 0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTextDocument document;
        ReadRtf(test.rtf, document);
        int pictures = 0;
        QString text;
        for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                ++pictures;
                EXPECT_FALSE(PictureBytes(document, it.fragment().charFormat().toImageFormat().name()).isEmpty());
            } else {
                text += it.fragment().text();
            }
        }
        EXPECT_EQ(pictures, test.pictures);
        EXPECT_EQ(text.toStdString(), "ab");
    }
}

TEST(RtfReaderTest, ReadingLeavesNothingToUndo)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("before"));
    ReadRtf("{\\rtf1 after}", document);
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.toPlainText(), QStringLiteral("after"));
}

} // namespace
