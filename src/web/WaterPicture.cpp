#include "web/WaterPicture.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// A drop's radius in pixels.
constexpr int kDropRadius = 3;
// The slope of the water moves the picture by 1/8 of it and lightens or darkens it by 1/4. Divisions, not shifts:
// they round toward zero, so the faint leftovers of old ripples leave the picture still.
constexpr int kRefraction = 8;
constexpr int kLight = 4;
// Each step keeps 63/64 of the motion, so ripples fade within a few seconds.
constexpr int kDampingShift = 6;
constexpr int kGentleDrop = 320;
constexpr int kMouseDrop = 160;

} // namespace

WaterPicture::WaterPicture(QImage picture, QWidget* parent)
    : QWidget(parent)
    , m_picture(std::move(picture))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        Step();
        update();
    });
    Reset();
}

void WaterPicture::Reset()
{
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_picture.isNull()) {
        // Without its picture the water still shows: a plain evening lake.
        m_scaled = QImage(size, QImage::Format_RGB32);
        QPainter painter(&m_scaled);
        QLinearGradient gradient(0, 0, 0, size.height());
        gradient.setColorAt(0, QColor(0x2c, 0x3e, 0x70));
        gradient.setColorAt(1, QColor(0x6f, 0x9f, 0xc8));
        painter.fillRect(m_scaled.rect(), gradient);
    } else {
        m_scaled = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    }
    m_frame = m_scaled;
    const std::size_t cells = std::size_t(size.width()) * std::size_t(size.height());
    m_height.assign(cells, 0);
    m_previous.assign(cells, 0);
}

void WaterPicture::Drop(QPoint at, int strength)
{
    const int width = m_scaled.width();
    const int height = m_scaled.height();
    for (int y = std::max(1, at.y() - kDropRadius); y <= std::min(height - 2, at.y() + kDropRadius); ++y) {
        for (int x = std::max(1, at.x() - kDropRadius); x <= std::min(width - 2, at.x() + kDropRadius); ++x) {
            const int dx = x - at.x();
            const int dy = y - at.y();
            if (dx * dx + dy * dy <= kDropRadius * kDropRadius) {
                m_height[std::size_t(y) * std::size_t(width) + std::size_t(x)] += strength;
            }
        }
    }
}

void WaterPicture::Step()
{
    const int width = m_scaled.width();
    const int height = m_scaled.height();
    if (width < 3 || height < 3) {
        return;
    }
    if (--m_framesToDrop <= 0) {
        QRandomGenerator* random = QRandomGenerator::global();
        Drop(QPoint(random->bounded(width), random->bounded(height)), kGentleDrop);
        m_framesToDrop = kDropEveryFrames + random->bounded(kDropEveryFrames);
    }

    // Each cell moves toward the mean of its neighbours, overshooting as a wave does, and loses a little motion.
    for (int y = 1; y < height - 1; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        for (int x = 1; x < width - 1; ++x) {
            const std::size_t i = row + std::size_t(x);
            int next = ((m_height[i - 1] + m_height[i + 1] + m_height[i - width] + m_height[i + width]) >> 1)
                - m_previous[i];
            next -= next >> kDampingShift;
            m_previous[i] = next;
        }
    }
    std::swap(m_height, m_previous);

    // The slope of the water shifts and shades the picture under it.
    for (int y = 1; y < height - 1; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        const auto* source = reinterpret_cast<const QRgb*>(m_scaled.constBits());
        auto* target = reinterpret_cast<QRgb*>(m_frame.scanLine(y));
        for (int x = 1; x < width - 1; ++x) {
            const std::size_t i = row + std::size_t(x);
            const int slopeX = m_height[i - 1] - m_height[i + 1];
            const int slopeY = m_height[i - width] - m_height[i + width];
            const int sourceX = std::clamp(x + slopeX / kRefraction, 0, width - 1);
            const int sourceY = std::clamp(y + slopeY / kRefraction, 0, height - 1);
            const QRgb pixel = source[std::size_t(sourceY) * std::size_t(width) + std::size_t(sourceX)];
            const int light = slopeX / kLight;
            target[x] = qRgb(std::clamp(qRed(pixel) + light, 0, 255), std::clamp(qGreen(pixel) + light, 0, 255),
                std::clamp(qBlue(pixel) + light, 0, 255));
        }
    }
}

void WaterPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
}

void WaterPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Reset();
}

void WaterPicture::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_frames.start();
}

void WaterPicture::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nobody sees the water of a hidden page: no reason to wake 25 times a second for it.
    m_frames.stop();
}

void WaterPicture::mouseMoveEvent(QMouseEvent* event)
{
    Drop(event->position().toPoint(), kMouseDrop);
}
