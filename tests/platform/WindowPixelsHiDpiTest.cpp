// Runs on an X server with Qt's scale factor at 2 (see CMakeLists.txt): a widget's window has twice its pixels each
// way, and what WindowPixels writes there is read back from the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include "platform/WindowPixels.h"

using namespace Qt::StringLiterals;

namespace {

// A window whose every paint puts its picture, drawn at the window's pixels.
class Canvas final : public QWidget {
public:
    Canvas(QSize size, QColor colour)
        : m_pixels(*this)
        , m_picture(size * 2, QImage::Format_ARGB32_Premultiplied)
    {
        resize(size);
        m_picture.setDevicePixelRatio(2);
        m_picture.fill(colour);
    }

    QPaintEngine* paintEngine() const override { return m_pixels.Active() ? nullptr : QWidget::paintEngine(); }
    WindowPixels& Pixels() { return m_pixels; }
    int Paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++m_paints;
        m_pixels.Put(m_picture, DevicePixelRegion(event->region(), m_picture.devicePixelRatio()));
    }

private:
    WindowPixels m_pixels;
    QImage m_picture;
    int m_paints = 0;
};

// The window as the server holds it, in its 32-bit words, at its own pixels.
QImage WindowContents(QWidget& widget, QSize pixels)
{
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_drawable_t(widget.winId()), 0, 0,
                std::uint16_t(pixels.width()), std::uint16_t(pixels.height()), ~0u),
            nullptr),
        &std::free);
    if (!reply) {
        return {};
    }
    return QImage(xcb_get_image_data(reply.get()), pixels.width(), pixels.height(), QImage::Format_ARGB32).copy();
}

TEST(WindowPixelsHiDpiTest, PutsEveryPixelOfAPictureDrawnAtTheWindowsRatio)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    const QSize size(50, 40);
    const QSize pixels = size * 2;
    const QRgb blue = qRgba(0, 0, 255, 255);
    Canvas canvas(size, blue);
    canvas.setAttribute(Qt::WA_TranslucentBackground);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    ASSERT_TRUE(QTest::qWaitFor([&canvas] { return canvas.Paints() > 0; }));
    ASSERT_EQ(canvas.devicePixelRatioF(), 2);
    ASSERT_TRUE(canvas.Pixels().Active());

    // Every pixel its own colour, so a picture put at half its pixels, or shifted, shows.
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            picture.setPixel(x, y, qRgba(x * 2, y * 3, (x * y) % 200, 255));
        }
    }
    picture.setDevicePixelRatio(2);
    // A region in the picture's pixels, reaching into the half of the window beyond the widget's logical size.
    const QRegion region = QRegion(3, 5, 90, 1) + QRegion(60, 50, 40, 30);
    canvas.Pixels().Put(picture, region);
    QImage contents = WindowContents(canvas, pixels);
    ASSERT_EQ(contents.size(), pixels);
    int wrong = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb expected = region.contains(QPoint(x, y)) ? picture.pixel(x, y) : blue;
            wrong += contents.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);

    // A picture drawn for one pixel to one is not the window's: nothing of it is put.
    QImage single(size, QImage::Format_ARGB32_Premultiplied);
    single.fill(Qt::red);
    canvas.Pixels().Put(single, QRegion(single.rect()));
    EXPECT_EQ(WindowContents(canvas, pixels), contents);
    EXPECT_TRUE(canvas.Pixels().Active());
}

} // namespace
