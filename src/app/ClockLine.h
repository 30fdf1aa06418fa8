#pragma once

#include <memory>

#include <QImage>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPainter;
class WindowPixels;

// The main window's clock line. The layout's line edit gives it its place, frame and font; the date and time are
// drawn by this widget over the edit's inside, on a plain background. The change of every second then repaints a
// short text and nothing else: not the edit's frame, not the window behind it, not the edit's text layout. On X11 the
// line is a window of its own, into which the pixels of the characters that changed are written as the text
// changes (WindowPixels): a few hundred bytes to the X server a second, and no round trip.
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
    bool Direct() const;
    // Draws the line showing m_text into image, which is made the widget's size.
    void Render(QImage& image) const;
    void Draw(QPainter& painter) const;

    Qt::Alignment m_alignment;
    QString m_text;
    std::unique_ptr<WindowPixels> m_pixels;
    // Drawn directly: the line as it is on the screen, the text it shows, and a second image to draw the next in.
    QImage m_shown;
    QString m_shownText;
    QImage m_next;
};
