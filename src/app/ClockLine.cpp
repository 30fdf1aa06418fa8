#include "app/ClockLine.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

ClockLine::ClockLine(QLineEdit* frame)
    : QWidget(frame->parentWidget())
    , m_alignment(frame->alignment())
{
    // Inside the frame, with a pixel to spare for styles that draw a focus line there.
    const int inset = frame->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, frame) + 1;
    setGeometry(frame->geometry().adjusted(inset, inset, -inset, -inset));
    setFont(frame->font());
    setPalette(frame->palette());
    // Every pixel is painted here, so nothing behind needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frame->clear();
    raise();
}

void ClockLine::SetText(const QString& text)
{
    if (text != m_text) {
        m_text = text;
        update();
    }
}

void ClockLine::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect(), int(m_alignment), m_text);
}
