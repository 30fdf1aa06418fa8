// Runs on an X server (a virtual display of its own, see CMakeLists.txt): what WindowPixels writes is read back from
// the server.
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

xcb_connection_t* Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// A widget whose every paint puts its picture.
class Canvas final : public QWidget {
public:
    Canvas(QWidget* parent, QSize size, QColor colour)
        : QWidget(parent)
        , m_pixels(*this)
        , m_picture(size, QImage::Format_ARGB32_Premultiplied)
    {
        resize(size);
        m_picture.fill(colour);
    }

    QPaintEngine* paintEngine() const override { return m_pixels.Active() ? nullptr : QWidget::paintEngine(); }
    WindowPixels& Pixels() { return m_pixels; }
    int Paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++m_paints;
        m_pixels.Put(m_picture, event->region());
    }

private:
    WindowPixels m_pixels;
    QImage m_picture;
    int m_paints = 0;
};

// The widget's window as the server holds it, in its 32-bit words.
QImage WindowContents(QWidget& widget)
{
    xcb_connection_t* connection = Connection();
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_drawable_t(widget.winId()), 0, 0,
                std::uint16_t(widget.width()), std::uint16_t(widget.height()), ~0u),
            nullptr),
        &std::free);
    if (!reply) {
        return {};
    }
    return QImage(xcb_get_image_data(reply.get()), widget.width(), widget.height(), QImage::Format_ARGB32).copy();
}

// A picture whose every pixel differs from its neighbours and from the canvas's colour.
QImage Pattern(QSize size, bool translucent)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = translucent ? 128 + (x + y) % 100 : 255;
            picture.setPixel(x, y, qPremultiply(qRgba(x * 3, y * 5, (x * y) % 200, alpha)));
        }
    }
    return picture;
}

struct PutCase {
    const char* name;
    // A see-through window of its own (32 bits deep), or a plain child of another window (24 bits).
    bool translucentWindow;
    QRegion region;
};

TEST(WindowPixelsX11Test, PutsTheRegionsPixelsIntoTheWindowAndNothingElse)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    const PutCase cases[] = {
        { "a child, one rectangle", false, QRegion(5, 7, 20, 9) },
        { "a child, rectangles apart", false, QRegion(0, 0, 3, 2) + QRegion(30, 20, 10, 20) },
        { "a child, a region beyond its edges", false, QRegion(40, 30, 100, 100) },
        { "a see-through window, rectangles apart", true, QRegion(1, 1, 50, 1) + QRegion(10, 5, 4, 30) },
    };
    const QSize size(50, 40);
    const QRgb blue = qRgb(0, 0, 255);
    for (const PutCase& test : cases) {
        SCOPED_TRACE(test.name);
        QWidget frame;
        frame.resize(80, 70);
        auto* middle = new QWidget(&frame);
        middle->setGeometry(5, 5, 70, 60);
        Canvas* canvas = nullptr;
        std::unique_ptr<Canvas> window;
        if (test.translucentWindow) {
            window = std::make_unique<Canvas>(nullptr, size, blue);
            window->setAttribute(Qt::WA_TranslucentBackground);
            canvas = window.get();
        } else {
            canvas = new Canvas(middle, size, blue);
            canvas->move(10, 15);
            frame.show();
        }
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas->window()));
        ASSERT_TRUE(QTest::qWaitFor([canvas] { return canvas->Paints() > 0; }));
        ASSERT_TRUE(canvas->Pixels().Active());
        // The canvas is a window of its own; the widget around it is not made one.
        EXPECT_NE(canvas->internalWinId(), 0u);
        EXPECT_EQ(middle->internalWinId(), 0u);

        const QImage picture = Pattern(size, test.translucentWindow);
        canvas->Pixels().Put(picture, test.region);
        const QImage contents = WindowContents(*canvas);
        ASSERT_FALSE(contents.isNull());
        // A 24-bit window's pixels have no alpha; the server fills that byte as it likes.
        const QRgb bits = test.translucentWindow ? 0xffffffffu : 0x00ffffffu;
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb expected = test.region.contains(QPoint(x, y)) ? picture.pixel(x, y) : blue;
                wrong += (contents.pixel(x, y) & bits) != (expected & bits);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
