/*
 * Reads RTF files saved by other word processors from the VELMORA_RTF_FIXTURES folder into one
 * QTextDocument and checks that the memo's formats, alignment, lists, pictures and table come
 * through. Open fills m_document through ReadRtf. The helpers then query that document by
 * searching for text known to be in the memo. Each test ends with ExpectStableRoundTrip, which
 * writes the document with WriteRtf and reads the result back. Setting VELMORA_FIXTURE_PICTURES
 * also saves a rendering of each file as a PNG in that folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include "RtfTestDocuments.h"
#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"

namespace {

// RTF written by other word processors (made by tools/make-rtf-fixtures.sh) from one memo: bold, italic, underlined
// and struck words, large red text on yellow, Chinese text aligned right, a bulleted and a numbered list, a PNG and a
// JPEG picture, a table.
class RtfFixturesTest : public ::testing::Test {
protected:
    void Open(const char* name)
    {
        QFile file(QStringLiteral(VELMORA_RTF_FIXTURES "/") + QString::fromLatin1(name));
        // An ASSERT in a void helper returns only from Open, so the calling test goes on and its
        // checks fail on whatever the document held.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        ReadRtf(file.readAll(), m_document);
        if (qEnvironmentVariableIsSet("VELMORA_FIXTURE_PICTURES")) {
            // Only for looking at by eye; nothing here compares the saved picture.
            Rendered(m_document)
                .save(qEnvironmentVariable("VELMORA_FIXTURE_PICTURES") + u'/' + QString::fromLatin1(name)
                    + QStringLiteral(".png"));
        }
    }

    QTextCharFormat FormatOf(const QString& text) const
    {
        // A failed search gives a null cursor; the failure is recorded and a format is read
        // anyway.
        const QTextCursor found = m_document.find(text);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor at(found);
        // charFormat gives the format of the character before the cursor, so one past the match's
        // start reads the match's first character.
        at.setPosition(found.selectionStart() + 1);
        return at.charFormat();
    }

    QTextBlock BlockOf(const QString& text) const { return m_document.find(text).block(); }

    // The text of each cell of the table that holds text, row by row (cells separated by |, rows by /).
    QString TableOf(const QString& text) const
    {
        // Null when the text is outside any table, giving an empty string that fails the
        // comparison.
        const QTextTable* table = m_document.find(text).currentTable();
        if (table == nullptr) {
            return {};
        }
        QStringList rows;
        for (int row = 0; row < table->rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QTextCursor range = cell.firstCursorPosition();
                // Selects the cell from its first to its last position; trimmed drops whitespace
                // around the cell's text.
                range.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                cells.append(range.selectedText().trimmed());
            }
            rows.append(cells.join(u'|'));
        }
        return rows.join(u'/');
    }

    int Pictures() const
    {
        int pictures = 0;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isImageFormat()) {
                    // A picture takes one character in the document, and neighbouring pictures
                    // with the same format can share a fragment, so the fragment's length is the
                    // number of pictures in it.
                    pictures += static_cast<int>(it.fragment().length());
                }
            }
        }
        return pictures;
    }

    void ExpectListed(const QString& text, bool numbered) const
    {
        const QTextList* list = BlockOf(text).textList();
        ASSERT_NE(list, nullptr) << text.toStdString();
        // Numbered means decimal numbering; any other style counts as not numbered.
        EXPECT_EQ(list->format().style() == QTextListFormat::ListDecimal, numbered) << text.toStdString();
    }

    // Whatever was read is written and read back unchanged.
    void ExpectStableRoundTrip() const
    {
        const QByteArray rtf = WriteRtf(m_document);
        QTextDocument reopened;
        ReadRtf(rtf, reopened);
        // The second write must equal the first, so what ReadRtf makes of WriteRtf's output does
        // not change on another pass.
        EXPECT_EQ(WriteRtf(reopened), rtf);
        EXPECT_EQ(reopened.toPlainText(), m_document.toPlainText());
    }

    QTextDocument m_document;
};

TEST_F(RtfFixturesTest, LibreOfficeWriter)
{
    Open("libreoffice.rtf");
    EXPECT_EQ(FormatOf(QStringLiteral("Weekly plan")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(QStringLiteral("italic")).fontItalic());
    EXPECT_TRUE(FormatOf(QStringLiteral("underlined")).fontUnderline());
    EXPECT_TRUE(FormatOf(QStringLiteral("struck")).fontStrikeOut());
    const QTextCharFormat large = FormatOf(QStringLiteral("Large red"));
    EXPECT_EQ(large.fontPointSize(), 18);
    EXPECT_EQ(large.foreground().color(), QColor(0xcc, 0, 0));
    EXPECT_EQ(large.background().color(), QColor(0xff, 0xff, 0));
    // Only the first of the font's family names is compared.
    EXPECT_EQ(large.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(
        BlockOf(QStringLiteral("Weekly plan")).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(BlockOf(QString::fromUtf8("明天上午九点开会，记得带上报告。繁體中文測試。")).blockFormat().alignment()
            & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    ExpectListed(QStringLiteral("bread"), false);
    ExpectListed(QStringLiteral("milk"), false);
    ExpectListed(QStringLiteral("first step"), true);
    ExpectListed(QStringLiteral("second step"), true);
    // The memo's PNG and JPEG.
    EXPECT_EQ(Pictures(), 2);
    // Cells are joined by | and rows by /: a table of two rows and two columns.
    EXPECT_EQ(TableOf(QStringLiteral("cell one")).toStdString(), "cell one|cell two/cell three|cell four");
    ExpectStableRoundTrip();
}

TEST_F(RtfFixturesTest, AbiWord)
{
    Open("abiword.rtf");
    EXPECT_EQ(FormatOf(QStringLiteral("Weekly plan")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(QStringLiteral("italic")).fontItalic());
    EXPECT_TRUE(FormatOf(QStringLiteral("underlined")).fontUnderline());
    EXPECT_TRUE(FormatOf(QStringLiteral("struck")).fontStrikeOut());
    const QTextCharFormat large = FormatOf(QStringLiteral("Large red"));
    EXPECT_EQ(large.fontPointSize(), 18);
    EXPECT_EQ(large.foreground().color(), QColor(0xcc, 0, 0));
    EXPECT_EQ(large.background().color(), QColor(0xff, 0xff, 0));
    EXPECT_TRUE(m_document.toPlainText().contains(QString::fromUtf8("明天上午九点开会，记得带上报告。繁體中文測試。")));
    ExpectListed(QStringLiteral("bread"), false);
    ExpectListed(QStringLiteral("first step"), true);
    EXPECT_EQ(Pictures(), 2);
    EXPECT_EQ(TableOf(QStringLiteral("cell one")).toStdString(), "cell one|cell two/cell three|cell four");
    ExpectStableRoundTrip();
}

TEST_F(RtfFixturesTest, Pandoc)
{
    Open("pandoc.rtf");
    EXPECT_EQ(FormatOf(QStringLiteral("Weekly plan")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(QStringLiteral("italic")).fontItalic());
    EXPECT_TRUE(FormatOf(QStringLiteral("struck")).fontStrikeOut());
    EXPECT_TRUE(m_document.toPlainText().contains(QString::fromUtf8("明天上午九点开会，记得带上报告。繁體中文測試。")));
    // Pandoc writes list markers as text.
    EXPECT_TRUE(m_document.toPlainText().contains(QString::fromUtf8("•\tbread")));
    // Only one picture is read from this file.
    EXPECT_EQ(Pictures(), 1);
    EXPECT_EQ(TableOf(QStringLiteral("cell one")).toStdString(), "cell one|cell two/cell three|cell four");
    ExpectStableRoundTrip();
}

TEST_F(RtfFixturesTest, ChineseCodePages)
{
    const struct {
        const char* file;
        const char* text;
        const char* font;
    } cases[] = {
        { "wordpad-gbk.rtf", "简体中文备忘：明天开会。", "宋体" },
        { "wordpad-big5.rtf", "Big5: 繁體中文備忘：明天開會。", "PMingLiU" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        // m_document is shared by both cases, so it is cleared before each file is read.
        m_document.clear();
        Open(test.file);
        // trimmed removes the whitespace around the single line of text.
        EXPECT_EQ(m_document.toPlainText().trimmed().toStdString(), test.text);
        // The memo's last three characters must carry the font named in the file's font table.
        EXPECT_EQ(FormatOf(QString::fromUtf8(test.text).right(3)).fontFamilies().toStringList().value(0),
            QString::fromUtf8(test.font));
        ExpectStableRoundTrip();
    }
}

} // namespace
