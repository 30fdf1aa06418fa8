/*
 * Draws a widget by sending QImage pixels straight into its native X11 window with xcb PutImage
 * requests, bypassing Qt's backing store. The constructor asks for a native window only on the xcb
 * platform. Prepare gives each new window a pixel-layout check and a graphics context. GiveUp
 * returns the widget to Qt painting when the layout does not match. Put clips the region to the
 * image and the window, splits each rectangle into batches of rows that fit one request, and
 * flushes. The free functions find the changed rectangles between two frames and convert regions
 * between logical and device pixels.
 */
#include "platform/WindowPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBytesPerPixel = 4;
// Bytes of a PutImage request before its pixels.
constexpr std::uint32_t kPutImageHeaderBytes = 24;

xcb_connection_t* X11Connection()
{
    // Only the xcb platform has an X11 connection; before a QGuiApplication exists, or on any
    // other platform, callers get null and draw nothing.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != u"xcb"_s) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// xcb replies are allocated with malloc and released with free.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Whether the window's pixels are 32-bit words in this machine's byte order with red, green and blue in the bytes
// QImage's 32-bit formats keep them in; returns its depth (24 or 32), or 0 when they are not.
std::uint8_t ImageCompatibleDepth(xcb_connection_t* connection, xcb_window_t window)
{
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    // A failed request gives a null reply, which counts as not compatible.
    if (!attributes || !geometry || (geometry->depth != 24 && geometry->depth != 32)) {
        return 0;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto hostOrder
        = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder) {
        return 0;
    }
    bool wordPerPixel = false;
    // When several pixmap formats list this depth, the last one decides.
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0; xcb_format_next(&format)) {
        if (format.data->depth == geometry->depth) {
            wordPerPixel = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
        }
    }
    if (!wordPerPixel) {
        return 0;
    }
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem != 0; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem != 0; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem != 0; xcb_visualtype_next(&visual)) {
                // The window's visual must keep red, green and blue in the low three bytes of each
                // word, the same way QImage's 32-bit RGB formats store them.
                if (visual.data->visual_id == attributes->visual) {
                    const bool rgb = visual.data->red_mask == 0xff0000u && visual.data->green_mask == 0xff00u
                        && visual.data->blue_mask == 0xffu;
                    return rgb ? geometry->depth : 0;
                }
            }
        }
    }
    return 0;
}

} // namespace

QRegion ChangedArea(const QImage& before, const QImage& after, int bandRows)
{
    // Rows are compared as 32-bit words, so this needs equal sizes and a 4-byte pixel format;
    // otherwise the whole image counts as changed.
    if (before.size() != after.size() || before.format() != after.format() || after.depth() != 32) {
        return QRegion(after.rect());
    }
    QRegion changed;
    const int width = after.width();
    // With bandRows 8 and a height of 20, the bands are rows 0–7, 8–15 and 16–19, and each band
    // gives at most one rectangle.
    for (int top = 0; top < after.height(); top += bandRows) {
        const int bottom = std::min(after.height(), top + bandRows);
        int left = width;
        int right = -1;
        int firstRow = -1;
        int lastRow = -1;
        for (int y = top; y < bottom; ++y) {
            const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
            const auto* b = reinterpret_cast<const quint32*>(after.constScanLine(y));
            // A row that differs somewhere has a differing word, so both scans below stop inside
            // the row.
            if (std::memcmp(a, b, size_t(width) * sizeof(quint32)) == 0) {
                continue;
            }
            int x = 0;
            while (a[x] == b[x]) {
                ++x;
            }
            left = std::min(left, x);
            x = width - 1;
            while (a[x] == b[x]) {
                --x;
            }
            right = std::max(right, x);
            if (firstRow < 0) {
                firstRow = y;
            }
            lastRow = y;
        }
        if (firstRow >= 0) {
            // The rectangle runs from the leftmost to the rightmost changed column of any row in
            // the band, and from its first to its last changed row, so unchanged pixels between
            // them are included.
            changed += QRect(QPoint(left, firstRow), QPoint(right, lastRow));
        }
    }
    return changed;
}

QRegion DevicePixelRegion(const QRegion& logical, qreal pixelRatio)
{
    if (pixelRatio == 1.0) {
        return logical;
    }
    QRegion pixels;
    for (const QRect& rect : logical) {
        const QRectF scaled(QRectF(rect).topLeft() * pixelRatio, QRectF(rect).size() * pixelRatio);
        // Each edge rounds outward: the rect at (1,1) of size 3×3 at ratio 1.5 scales to 1.5–6.0,
        // which becomes QRect from (1,1) to (5,5).
        pixels += QRect(QPoint(int(std::floor(scaled.left())), int(std::floor(scaled.top()))),
            QPoint(int(std::ceil(scaled.right())) - 1, int(std::ceil(scaled.bottom())) - 1));
    }
    return pixels;
}

QRegion LogicalRegion(const QRegion& devicePixels, qreal pixelRatio)
{
    // This uses the same outward rounding with the inverse ratio, so a device rectangle maps to
    // every logical pixel it touches.
    return DevicePixelRegion(devicePixels, 1 / pixelRatio);
}

WindowPixels::WindowPixels(QWidget& widget)
    : m_widget(widget)
{
    if (X11Connection() == nullptr) {
        return;
    }
    // A window of its own, but only for this widget: the windows around it stay as they are.
    m_widget.setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_widget.setAttribute(Qt::WA_NativeWindow);
    m_widget.setAttribute(Qt::WA_PaintOnScreen);
    m_active = true;
}

WindowPixels::~WindowPixels()
{
    // A context exists only after a successful Prepare, which needed a connection.
    xcb_connection_t* connection = m_context != 0 ? X11Connection() : nullptr;
    if (connection != nullptr) {
        xcb_free_gc(connection, m_context);
        xcb_flush(connection);
    }
}

bool WindowPixels::Prepare()
{
    xcb_connection_t* connection = X11Connection();
    // internalWinId is 0 until Qt creates the native window.
    const auto window = std::uint32_t(m_widget.internalWinId());
    if (connection == nullptr || window == 0) {
        return false;
    }
    // If it is the same window as before, its checked depth and its context still hold.
    if (window == m_window) {
        return true;
    }
    // A new window (the first, or one Qt made again): its pixel layout is checked once, and it gets its own context.
    if (m_context != 0) {
        xcb_free_gc(connection, m_context);
        m_context = 0;
    }
    m_depth = ImageCompatibleDepth(connection, window);
    if (m_depth == 0) {
        GiveUp();
        return false;
    }
    m_window = window;
    m_context = xcb_generate_id(connection);
    // Nothing is copied from other drawables, so there is nothing to expose either.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection, m_context, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return true;
}

void WindowPixels::GiveUp()
{
    m_active = false;
    // Clearing WA_PaintOnScreen sends painting back through Qt, and update asks for a repaint
    // there.
    m_widget.setAttribute(Qt::WA_PaintOnScreen, false);
    m_widget.update();
}

void WindowPixels::Put(const QImage& image, const QRegion& region)
{
    const qreal ratio = m_widget.devicePixelRatioF();
    // At a different device pixel ratio, image pixels would land at the wrong window positions.
    if (!m_active || !m_widget.isVisible() || image.depth() != 32 || image.devicePixelRatio() != ratio || !Prepare()) {
        return;
    }
    xcb_connection_t* connection = X11Connection();
    // The maximum request length counts 4-byte units: 65535 units gives 262140 bytes, minus the
    // 24-byte header leaves 262116 bytes, so a 500-pixel-wide rectangle (2000 bytes a row) goes
    // 131 rows at a time.
    const std::uint32_t maxBytes = xcb_get_maximum_request_length(connection) * 4 - kPutImageHeaderBytes;
    const QRegion window = DevicePixelRegion(m_widget.rect(), ratio);
    // Clipping to the image and the window means every row read exists and every put stays inside
    // the window.
    for (const QRect& rect : region& image.rect() & window) {
        const std::uint32_t rowBytes = std::uint32_t(rect.width()) * kBytesPerPixel;
        // At least one row goes per request, however wide the row is.
        const int rowsPerPut = std::max(1, int(maxBytes / rowBytes));
        for (int top = rect.top(); top <= rect.bottom(); top += rowsPerPut) {
            const int rows = std::min(rowsPerPut, rect.bottom() + 1 - top);
            const uchar* pixels = image.constScanLine(top) + rect.left() * kBytesPerPixel;
            // Whole rows of the image go as they are; parts of rows are gathered first.
            if (std::uint32_t(image.bytesPerLine()) != rowBytes) {
                // m_rows is reused from put to put and keeps its storage.
                m_rows.resize(size_t(rowBytes) * size_t(rows));
                for (int row = 0; row < rows; ++row) {
                    std::memcpy(m_rows.data() + size_t(row) * rowBytes,
                        image.constScanLine(top + row) + rect.left() * kBytesPerPixel, rowBytes);
                }
                pixels = m_rows.data();
            }
            // Requests are sent without waiting for a reply; the flush after the loop pushes them
            // all out.
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_context, std::uint16_t(rect.width()),
                std::uint16_t(rows), std::int16_t(rect.left()), std::int16_t(top), 0, m_depth,
                rowBytes * std::uint32_t(rows), pixels);
        }
    }
    xcb_flush(connection);
}
