/*
 * Checks that ClockLine, laid over a centred bold line edit, paints pixel for pixel what
 * QPainter::drawText paints for the same text, font, colours and alignment. Shown grabs the
 * widget, and Expected draws a reference image of the same size. Both are converted to
 * ARGB32_Premultiplied, because QImage equality also compares format.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "app/ClockLine.h"

using namespace Qt::StringLiterals;

namespace {

// The clock line over a centred bold line edit, as the main window's layout has it.
class ClockLineTest : public ::testing::Test {
protected:
    ClockLineTest()
    {
        m_window.resize(300, 60);
        m_edit = new QLineEdit(&m_window);
        m_edit->setGeometry(10, 10, 280, 30);
        m_edit->setAlignment(Qt::AlignCenter);
        QFont font = m_edit->font();
        font.setBold(true);
        font.setPointSize(12);
        m_edit->setFont(font);
        m_line = new ClockLine(m_edit);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QImage Shown() const { return m_line->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

    // The line as QPainter::drawText draws the text with the line's font, colours and alignment.
    QImage Expected(const QString& text) const
    {
        QImage image(m_line->size(), QImage::Format_ARGB32_Premultiplied);
        // Dots per metre come from the widget's logical DPI (inches to metres at 0.0254), so
        // point-size fonts scale on the image as on the screen. For example, 96 dpi gives
        // qRound(3779.53) = 3780.
        image.setDotsPerMeterX(qRound(m_line->logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(m_line->logicalDpiY() / 0.0254));
        QPainter painter(&image);
        painter.setFont(m_line->font());
        // The image starts uninitialised, so the Base colour is filled first, just as the widget's
        // background is.
        painter.fillRect(image.rect(), m_line->palette().color(QPalette::Base));
        painter.setPen(m_line->palette().color(QPalette::Text));
        painter.drawText(image.rect(), int(Qt::AlignCenter), text);
        return image;
    }

    QWidget m_window;
    QLineEdit* m_edit = nullptr;
    ClockLine* m_line = nullptr;
};

// The line is laid out once and drawn from the same glyphs while only digits change.
TEST_F(ClockLineTest, EveryTextLooksAsDrawTextDrawsIt)
{
    // Cases first change only digits in the same pattern, then shorten fields, then put a letter
    // where a digit was, then return to the first pattern. This exercises both keeping the
    // laid-out line and laying it out anew.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        { "the first", u"2026-12-07 09:15:30"_s },
        { "the next second", u"2026-12-07 09:15:31"_s },
        { "a new minute", u"2026-12-07 09:16:00"_s },
        { "every digit another", u"2038-08-29 23:47:58"_s },
        { "another pattern", u"2026-12-7 9:15:30"_s },
        { "a letter where a digit was", u"2026-12-7 9:15:3x"_s },
        { "the first pattern again", u"2027-01-01 00:00:00"_s },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        m_line->SetText(test.text);
        EXPECT_EQ(Shown(), Expected(test.text));
    }
}

TEST_F(ClockLineTest, ANewFontOrColourIsDrawnAfresh)
{
    m_line->SetText(u"2026-12-07 09:15:30"_s);
    QFont font = m_line->font();
    font.setPointSize(15);
    m_line->setFont(font);
    // The font change is checked without setting text again, so the line must redraw on the font
    // alone. The palette change is then followed by new text.
    EXPECT_EQ(Shown(), Expected(u"2026-12-07 09:15:30"_s));
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::Text, Qt::darkRed);
    palette.setColor(QPalette::Base, Qt::yellow);
    m_line->setPalette(palette);
    m_line->SetText(u"2026-12-07 09:15:31"_s);
    EXPECT_EQ(Shown(), Expected(u"2026-12-07 09:15:31"_s));
}

} // namespace
