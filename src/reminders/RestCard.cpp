/*
 * Paints the rest reminder's two pictures into QImages, with no window involved. The backdrop is a
 * single fill of translucent black. The card is a rounded paper-coloured panel with a cup icon on
 * the left and a text column on the right: a bold title, word-wrapped advice, a thin rule, then a
 * one-line hint. All positions are in logical pixels, so one layout serves every pixel ratio.
 */
#include "reminders/RestCard.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kCornerRadius = 22;
constexpr int kMargin = 34;
constexpr int kIconWidth = 112;

// Hinting is off, so glyphs are not snapped to the pixel grid.
QFont CardFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    // Latin letters from a plain sans-serif, Chinese characters from WenQuanYi Micro Hei.
    font.setFamilies({ u"DejaVu Sans"_s, u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s });
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A cup with steam rising from it, in the card's green.
void DrawCup(QPainter& painter, const QPointF& centre)
{
    const QColor green(0x5E, 0x8C, 0x6A);
    painter.save();
    // After this, every coordinate is relative to the icon's centre. The pale disc has radius 46
    // and the cup's rim lies at y -4.
    painter.translate(centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE3, 0xEE, 0xE2));
    painter.drawEllipse(QPointF(0, 0), 46, 46);

    QPen line(green, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    QPainterPath cup;
    cup.moveTo(-22, -4);
    cup.lineTo(16, -4);
    cup.cubicTo(16, 18, 8, 24, -3, 24);
    cup.cubicTo(-14, 24, -22, 18, -22, -4);
    painter.drawPath(cup);
    // The arc starts at 6 o'clock and sweeps 180° counter-clockwise through 3 o'clock, drawing the
    // right half of a 16×14 ellipse as the cup's handle.
    painter.drawArc(QRectF(10, 0, 16, 14), -90 * 16, 180 * 16);
    painter.drawLine(QPointF(-26, 30), QPointF(20, 30));
    for (const qreal x : { -12.0, -3.0, 6.0 }) {
        QPainterPath steam;
        steam.moveTo(x, -12);
        // Each wisp of steam rises from y -12 to y -28, above the rim at -4.
        steam.cubicTo(x - 5, -18, x + 5, -22, x, -28);
        painter.drawPath(steam);
    }
    // The restore undoes the translation and the green pen before the card's text is painted.
    painter.restore();
}

} // namespace

QImage DrawRestBackdrop()
{
    // The format is not premultiplied, and the single colour is stretched over the screen by
    // whoever draws it.
    QImage backdrop(kRestBackdropSize, QImage::Format_ARGB32);
    backdrop.fill(QColor(0, 0, 0, kRestBackdropAlpha));
    return backdrop;
}

QImage DrawRestCard(const RestCardTexts& texts, qreal pixelRatio)
{
    // The pixel size is the logical size times the ratio: at ratio 2 the card is 1212×514 pixels,
    // while painting still uses 606×257.
    QImage card(kRestCardSize * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    card.setDevicePixelRatio(pixelRatio);
    card.fill(Qt::transparent);
    // Drawn in logical pixels, the card's size whatever its pixels.
    const int width = kRestCardSize.width();
    const int height = kRestCardSize.height();
    QPainter painter(&card);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    // The half-pixel inset puts the 1-pixel border on pixel centres inside the image, so its outer
    // half is not cut off at the edges.
    const QRectF bounds = QRectF(0, 0, width, height).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient paper(bounds.topLeft(), bounds.bottomLeft());
    paper.setColorAt(0, QColor(0xFC, 0xFA, 0xF4));
    paper.setColorAt(1, QColor(0xF2, 0xEE, 0xE2));
    painter.setPen(QPen(QColor(0xD6, 0xCF, 0xBE), 1));
    painter.setBrush(paper);
    painter.drawRoundedRect(bounds, kCornerRadius, kCornerRadius);

    // Centre: x = 34 + 56 - 8 = 82, y = 128.5 - 10 = 118.5.
    DrawCup(painter, QPointF(kMargin + kIconWidth / 2.0 - 8, height / 2.0 - 10));

    const int textLeft = kMargin + kIconWidth;
    // The text column starts at x 146 and is 606 - 146 - 34 = 426 wide.
    const int textWidth = width - textLeft - kMargin;
    int y = kMargin + 4;
    painter.setPen(QColor(0x2E, 0x3D, 0x35));
    painter.setFont(CardFont(30, QFont::Bold));
    const QRect title(textLeft, y, textWidth, 44);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts.title);
    // The title row spans y 38 to 82; the advice starts at 94.
    y += 56;

    painter.setPen(QColor(0x4B, 0x57, 0x50));
    painter.setFont(CardFont(17, QFont::Normal));
    // Height 257 - 94 - 34 - 34 = 95, which ends the advice above the rule.
    const QRect advice(textLeft, y, textWidth, height - y - kMargin - 34);
    painter.drawText(advice, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texts.advice);

    painter.setPen(QPen(QColor(0xD9, 0xD2, 0xC2), 1));
    // The rule is at y 197, and the hint row runs from y 203 to 227.
    const int ruleY = height - kMargin - 26;
    painter.drawLine(textLeft, ruleY, textLeft + textWidth, ruleY);
    painter.setPen(QColor(0x7D, 0x85, 0x7E));
    painter.setFont(CardFont(14, QFont::Normal));
    painter.drawText(
        QRect(textLeft, ruleY + 6, textWidth, 24), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts.hint);
    // Painting ends here, before the image is returned.
    painter.end();
    return card;
}
