/*
 * Feeds RTF written out by hand to ReadRtf and RtfReading and compares what lands in a
 * QTextDocument. The cases cover text decoded from other writers and from damaged input, tables
 * with merged and nested cells, table and character formats, size and depth limits, links, lists,
 * pictures, reading slice by slice, and the undo state afterwards. Cases that only need text run
 * as parameterized suites of TextCase; the others build a document per case. ContentText and
 * TableText describe a frame tree as text, with each table in brackets, so one string captures
 * tables, their nesting and their merged cells.
 */
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include "RtfTestDocuments.h"
#include "controls/RichTextLimits.h"
#include "controls/RtfPictures.h"
#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"

using namespace Qt::StringLiterals;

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
    // A cursor's charFormat is that of the character before it, so the position one past the
    // match's start reads the match's first character.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

struct TextCase {
    // name becomes the test's name through the lambda given to each suite.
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
        TextCase { "special_characters",
            "{\\rtf1 a\\tab b\\line c\\~d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\{\\}\\\\}",
            "a\tb\nc d—–•‘’“”{}\\" },
        TextCase { "paragraphs", "{\\rtf1 one\\par two\\par\n}", "one\ntwo\n" },
        TextCase { "plain_text_memo", "just text\nsecond line", "just text\nsecond line" }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// None of these may stop the reader; it keeps the text it has reached. An incomplete two-byte
// character ends as "?", and a \bin longer than the input takes everything after it.
// control_characters gives its length of 24 bytes because the literal holds a NUL byte, where a
// plain char* would end.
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

// Declared ahead, because ContentText and TableText call each other for tables inside cells.
QString TableText(const QTextTable& table);

// The text of a frame's or cell's content: paragraphs by line, a table in brackets.
QString ContentText(QTextFrame::iterator it)
{
    // Walks the direct children from the given start of a frame or cell. A block gives its text
    // and a table gives its TableText in brackets, joined with newlines. For example, a paragraph,
    // a table and a paragraph give "before\n[a|b]\nafter".
    QStringList parts;
    for (; !it.atEnd(); ++it) {
        if (const auto* table = qobject_cast<const QTextTable*>(it.currentFrame())) {
            parts.append(u'[' + TableText(*table) + u']');
        } else {
            parts.append(it.currentBlock().text());
        }
    }
    return parts.join(u'\n');
}

// A table as text: rows separated by "/", cells by "|", a merged cell's span after its text, the cells it covers as
// "~".
QString TableText(const QTextTable& table)
{
    QStringList rows;
    for (int row = 0; row < table.rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // cellAt returns the merged cell for any position it covers, with that cell's own row
            // and column at its top left; any other position is covered and written as "~".
            if (cell.row() != row || cell.column() != column) {
                cells.append(QStringLiteral("~"));
                continue;
            }
            QString text = ContentText(cell.begin());
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1) {
                // For example, a cell two columns wide in one row gives "wide<1x2>".
                text += QStringLiteral("<%1x%2>").arg(cell.rowSpan()).arg(cell.columnSpan());
            }
            cells.append(text);
        }
        rows.append(cells.join(u'|'));
    }
    return rows.join(u'/');
}

QString DocumentText(const QTextDocument& document)
{
    // Describes the whole document, starting from the root frame.
    return ContentText(document.rootFrame()->begin());
}

const QTextTable* FirstTable(const QTextDocument& document)
{
    // Only the root's first child frame is looked at; the result is null when there is none or it
    // is not a table.
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<const QTextTable*>(frames.front());
}

TEST(RtfReaderTest, TablesOfOtherWriters)
{
    // The empty lines around a table at the start or end are the paragraphs before and after it.
    // Shorter rows are padded to the widest row with empty cells. \cell with no \trowd or \intbl
    // still makes a table, and a row cut off by the end of the input is kept.
    const struct {
        const char* name;
        QByteArray rtf;
        const char* text;
    } cases[] = {
        { "rows",
            "{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\par c2\\cell d\\cell\\row\\pard after}",
            "before\n[a|b/c\nc2|d]\nafter" },
        { "at_the_start_and_end", "{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\cell\\row}", "\n[a]\n" },
        { "rows_of_different_lengths",
            "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl b\\cell "
            "c\\cell "
            "d\\cell\\row\\pard}",
            "\n[a||/b|c|d]\n" },
        { "merged_cells",
            "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000\\intbl wide\\cell\\cell "
            "tall\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\intbl a\\cell b\\cell\\cell\\row"
            "\\trowd\\clvmgf\\clmgf\\cellx1000\\clvmrg\\clmrg\\cellx2000\\clvmrg\\cellx3000\\intbl "
            "box\\cell\\cell\\cell\\row"
            "\\trowd\\clvmrg\\cellx1000\\clvmrg\\clmrg\\cellx2000\\cellx3000\\intbl\\cell\\cell e\\cell\\row\\pard}",
            "\n[wide<1x2>|~|tall<3x1>/a|b|~/box<2x2>|~|~/~|~|e]\n" },
        // Word writes a nested table's row definition after its cells, and a paragraph for readers without nested
        // tables.
        { "nested",
            "{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 outer\\par"
            "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
            "{\\nonesttables\\par}\\pard\\intbl\\itap2 "
            "z\\nestcell\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000"
            "\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 after\\cell b\\cell\\row\\pard end}",
            "\n[outer\n[x|y/z|]\nafter|b]\nend" },
        { "cell_end_without_intbl", "{\\rtf1 a\\cell b\\cell\\row\\pard c}", "\n[a|b]\nc" },
        { "cut_off_in_a_cell", "{\\rtf1\\trowd\\cellx100\\intbl a\\cell b", "\n[a|b]\n" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTextDocument document;
        ReadRtf(test.rtf, document);
        // In merged_cells, \clmgf and \clmrg merge across while \clvmgf and \clvmrg merge down.
        // "tall" starts in row 1 and is continued in rows 2 and 3, so it spans 3x1; "box" starts
        // in row 3 and spans 2x2.
        EXPECT_EQ(DocumentText(document).toStdString(), test.text);
    }
}

// Qt gives the paragraph before a cell it merges in that cell's format and list, unless the reader sees to it.
TEST(RtfReaderTest, MergedCellsKeepTheFormatsOfTheParagraphsAroundThem)
{
    QTextDocument document;
    // The first cell carries \ls1 and is merged with its empty neighbour; its paragraph must join
    // the same list as "bread".
    ReadRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid1}}"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 bread\\par"
            "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl\\ls1\\cell\\pard\\intbl\\cell\\row\\pard end}",
        document);
    const QTextTable* table = FirstTable(document);
    ASSERT_NE(table, nullptr);
    // \clmgf and \clmrg join the two cells into one that is two columns wide.
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    const QTextList* list = table->cellAt(0, 0).firstCursorPosition().block().textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, document.begin().textList());

    // A list whose only item goes with the merge is gone from Qt; the next item starts it again.
    QTextDocument merged;
    // The list's only item is in the top cell, which merges downward.
    ReadRtf(
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\trowd\\clvmgf\\cellx1000\\pard\\intbl\\ls1\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\pard\\intbl x\\cell\\row\\pard\\ls1 after}",
        merged);
    EXPECT_EQ(FirstTable(merged)->cellAt(0, 0).rowSpan(), 2);
    // The last paragraph, again \ls1, still gets a list.
    EXPECT_NE(merged.lastBlock().textList(), nullptr);

    // The first cell's paragraphs keep their own formats, the last one too.
    QTextDocument twoParagraphs;
    ReadRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000"
            "\\pard\\intbl\\qr text\\par\\pard\\intbl\\ls1\\sa180\\cell\\pard\\intbl\\cell\\row\\pard end}",
        twoParagraphs);
    const QTextTableCell cell = FirstTable(twoParagraphs)->cellAt(0, 0);
    const QTextBlock text = cell.firstCursorPosition().block();
    EXPECT_EQ(text.textList(), nullptr);
    EXPECT_EQ(text.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextBlock listed = text.next();
    EXPECT_NE(listed.textList(), nullptr);
    // \sa180 asks for 180 twips of space after, and 180 / 15 = 12.
    EXPECT_EQ(listed.blockFormat().bottomMargin(), 12);
    // The listed paragraph is the cell's last one: its end, one before the block's length, is the
    // cell's last position.
    EXPECT_EQ(listed.position() + listed.length() - 1, cell.lastPosition());

    // A cell merged with the one above is joined to the cell before it in the row, which keeps its format even when
    // it is empty (Qt would keep the format of the second of two joined paragraphs when the first is empty).
    QTextDocument vertical;
    ReadRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\trowd\\cellx1000\\clvmgf\\cellx2000"
            "\\pard\\intbl a\\cell\\pard\\intbl top\\cell\\row\\trowd\\cellx1000\\clvmrg\\cellx2000"
            "\\pard\\intbl\\qr\\ls1\\cell\\pard\\intbl\\cell\\row\\pard end}",
        vertical);
    // The second column of row 2 continues "top", so that cell spans two rows.
    EXPECT_EQ(FirstTable(vertical)->cellAt(0, 1).rowSpan(), 2);
    const QTextBlock left = FirstTable(vertical)->cellAt(1, 0).firstCursorPosition().block();
    EXPECT_EQ(left.text(), QString());
    // The empty left cell of row 2 keeps its \qr alignment and its \ls1 list.
    EXPECT_EQ(left.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_NE(left.textList(), nullptr);
}

TEST(RtfReaderTest, TableFormatOfOtherWriters)
{
    QTextDocument document;
    // The expected values match twips divided by 15: \trgaph108 gives a padding of 7.2, and the
    // border of 2 matches \brdrw30. \trftsWidth2 counts \trwWidth in fiftieths of a percent, so
    // 4000 / 50 gives 80 percent.
    ReadRtf("{\\rtf1{\\colortbl;\\red200\\green220\\blue240;}\\trowd\\trgaph108\\trqc\\trftsWidth2\\trwWidth4000"
            "\\clbrdrt\\brdrs\\clbrdrb\\brdrdb\\brdrw30\\clcbpat1\\clvertalc\\clftsWidth2\\clwWidth2500\\cellx2000"
            "\\clftsWidth3\\clwWidth1500\\cellx3500\\cellx5000\\cellx5300\\intbl a\\cell b\\cell c\\cell d\\cell\\row}",
        document);
    const QTextTable* table = FirstTable(document);
    ASSERT_NE(table, nullptr);
    const QTextTableFormat format = table->format();
    EXPECT_EQ(format.border(), 2);
    EXPECT_TRUE(format.borderCollapse());
    EXPECT_DOUBLE_EQ(format.cellPadding(), 108 / 15.0);
    EXPECT_EQ(format.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(format.width(), QTextLength(QTextLength::PercentageLength, 80));
    // Column widths: 2500 fiftieths is 50 percent; the second column is 1500 twips, or 100. The
    // third column has no width and takes its \cellx distance, 5000 - 3500 = 1500 twips, or 100.
    // The last is 5300 - 5000 = 300 twips, or 20.
    const QList<QTextLength> expected
        = { QTextLength(QTextLength::PercentageLength, 50), QTextLength(QTextLength::FixedLength, 100),
              QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 20) };
    EXPECT_EQ(format.columnWidthConstraints(), expected);
    const QTextCharFormat shaded = table->cellAt(0, 0).format();
    EXPECT_EQ(shaded.background().color(), QColor(200, 220, 240));
    // \clvertalc centres the first cell vertically, and \clcbpat1 picks colour 1 of the colour
    // table.
    EXPECT_EQ(shaded.verticalAlignment(), QTextCharFormat::AlignMiddle);
    // A cell without \clcbpat gets no background property at all, not a default one.
    EXPECT_FALSE(table->cellAt(0, 1).format().hasProperty(QTextFormat::BackgroundBrush));
}

TEST(RtfReaderTest, TablesTooDeepOrTooLargeAreReadAsText)
{
    // Six levels: the three deepest become the text of the third level's cell.
    QByteArray deep = "{\\rtf1\\trowd\\cellx100";
    // Opens six levels, one paragraph L1 to L6 at each \itap depth.
    for (int level = 1; level <= 6; ++level) {
        deep += "\\pard\\intbl\\itap" + QByteArray::number(level) + " L" + QByteArray::number(level) + "\\par";
    }
    // Closes levels 6 down to 2, each with one nested row of two cells, c and d; level 1 then ends
    // with \cell and \row.
    for (int level = 6; level >= 2; --level) {
        deep += "\\pard\\intbl\\itap" + QByteArray::number(level)
            + " c\\nestcell d\\nestcell{\\*\\nesttableprops\\trowd"
              "\\cellx100\\cellx200\\nestrow}";
    }
    deep += "\\pard\\intbl\\itap1 \\cell\\row\\pard end}";
    QTextDocument nested;
    ReadRtf(deep, nested);
    // Levels 1 to 3 stay tables. L4 to L6 and the rows of levels 6 to 4 become lines in level 3's
    // first cell, each cell's text followed by a tab. Level 3's own row still ends with the cells
    // c and d.
    EXPECT_EQ(
        DocumentText(nested).toStdString(), "\n[L1\n[L2\n[L3\nL4\nL5\nL6\nc\td\t\nc\td\t\nc\td\t\nc|d]\nc|d]\n]\nend");

    // A table with more cells than a table may hold: the rest follows it as lines of text.
    const int rowsKept = kMaxTableCells / 10;
    QByteArray large = "{\\rtf1\\trowd";
    for (int column = 1; column <= 10; ++column) {
        large += "\\cellx" + QByteArray::number(column * 500);
    }
    for (int row = 0; row < rowsKept + 2; ++row) {
        large += "\\pard\\intbl";
        for (int column = 0; column < 10; ++column) {
            large += " r" + QByteArray::number(row) + "c" + QByteArray::number(column) + "\\cell";
        }
        large += "\\row";
    }
    large += "\\pard end}";
    QTextDocument big;
    ReadRtf(large, big);
    const QTextTable* table = FirstTable(big);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), rowsKept);
    EXPECT_EQ(table->columns(), 10);
    // Everything after the table's closing bracket.
    const QString rest = DocumentText(big).section(u']', 1);
    // The first row past the limit starts the text, as cells with tabs, and the last row ends it
    // before "end".
    EXPECT_TRUE(rest.startsWith(QStringLiteral("\nr%1c0\tr%1c1\t").arg(rowsKept))) << rest.left(100).toStdString();
    EXPECT_TRUE(rest.endsWith(QStringLiteral("r%1c9\t\nend").arg(rowsKept + 1))) << rest.right(100).toStdString();

    // A table holds a cell at every row and column: one wide row leaves room for few rows.
    QByteArray wide = "{\\rtf1\\pard\\intbl " + QByteArray("x\\cell ").repeated(1000) + "\\row";
    wide += QByteArray("\\pard\\intbl y\\cell\\row").repeated(10) + "\\pard end}";
    QTextDocument widened;
    ReadRtf(wide, widened);
    ASSERT_NE(FirstTable(widened), nullptr);
    // Every row counts as 1000 cells, the table's width, so only kMaxTableCells / 1000 rows fit;
    // the "y" rows past that stay as text.
    EXPECT_EQ(FirstTable(widened)->rows(), kMaxTableCells / 1000);
    EXPECT_EQ(widened.toPlainText().count(u'y'), 10);

    // What a paste may bring in all its tables: here room for three cells.
    QTextDocument pasted;
    // The third argument limits the cells of all the tables read. The first table takes two, the
    // second gets one, and its d follows as text.
    ReadRtf("{\\rtf1\\intbl a\\cell b\\cell\\row\\pard x\\par\\intbl c\\cell d\\cell\\row\\pard y}", pasted, 3);
    EXPECT_EQ(DocumentText(pasted).toStdString(), "\n[a|b]\nx\n[c]\nd\t\ny");
}

TEST(RtfReaderTest, LinksOfOtherWriters)
{
    // Each case wraps "link" in a field. The address may be quoted or bare; the \o switch and its
    // tooltip are skipped; \l adds a place after "#"; quotes inside the address are escaped. A
    // field other than HYPERLINK leaves plain text.
    const struct {
        const char* name;
        QByteArray rtf;
        const char* address;
    } cases[] = {
        { "word",
            "{\\rtf1 a{\\field{\\*\\fldinst {HYPERLINK \"https://example.org/a b\" }}{\\fldrslt {\\ul\\cf2 link}}}z}",
            "https://example.org/a b" },
        { "libreoffice", "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"http://x.example/\" }{\\fldrslt \\plain link}}z}",
            "http://x.example/" },
        { "bare_address", "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK mailto:me@example.org}{\\fldrslt link}}z}",
            "mailto:me@example.org" },
        { "place_and_tooltip",
            "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \\\\o \"tip\" \"file.html\" \\\\l \"part 2\"}{\\fldrslt link}}z}",
            "file.html#part 2" },
        { "escaped_quote", "{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"say \\\\\"hi\\\\\"\"}{\\fldrslt link}}z}",
            "say \"hi\"" },
        { "other_field", "{\\rtf1 a{\\field{\\*\\fldinst PAGE}{\\fldrslt link}}z}", "" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTextDocument document;
        ReadRtf(test.rtf, document);
        // The field's result is the visible text in every case; the instruction never shows.
        EXPECT_EQ(document.toPlainText(), QStringLiteral("alinkz"));
        const QTextCharFormat link = FormatOf(document, QStringLiteral("link"));
        // An empty expected address means no link at all.
        EXPECT_EQ(link.isAnchor(), *test.address != 0);
        EXPECT_EQ(link.anchorHref().toStdString(), test.address);
        // The link ends with the field, so the z after it is plain.
        EXPECT_FALSE(FormatOf(document, QStringLiteral("z")).isAnchor());
    }
}

// Read a slice at a time, with other work between the slices, the memo becomes the same document.
TEST(RtfReaderTest, ReadingInSlicesGivesTheSameDocument)
{
    QTextDocument sample;
    BuildSampleMemo(sample);
    // One input is a memo written by WriteRtf, the other a long plain text with CRLF line ends,
    // 40000 repeats in all.
    const QByteArray inputs[]
        = { WriteRtf(sample), QByteArray("plain text\r\nof \xe4\xb8\xad\xe6\x96\x87 ").repeated(40000) };
    for (const QByteArray& input : inputs) {
        QTextDocument whole;
        ReadRtf(input, whole);
        QTextDocument sliced;
        // The sliced document starts with text of its own, which the reading must replace as
        // ReadRtf does.
        sliced.setPlainText(QStringLiteral("before"));
        RtfReading reading(input, sliced);
        int slices = 1;
        // A deadline of 0 has already passed, so each call does as little as it can. Continue
        // returns true once reading is done, and the loop ends only because each call still makes
        // progress.
        while (!reading.Continue(QDeadlineTimer(0))) {
            ++slices;
        }
        // More than two slices show the input really was split.
        EXPECT_GT(slices, 2);
        EXPECT_EQ(sliced.toPlainText(), whole.toPlainText());
        EXPECT_EQ(WriteRtf(sliced), WriteRtf(whole));
        // Reading in slices leaves no undo steps and no modified flag.
        EXPECT_FALSE(sliced.isUndoAvailable());
        EXPECT_FALSE(sliced.isModified());
    }
}

TEST(RtfReaderTest, DeepNestingIsReadWithoutRecursionOrHang)
{
    // Groups nested up to a million deep; the text must still come out in order and the reading
    // must end.
    for (const int depth : { 50'000, 1'000'000 }) {
        const QByteArray rtf = "{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " z}";
        EXPECT_EQ(Read(rtf).toStdString(), "adeep z");
    }
}

TEST(RtfReaderTest, CharacterFormattingOfOtherWriters)
{
    QTextDocument document;
    // \fs counts half points, so \fs20 is 10 points and \fs36 is 18. The colour table's first
    // entry is empty, so \cf1 is red and \chcbpat2 is blue.
    ReadRtf("{\\rtf1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss{\\*\\panose 0}Arial;}}"
            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
            "\\f0\\fs20 small {\\f1\\fs36\\b\\i\\ul\\strike\\cf1\\chcbpat2 big} {\\super up}{\\ulnone none}\\par}",
        document);
    const QTextCharFormat small = FormatOf(document, QStringLiteral("small"));
    EXPECT_EQ(small.fontFamilies().toStringList(), QStringList { QStringLiteral("Times") });
    EXPECT_EQ(small.fontPointSize(), 10);
    // Bold is set only in the inner group, so "small" must be no heavier than normal.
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
    // \listtext and \pntext hold the markers written for readers without lists; they must not show
    // as text.
    ReadRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}}\\listid7}"
            "{\\list{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00.;}}\\listid8}}"
            "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
            "\\pard\\ls1{\\listtext o\\tab}one\\par\\pard\\ls2 alpha\\par\\pard\\ls2 beta\\par"
            "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}{\\pntext 1.\\tab}old\\par\\pard plain}",
        document);
    const QStringList lines = document.toPlainText().split(u'\n');
    // The marker texts "o" and "1." are gone from every line.
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("one"), QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("old"),
            QStringLiteral("plain") }));
    // One style per paragraph: \ls1 from a list with \levelnfc23, two \ls2 paragraphs from
    // \levelnfc4, then the older \pn\pndec kind.
    const QTextListFormat::Style expected[] = { QTextListFormat::ListCircle, QTextListFormat::ListLowerAlpha,
        QTextListFormat::ListLowerAlpha, QTextListFormat::ListDecimal };
    QTextBlock block = document.begin();
    for (const QTextListFormat::Style style : expected) {
        ASSERT_NE(block.textList(), nullptr) << block.text().toStdString();
        EXPECT_EQ(block.textList()->format().style(), style) << block.text().toStdString();
        block = block.next();
    }
    // The last paragraph has no list.
    EXPECT_EQ(block.textList(), nullptr);
    // beta is the second item of the alpha list and is numbered "b.", even though each paragraph
    // starts with its own \pard.
    EXPECT_EQ(document.findBlockByNumber(2).textList()->itemText(document.findBlockByNumber(2)), QStringLiteral("b."));
}

TEST(RtfReaderTest, PicturesAreShownAndBrokenOnesLeftOut)
{
    // Hex digits of a sample PNG, used as they are and, as half as many raw bytes, after \bin.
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
        // Only the first block is walked, since a, the picture and b share one paragraph.
        for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                ++pictures;
                // A shown picture has its bytes stored under the image's name.
                EXPECT_FALSE(PictureBytes(document, it.fragment().charFormat().toImageFormat().name()).isEmpty());
            } else {
                text += it.fragment().text();
            }
        }
        EXPECT_EQ(pictures, test.pictures);
        // Whatever is left out, a and b stay and nothing else shows as text.
        EXPECT_EQ(text.toStdString(), "ab");
    }
}

TEST(RtfReaderTest, ReadingLeavesNothingToUndo)
{
    QTextDocument document;
    // The document has text before the read; ReadRtf replaces it and leaves neither undo steps nor
    // a modified flag.
    document.setPlainText(QStringLiteral("before"));
    ReadRtf("{\\rtf1 after}", document);
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.toPlainText(), QStringLiteral("after"));
}

} // namespace
