/*
 * Builders shared by the RTF tests. SamplePng encodes a small picture, SampleTableFormat gives the
 * table look the editor uses, BuildSampleMemo fills a document with most of what the writer must
 * handle, and Rendered paints a document to an image for pixel comparison. Pictures enter a
 * document through AddPicture, and a QTextImageFormat refers to a picture by the name it returns.
 * BuildSampleMemo drives one QTextCursor through the document in order, so each step builds on
 * where the previous step left the cursor.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include "controls/RtfPictures.h"

// A small PNG picture: a red square with a blue stripe.
inline QByteArray SamplePng(int size = 24)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The temporary QPainter ends painting at the end of this statement, before the image is
    // saved. At the default 24 px, the stripe covers rows 8 to 15.
    QPainter(&image).fillRect(0, size / 3, size, size / 3, Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before save can encode the PNG into the byte array.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A table as the editor keeps one: a grid of collapsed borders, cell padding, column widths.
inline QTextTableFormat SampleTableFormat(const QList<QTextLength>& widths, double border = 1)
{
    QTextTableFormat format;
    format.setBorder(border);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(Qt::black));
    // Collapsed borders with zero spacing make neighbouring cells share a single border line.
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    format.setColumnWidthConstraints(widths);
    return format;
}

// A memo as the editor makes it: mixed formatting, Chinese text, a link, a bulleted and a numbered list, a picture, a
// table with merged and coloured cells and a table nested in a cell, an empty line and characters RTF reserves.
inline void BuildSampleMemo(QTextDocument& document)
{
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    // Every character format is derived from plain, so all text has an explicit family and an 11
    // pt size unless a format overrides them.
    plain.setFontFamilies({ QStringLiteral("DejaVu Sans") });
    plain.setFontPointSize(11);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat fancy = plain;
    fancy.setFontItalic(true);
    fancy.setFontUnderline(true);
    fancy.setFontStrikeOut(true);
    fancy.setForeground(QColor(200, 30, 40));
    fancy.setBackground(QColor(250, 240, 10));
    fancy.setFontPointSize(18);
    QTextCharFormat chinese = plain;
    chinese.setFontFamilies({ QStringLiteral("WenQuanYi Micro Hei") });

    QTextBlockFormat centered;
    centered.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centered);
    cursor.insertText(QStringLiteral("Shopping "), bold);
    cursor.insertText(QStringLiteral("list {with} back\\slash\ttab"), fancy);
    // Passing an empty block format stops the centred alignment at the new block, and plain
    // becomes that block's character format.
    cursor.insertBlock(QTextBlockFormat(), plain);
    cursor.insertText(QString::fromUtf8("中文备忘：明天八点开会。繁體字。😀"), chinese);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/plan?a=1&b=\"2\""));
    link.setForeground(QColor(0, 0, 255));
    link.setFontUnderline(true);
    cursor.insertText(QStringLiteral("see "), plain);
    cursor.insertText(QStringLiteral("the plan"), link);
    QTextCharFormat boldLink = link;
    boldLink.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral(" now"), boldLink);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    QTextList* bulletList = cursor.createList(bullets);
    cursor.insertText(QStringLiteral("bread"), plain);
    // insertBlock without arguments copies the current block format, including its list, so milk
    // joins bread's list. The next insertBlock with a fresh format leaves the list.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("milk"), bold);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    // An indent of 2 places the numbered list one level deeper than the bullets.
    numbers.setIndent(2);
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("first"), plain);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second"), plain);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.setBlockFormat(right);
    QTextImageFormat picture;
    picture.setName(AddPicture(document, SamplePng()));
    cursor.insertText(QStringLiteral("picture: "), plain);
    cursor.insertImage(picture);

    QTextTableFormat tableFormat = SampleTableFormat(
        { QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::PercentageLength, 30), QTextLength() });
    tableFormat.setAlignment(Qt::AlignHCenter);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 80));
    QTextTable* table = cursor.insertTable(3, 3, tableFormat);
    // Row 0 columns 0 to 1 become one cell, and column 2 rows 1 to 2 become another. The nullptr
    // entries below mark the covered cells (0,1) and (2,2), and cell (2,1), which is filled
    // separately with the nested table.
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(1, 2, 2, 1);
    QTextTableCellFormat shaded;
    shaded.setBackground(QColor(220, 230, 250));
    shaded.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    table->cellAt(1, 2).setFormat(shaded);
    const char* texts[3][3] = { { "wide", nullptr, "c" }, { "d", "e", "tall" }, { "g", nullptr, nullptr } };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (texts[row][column] != nullptr) {
                table->cellAt(row, column)
                    .firstCursorPosition()
                    .insertText(QString::fromUtf8(texts[row][column]), row == 0 ? bold : plain);
            }
        }
    }
    // An item of the list above, in a merged cell.
    bulletList->add(table->cellAt(0, 0).firstCursorPosition().block());
    QTextCursor inCell = table->cellAt(2, 1).firstCursorPosition();
    inCell.insertText(QStringLiteral("nested:"), plain);
    // A border of 2 tells the nested table apart from the outer one.
    QTextTable* nested = inCell.insertTable(1, 2, SampleTableFormat({}, 2));
    nested->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("in"), plain);
    nested->cellAt(0, 1).firstCursorPosition().insertText(QString::fromUtf8("内"), chinese);
    // lastCursorPosition is the end of the last cell. Moving one character steps past the table
    // into the empty block that follows it, and that block takes fancy as its character format.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
    cursor.setBlockCharFormat(fancy);
    cursor.insertBlock(QTextBlockFormat(), plain);
    // LineSeparator breaks the line inside a single block, unlike insertBlock.
    cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("end"), plain);
}

// The document drawn at a fixed width, to compare what two documents show.
inline QImage Rendered(QTextDocument& document)
{
    // A fixed text width makes both documents lay out identically, whatever width they had before.
    document.setTextWidth(500);
    // The +1 covers the fractional height the cast truncates. The image is filled white first
    // because ARGB32 images start uninitialised.
    QImage image(500, static_cast<int>(document.size().height()) + 1, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}
