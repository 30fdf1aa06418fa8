#include "app/ClockLine.h"

#include <utility>

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include "platform/WindowPixels.h"

namespace {

constexpr double kMetresPerInch = 0.0254;

} // namespace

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
    m_pixels = std::make_unique<WindowPixels>(*this);
    raise();
}

ClockLine::~ClockLine() = default;

bool ClockLine::Direct() const
{
    return m_pixels != nullptr && m_pixels->Active();
}

QPaintEngine* ClockLine::paintEngine() const
{
    return Direct() ? nullptr : QWidget::paintEngine();
}

void ClockLine::SetText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    if (!Direct()) {
        update();
        return;
    }
    // Hidden, or before its first frame, the line is drawn when it shows.
    if (!isVisible() || m_shown.isNull()) {
        return;
    }
    // Only the characters that changed go to the screen: the seconds, most of the time.
    Render(m_next);
    m_pixels->Put(m_next, ChangedArea(m_shown, m_next));
    std::swap(m_shown, m_next);
    m_shownText = m_text;
}

void ClockLine::paintEvent(QPaintEvent* event)
{
    if (Direct()) {
        if (m_shown.size() != size() || m_shownText != m_text) {
            Render(m_shown);
            m_shownText = m_text;
        }
        m_pixels->Put(m_shown, event->region());
        return;
    }
    QPainter painter(this);
    Draw(painter);
}

void ClockLine::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // Drawn afresh with the new font or colours.
        m_shown = QImage();
        update();
    }
}

void ClockLine::Render(QImage& image) const
{
    if (image.size() != size() || image.format() != QImage::Format_ARGB32_Premultiplied) {
        // The window's own pixel format, at the window's resolution, so the text comes out as it would there.
        image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(logicalDpiX() / kMetresPerInch));
        image.setDotsPerMeterY(qRound(logicalDpiY() / kMetresPerInch));
    }
    QPainter painter(&image);
    painter.setFont(font());
    painter.setLayoutDirection(layoutDirection());
    Draw(painter);
}

void ClockLine::Draw(QPainter& painter) const
{
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect(), int(m_alignment), m_text);
}
