#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QRegion>

class QWidget;

// Where two images differ, as a few rectangles: for each band of bandRows rows, the span of columns holding a
// changed pixel. Images of another size or format (a null one among them) differ everywhere.
QRegion ChangedArea(const QImage& before, const QImage& after, int bandRows = 8);

// A region of a widget (in its logical pixels) in the pixels of a screen with that many of them to one of the
// widget's, every rectangle grown to whole pixels; and back, the same way.
QRegion DevicePixelRegion(const QRegion& logical, qreal pixelRatio);
QRegion LogicalRegion(const QRegion& devicePixels, qreal pixelRatio);

// Draws a widget by writing an image's pixels straight into its own X11 window: one PutImage request a rectangle,
// sent at once, with nothing to wait for. Painting through Qt's backing store instead costs each repaint of a
// place it painted before a round trip to the X server (the shared-memory image may still be being read), a posted
// update request and a flush through the window's whole clip; for a window that changes every second most of its
// idle cost. The widget gets a native window of its own (WA_PaintOnScreen) and must return nullptr from
// paintEngine() while Active(); it then paints in paintEvent, and whenever it likes, with Put. Off X11 (Wayland,
// offscreen) nothing changes: Active() is false and the widget paints as usual. The window has the screen's pixels:
// at a device pixel ratio of 2 twice as many each way as the widget's size, and the images put are drawn at that
// ratio.
class WindowPixels final {
public:
    explicit WindowPixels(QWidget& widget);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    bool Active() const { return m_active; }

    // Puts the parts of image (4 bytes a pixel, its top left on the widget's) inside region, in the image's pixels,
    // into the window and sends them. Nothing while the window is not there or not mapped, or when the image is not
    // drawn at the widget's device pixel ratio (its pixels would not be the window's). Should the window's pixels be
    // laid out otherwise than the image's (another depth, colour masks or byte order), the widget goes back to painting
    // through Qt, for good: Active() turns false and a repaint is asked for.
    void Put(const QImage& image, const QRegion& region);

private:
    bool Prepare();
    void GiveUp();

    QWidget& m_widget;
    bool m_active = false;
    // The window the graphics context was made for, and whether its pixels take the image's bytes as they are.
    std::uint32_t m_window = 0;
    std::uint32_t m_context = 0;
    std::uint8_t m_depth = 0;
    std::vector<std::uint8_t> m_rows;
};
