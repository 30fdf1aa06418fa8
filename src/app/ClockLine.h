#pragma once

#include <array>
#include <memory>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

class QLineEdit;
class WindowPixels;

// The main window's clock line. The layout's line edit gives it its place, frame and font; the date and time are
// drawn by this widget over the edit's inside, on a plain background. The change of every second then repaints a
// short text and nothing else: not the edit's frame, not the window behind it, not the edit's text layout. On X11 the
// line is a window of its own, into which the pixels of the characters that changed are written as the text
// changes (WindowPixels): a few hundred bytes to the X server a second, and no round trip. The text is laid out
// once: the next second's differs only in digits, and is drawn from the same glyphs with the digits' swapped in.
class ClockLine final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockLine)

public:
    explicit ClockLine(QLineEdit* frame);
    ~ClockLine() override;

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The line's text laid out once, as QPainter::drawText lays it out in the widget: its one run of glyphs, one a
    // character, where drawText puts it, and the glyphs of the ten digits. Usable only where the digits are all as
    // wide and the run drawn so gives the very pixels drawText gives (checked when it is made).
    struct Layout {
        QString text;
        QGlyphRun run;
        QPointF origin;
        std::array<quint32, 10> digits {};
        bool usable = false;
    };

    bool Direct() const;
    // Draws the line showing m_text into the canvas, the widget's size, and returns it.
    const QImage& Render();
    // Copies area of line into m_shown.
    void Keep(const QImage& line, const QRegion& area);
    void Draw(QPainter& painter);
    // Lays out m_text unless the layout there is made for a text that differs from it only in digits.
    void Prepare();
    QImage Blank() const;

    Qt::Alignment m_alignment;
    QString m_text;
    Layout m_layout;
    std::unique_ptr<WindowPixels> m_pixels;
    // Drawn directly: the image the line is drawn in, with its painter, and the line as it is on the screen.
    QImage m_canvas;
    std::unique_ptr<QPainter> m_painter;
    QImage m_shown;
};
