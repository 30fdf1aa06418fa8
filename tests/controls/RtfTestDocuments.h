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

#include "controls/RtfPictures.h"

// A small PNG picture: a red square with a blue stripe.
inline QByteArray SamplePng(int size = 24)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(0, size / 3, size, size / 3, Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A memo as the editor makes it: mixed formatting, Chinese text, a bulleted and a numbered list, a picture, an empty
// line and characters RTF reserves.
inline void BuildSampleMemo(QTextDocument& document)
{
    QTextCursor cursor(&document);
    QTextCharFormat plain;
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
    cursor.insertBlock(QTextBlockFormat(), plain);
    cursor.insertText(QString::fromUtf8("中文备忘：明天八点开会。繁體字。😀"), chinese);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("bread"), plain);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("milk"), bold);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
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
    cursor.insertBlock(QTextBlockFormat(), fancy);
    cursor.insertBlock(QTextBlockFormat(), plain);
    cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("end"), plain);
}

// The document drawn at a fixed width, to compare what two documents show.
inline QImage Rendered(QTextDocument& document)
{
    document.setTextWidth(500);
    QImage image(500, static_cast<int>(document.size().height()) + 1, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}
