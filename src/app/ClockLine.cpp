#include "app/ClockLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include <QLineEdit>
#include <QRawFont>
#include <QTextLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include "platform/WindowPixels.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kMetresPerInch = 0.0254;

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text with every digit a 0: texts of one pattern are laid out alike where the digits are all as wide.
QString Pattern(QString text)
{
    for (QChar& c : text) {
        if (IsDigit(c)) {
            c = u'0';
        }
    }
    return text;
}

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
    const QImage& line = Render();
    const QRegion changed = ChangedArea(m_shown, line);
    m_pixels->Put(line, changed);
    Keep(line, changed);
}

void ClockLine::paintEvent(QPaintEvent* event)
{
    if (Direct()) {
        const QImage& line = Render();
        Keep(line, QRegion(line.rect()));
        m_pixels->Put(line, DevicePixelRegion(event->region(), line.devicePixelRatio()));
        return;
    }
    QPainter painter(this);
    Draw(painter);
}

void ClockLine::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // Laid out and drawn afresh with the new font or colours.
        m_layout = {};
        m_painter.reset();
        update();
    }
}

QImage ClockLine::Blank() const
{
    // The window's own pixel format, at the window's resolution and with its pixels (twice as many each way at a
    // device pixel ratio of 2), so the text comes out as it would there.
    QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.setDotsPerMeterX(qRound(logicalDpiX() / kMetresPerInch));
    image.setDotsPerMeterY(qRound(logicalDpiY() / kMetresPerInch));
    return image;
}

const QImage& ClockLine::Render()
{
    if (!m_painter || m_canvas.size() != size() * devicePixelRatioF()
        || m_canvas.devicePixelRatio() != devicePixelRatioF()) {
        m_painter.reset();
        m_canvas = Blank();
        // One painter for as long as the canvas lives: setting one up, with its font, costs more than the text.
        m_painter = std::make_unique<QPainter>(&m_canvas);
        m_painter->setFont(font());
        m_painter->setLayoutDirection(layoutDirection());
    }
    Draw(*m_painter);
    return m_canvas;
}

void ClockLine::Keep(const QImage& line, const QRegion& area)
{
    if (m_shown.size() != line.size()) {
        m_shown = QImage(line.size(), line.format());
    }
    for (const QRect& rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            std::memcpy(m_shown.scanLine(y) + rect.left() * 4, line.constScanLine(y) + rect.left() * 4,
                size_t(rect.width()) * 4);
        }
    }
}

void ClockLine::Draw(QPainter& painter)
{
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    Prepare();
    if (!m_layout.usable) {
        painter.drawText(rect(), int(m_alignment), m_text);
        return;
    }
    QList<quint32> glyphs = m_layout.run.glyphIndexes();
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text[i] != m_layout.text[i]) {
            glyphs[i] = m_layout.digits[size_t(m_text[i].unicode() - u'0')];
        }
    }
    QGlyphRun run = m_layout.run;
    run.setGlyphIndexes(glyphs);
    painter.drawGlyphRun(m_layout.origin, run);
}

void ClockLine::Prepare()
{
    if (m_layout.text.size() == m_text.size() && Pattern(m_layout.text) == Pattern(m_text)) {
        return;
    }
    m_layout = Layout {};
    m_layout.text = m_text;
    if (layoutDirection() != Qt::LeftToRight) {
        return;
    }
    QImage expected = Blank();
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setFont(font());
        painter.drawText(rect(), int(m_alignment), m_text);
    }
    QTextLayout layout(m_text, font(), &expected);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!line.isValid() || runs.size() != 1 || runs.front().glyphIndexes().size() != m_text.size()) {
        return;
    }
    const QRawFont rawFont = runs.front().rawFont();
    const QList<quint32> digits = rawFont.glyphIndexesForString(u"0123456789"_s);
    const QList<QPointF> advances = rawFont.advancesForGlyphIndexes(digits);
    if (digits.size() != 10
        || std::any_of(advances.begin(), advances.end(), [&](QPointF a) { return a != advances.front(); })) {
        return;
    }
    // Where drawText puts a line of that width and height in the widget; its rounding of half pixels is its own, so
    // the places about there are tried.
    const QSizeF free = QSizeF(size()) - QSizeF(line.horizontalAdvance(), line.height());
    const qreal x = m_alignment & Qt::AlignRight ? free.width() : m_alignment & Qt::AlignHCenter ? free.width() / 2 : 0;
    const qreal y = m_alignment & Qt::AlignBottom ? free.height()
        : m_alignment & Qt::AlignVCenter          ? free.height() / 2
                                                  : 0;
    QImage drawn = Blank();
    const auto matches = [&](QPointF origin) {
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.drawGlyphRun(origin, runs.front());
        painter.end();
        return drawn == expected;
    };
    std::optional<QPointF> origin;
    for (const qreal left : { x, std::floor(x), std::ceil(x) }) {
        for (const qreal top : { y, std::floor(y), std::ceil(y) }) {
            if (!origin && matches(QPointF(left, top))) {
                origin = QPointF(left, top);
            }
        }
    }
    if (!origin) {
        return;
    }
    m_layout.origin = *origin;
    m_layout.run = runs.front();
    std::copy(digits.begin(), digits.end(), m_layout.digits.begin());
    m_layout.usable = true;
}
