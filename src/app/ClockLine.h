#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// The main window's clock line. The layout's line edit gives it its place, frame and font; the date and time are
// drawn by this widget over the edit's inside, on a plain background. The change of every second then repaints a
// short text and nothing else: not the edit's frame, not the window behind it, not the edit's text layout.
class ClockLine final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockLine)

public:
    explicit ClockLine(QLineEdit* frame);

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment m_alignment;
    QString m_text;
};
