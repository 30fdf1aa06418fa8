/*
 * Round-trip tests for the RTF writer and reader. Each test writes a document with WriteRtf, reads
 * the bytes into a fresh QTextDocument with ReadRtf, and compares the two documents by their text,
 * a per-fragment format description, rendered pixels, laid-out width or the bytes of a second
 * write. Describe turns a document into one line per block: its table placement, its alignment,
 * its list style and each fragment's character format, so a failed comparison shows which property
 * changed. Most tests also require that writing the read-back document gives the first output byte
 * for byte, so repeated saves do not drift.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"
#include "RtfTestDocuments.h"

namespace {

// The formats of the document's text, fragment by fragment, and where each block sits in tables, to tell what a
// reading lost.
QString Describe(const QTextDocument& document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList places;
        // Walks from the block's innermost frame out to the root frame. Prepending puts the
        // outermost table first, so a cell of a nested table reads as the outer placement followed
        // by the inner one.
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame != nullptr; frame = frame->parentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
                const QTextTableCell cell = table->cellAt(block.position());
                places.prepend(QStringLiteral("[table %1x%2 cell %3,%4 span %5x%6]")
                                   .arg(table->rows())
                                   .arg(table->columns())
                                   .arg(cell.row())
                                   .arg(cell.column())
                                   .arg(cell.rowSpan())
                                   .arg(cell.columnSpan()));
            }
        }
        out += places.join(u' ');
        // Only horizontal alignment is compared, and a block outside any list reports style 0.
        out += QStringLiteral("[align %1 list %2] ")
                   .arg(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
                   .arg(block.textList() != nullptr ? int(block.textList()->format().style()) : 0);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Any weight above Medium counts as bold, so every heavier weight compares equal to
            // Bold. Colours are compared by name, and the href is printed only for anchors.
            out += QStringLiteral("<%1 %2 b%3 i%4 u%5 s%6 %7 %8 %9>%10")
                       .arg(format.fontFamilies().toStringList().join(u','))
                       .arg(format.fontPointSize())
                       .arg(format.fontWeight() > QFont::Medium)
                       .arg(format.fontItalic())
                       .arg(format.fontUnderline())
                       .arg(format.fontStrikeOut())
                       .arg(format.foreground().color().name(), format.background().color().name(),
                           format.isAnchor() ? format.anchorHref() : QString())
                       .arg(it.fragment().text());
        }
        out += u'\n';
    }
    return out;
}

TEST(RtfRoundTripTest, AMemoReadBackIsTheSameDocumentAndWritesTheSameBytes)
{
    QTextDocument original;
    BuildSampleMemo(original);
    // The bytes of this first write are the reference that every later write must reproduce.
    const QByteArray first = WriteRtf(original);

    QTextDocument reopened;
    ReadRtf(first, reopened);
    EXPECT_EQ(Describe(reopened).toStdString(), Describe(original).toStdString());
    EXPECT_EQ(reopened.toPlainText(), original.toPlainText());
    // Writing the reopened document must give the first bytes again.
    const QByteArray second = WriteRtf(reopened);
    EXPECT_EQ(second.toStdString(), first.toStdString());

    // A third pass reads the second bytes and writes again, so the output is a fixed point rather
    // than something that changes on each save.
    QTextDocument again;
    ReadRtf(second, again);
    EXPECT_EQ(WriteRtf(again).toStdString(), first.toStdString());
    // A pixel comparison catches differences that Describe does not list, such as table widths,
    // cell shading or the picture.
    EXPECT_TRUE(Rendered(reopened) == Rendered(original)) << "the reopened memo looks different";
}

// Text in HTML's sizes (headings, <font size>, <big>, pixel sizes), which Qt shows relative to the document's font,
// is written at the size it is shown.
TEST(RtfRoundTripTest, HtmlSizesAreWrittenAsTheyAreShown)
{
    const char* const samples[] = { "<h1>Wide words</h1>", "<h2>Wide words</h2>", "<h3>Wide words</h3>",
        "<h4>Wide words</h4>", "<h5>Wide words</h5>", "<h6>Wide words</h6>", "<font size=1>Wide words</font>",
        "<font size=5>Wide words</font>", "<font size=7>Wide words</font>", "<big>Wide words</big>",
        "<small>Wide words</small>", "<span style='font-size:20px'>Wide words</span>",
        "<span style='font-size:15pt'>Wide words</span>", "<p>Wide words</p>" };
    const auto width = [](QTextDocument& document) {
        document.setTextWidth(2000);
        document.documentLayout()->documentSize();
        const QTextBlock block = document.find(QStringLiteral("Wide")).block();
        return block.layout()->lineAt(0).naturalTextWidth();
    };
    for (const char* html : samples) {
        SCOPED_TRACE(html);
        // Both documents get the same 10 pt default font, because Qt sizes headings, <font size>,
        // <big> and <small> from it. The widths match only if the writer stored the resulting
        // absolute size.
        QFont font = QTextDocument().defaultFont();
        font.setPointSizeF(10);
        QTextDocument shown;
        shown.setDefaultFont(font);
        QTextCursor(&shown).insertFragment(QTextDocumentFragment::fromHtml(QString::fromUtf8(html)));
        QTextDocument reopened;
        reopened.setDefaultFont(font);
        ReadRtf(WriteRtf(shown), reopened);
        EXPECT_EQ(width(reopened), width(shown));
    }
}

TEST(RtfRoundTripTest, TheRtfIsPlainAsciiWithChineseAsUnicodeEscapes)
{
    QTextDocument document;
    QTextCursor(&document).insertText(QString::fromUtf8("备忘 😀"));
    const QByteArray rtf = WriteRtf(document);
    for (const char byte : rtf) {
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << rtf.toStdString();
    }
    EXPECT_TRUE(rtf.contains("\\u22791?\\u24536? \\u-10179?\\u-8704?")) << rtf.toStdString();
}

TEST(RtfRoundTripTest, ThePictureKeepsItsBytesAndItsShownSize)
{
    QTextDocument document;
    // A 40 px picture shown at 80 x 20, so the test can tell the stored shown size apart from the
    // picture's own size.
    const QByteArray png = SamplePng(40);
    QTextImageFormat picture;
    picture.setName(AddPicture(document, png));
    picture.setWidth(80);
    picture.setHeight(20);
    QTextCursor(&document).insertImage(picture);

    QTextDocument reopened;
    ReadRtf(WriteRtf(document), reopened);
    // The picture is the only content, so it is the first fragment of the first block.
    const QTextFragment fragment = reopened.begin().begin().fragment();
    ASSERT_TRUE(fragment.charFormat().isImageFormat());
    const QTextImageFormat read = fragment.charFormat().toImageFormat();
    EXPECT_EQ(PictureBytes(reopened, read.name()), png);
    EXPECT_EQ(read.width(), 80);
    EXPECT_EQ(read.height(), 20);
}

TEST(RtfRoundTripTest, AnEmptyDocumentAndTrailingEmptyLinesSurvive)
{
    // Empty text gives one empty block, "a\n\n" gives three blocks of which the last two are
    // empty, and "\n" gives two empty blocks. Each must read back to the same text.
    for (const QString& text : { QString(), QStringLiteral("a\n\n"), QStringLiteral("\n") }) {
        SCOPED_TRACE(text.toStdString());
        QTextDocument document;
        document.setPlainText(text);
        QTextDocument reopened;
        ReadRtf(WriteRtf(document), reopened);
        EXPECT_EQ(reopened.toPlainText(), text);
        EXPECT_EQ(WriteRtf(reopened), WriteRtf(document));
    }
}

// Whatever another program wrote is written back in a form that reads to the same document.
TEST(RtfRoundTripTest, WhatWasReadWritesBackStably)
{
    // Input as another program might write it: font names holding a tab, an escaped semicolon,
    // non-breaking spaces and a line separator; an empty font name at size 0; list and indent
    // values with no list table and far out of range; colour components outside 0 to 255 and a
    // highlight index past the colour table; and a hyperlink target with escapes.
    const QByteArray inputs[] = {
        "{\\rtf1{\\fonttbl{\\f0 Odd\\tab name;}{\\f1 Semi\\'3bcolon;}{\\f2 No\\'a0break\\~space;}{\\f3 Line\\u8232 "
        "?break;}}"
        "\\f0 a\\f1 b\\f2 c\\f3 d}",
        "{\\rtf1{\\fonttbl{\\f0 ;}}\\f0\\fs0 empty font name}",
        "{\\rtf1\\ls5\\ilvl12 list without a table\\par\\pard\\li-400\\fi999999 margins}",
        "{\\rtf1{\\colortbl;\\red300\\green-5;}\\cf1\\highlight9 colours}",
        "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"a\\u9?b\\u8232?c\\~d\"}{\\fldrslt link}}}",
    };
    for (const QByteArray& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        QTextDocument read;
        ReadRtf(input, read);
        const QByteArray written = WriteRtf(read);
        QTextDocument reopened;
        ReadRtf(written, reopened);
        // The input itself is not expected back. Only the writer's own output has to survive a
        // second read and write unchanged.
        EXPECT_EQ(WriteRtf(reopened).toStdString(), written.toStdString());
        EXPECT_EQ(reopened.toPlainText(), read.toPlainText());
    }
}

} // namespace
