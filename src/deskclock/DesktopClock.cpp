#include "deskclock/DesktopClock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "deskclock/ClockSkins.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenAreas.h"
#include "platform/TimerTable.h"
#include "platform/WindowPixels.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSecondMs = 1000;
constexpr int kRightMargin = 20;
constexpr int kVerticalAllowance = 100;
constexpr int kPaintBandRows = 48;

// Whether a compositing manager holds the _NET_WM_CM_S0 selection of the X server. Off X11 (Wayland, offscreen)
// the platform itself blends translucent windows, so the answer is yes.
bool X11CompositorRunning()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface too, without a connection.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != u"xcb"_s || connection == nullptr) {
        return true;
    }
    static constexpr char kSelection[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(kSelection), kSelection), nullptr);
    if (atom == nullptr) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool running = owner != nullptr && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return running;
}

// Nothing blends the edge of a shaped window with the desktop: its pixels show in their full colour rather than
// darkened by their alpha. The copy keeps the window's own pixel format, so putting it on screen is a plain copy:
// QImage::convertToFormat, and QPainter between two formats, hand images of this size to pooled threads and so
// would wake several threads every second. Only the area given is copied, unless the copy is new.
void OpaqueCopy(const QImage& from, QImage& to, const QRegion& area)
{
    QRegion copied = area;
    if (to.size() != from.size() || to.format() != QImage::Format_ARGB32_Premultiplied
        || to.devicePixelRatio() != from.devicePixelRatio()) {
        to = QImage(from.size(), QImage::Format_ARGB32_Premultiplied);
        to.setDevicePixelRatio(from.devicePixelRatio());
        copied = from.rect();
    }
    for (const QRect& rect : copied) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x) {
                out[x] = qUnpremultiply(in[x]) | 0xff000000u;
            }
        }
    }
}

// Asks the window manager to leave the window out of taskbars and pagers. The property is set before the window is
// first mapped; Qt keeps the states it finds there when it adds its own.
void SkipTaskbar(QWidget* window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != u"xcb"_s || connection == nullptr) {
        return;
    }
    const auto atom = [connection](const char* name) -> xcb_atom_t {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : XCB_NONE;
        std::free(reply);
        return found;
    };
    const xcb_atom_t property = atom("_NET_WM_STATE");
    const xcb_atom_t states[] = { atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER") };
    if (property == XCB_NONE || states[0] == XCB_NONE || states[1] == XCB_NONE) {
        return;
    }
    xcb_change_property(
        connection, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), property, XCB_ATOM_ATOM, 32, 2, states);
}

} // namespace

DesktopClock::DesktopClock(const Platform& platform, DesktopClockHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_platform(platform)
    , m_hooks(std::move(hooks))
{
    if (!m_hooks.compositorRunning) {
        m_hooks.compositorRunning = X11CompositorRunning;
    }
    // Per-pixel alpha with a compositor; without one the window is cut to the dial's shape (UpdateShape).
    setAttribute(Qt::WA_TranslucentBackground);
    // On X11 the face goes straight into the window, a changed part at a time (see PaintClock).
    m_pixels = std::make_unique<WindowPixels>(*this);
    // Never shown (the window has no frame), but it tells the clock from the main window in window lists.
    setWindowTitle(u"Velmora clock"_s);
    // A tool window is no taskbar entry for most window managers; the states make it so for the others.
    SkipTaskbar(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_timers = new TimerTable([this](int id) { OnTimer(id); }, this);

    const QString configured = ReadIniValue(m_platform.programFolder.ConfigFile(), u"settings", u"clockSkin");
    CreateSkinMenu();
    // The configured skin, then every skin in the menu's order until one loads: a damaged skin, wherever it sorts,
    // hides no good one.
    QStringList order;
    for (const auto& [command, name] : m_skins) {
        if (name == configured) {
            order.prepend(name);
        } else {
            order << name;
        }
    }
    QStringList skipped;
    for (const QString& name : std::as_const(order)) {
        if (LoadSkin(name)) {
            break;
        }
        skipped << name;
    }
    if (!m_face.IsLoaded()) {
        m_platform.messageBoxes.Show(
            nullptr, Text(u"DesktopClock", u"message"), u"Error"_s, MessageButtons::Ok, MessageIcon::Error);
    } else if (!skipped.isEmpty()) {
        TellSkipped(skipped);
    }

    CheckShownSkin();

    // Where the user left the clock, while that place is on a screen; else at the right edge of the primary one.
    const std::optional<QPoint> kept
        = ReadKeptPlace(m_platform.programFolder.ConfigFile(), u"settings", kPlaceKey, size());
    if (kept) {
        move(*kept);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.width() - width() - kRightMargin, (area.height() - height() - kVerticalAllowance) / 2);
    }
    // A place is kept once the clock rests, not at every step of a drag.
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(400);
    connect(&m_restTimer, &QTimer::timeout, this,
        [this] { KeepPlace(m_platform.programFolder.ConfigFile(), u"settings", kPlaceKey, *this); });
    PaintClock();
}

DesktopClock::~DesktopClock() = default;

void DesktopClock::CreateSkinMenu()
{
    m_menu = new QMenu(this);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(action->data().toInt()); });
    int command = kFirstSkinCommand;
    for (const QString& name : ListSkins(ThemeFolder(m_platform.programFolder))) {
        QAction* item = m_menu->addAction(FillPlaceholders(Text(u"DesktopClock", u"useSkin"), { name }));
        item->setData(command);
        item->setCheckable(true);
        m_skins.emplace(command, name);
        ++command;
    }
    m_menu->addSeparator();
    m_menu->addAction(Text(u"DesktopClock", u"hide"))->setData(kHideCommand);
}

bool DesktopClock::LoadSkin(const QString& name)
{
    // Drawn with the pixels of the screen the clock is on.
    if (!m_face.LoadSkin(ThemeFolder(m_platform.programFolder), name, devicePixelRatioF())) {
        return false;
    }
    m_pixelRatioAsked = devicePixelRatioF();
    m_skinName = name;
    // A new size keeps the window's place.
    resize(m_face.Size());
    UpdateShape();
    PaintClock();
    return true;
}

void DesktopClock::UpdateShape()
{
    if (!m_face.IsLoaded()) {
        return;
    }
    const bool wasComposited = m_composited;
    m_composited = m_hooks.compositorRunning();
    if (m_composited != wasComposited) {
        // The other frame shows now, all of it; the opaque copy is made afresh when next wanted.
        m_opaqueFrame = QImage();
        update();
    }
    if (m_composited) {
        clearMask();
    } else {
        setMask(m_face.Shape());
    }
}

void DesktopClock::PaintClock()
{
    PaintClock(m_platform.clock.Now().time());
}

void DesktopClock::PaintClock(QTime time)
{
    if (!m_face.IsLoaded()) {
        return;
    }
    // On a screen of another pixel ratio (the clock was moved there, or the screen changed) the face is drawn anew
    // for its pixels.
    // Asked once for each ratio: a skin too large for the new screen's pixels is not read again every second.
    if (devicePixelRatioF() != m_pixelRatioAsked && !m_skinName.isEmpty()) {
        m_pixelRatioAsked = devicePixelRatioF();
        m_face.LoadSkin(ThemeFolder(m_platform.programFolder), m_skinName, m_pixelRatioAsked);
    }
    // The frame before is kept to find what changed: the second hand's old and new places, mostly, and a sliver of
    // the minute hand. Only that is copied and put on the screen.
    std::swap(m_frame, m_lastFrame);
    m_face.Paint(m_frame, time);
    const QRegion changed = ChangedArea(m_lastFrame, m_frame);
    if (!m_composited) {
        OpaqueCopy(m_frame, m_opaqueFrame, changed);
    }
    if (m_pixels->Active()) {
        m_pixels->Put(m_composited ? m_frame : m_opaqueFrame, changed);
    } else {
        update(LogicalRegion(changed, m_frame.devicePixelRatio()));
    }
}

QPaintEngine* DesktopClock::paintEngine() const
{
    return m_pixels != nullptr && m_pixels->Active() ? nullptr : QWidget::paintEngine();
}

void DesktopClock::OnCommand(int command)
{
    const auto skin = m_skins.find(command);
    if (skin == m_skins.end()) {
        close();
        return;
    }
    if (!LoadSkin(skin->second) && m_face.IsLoaded()) {
        TellSkipped({ skin->second });
    }
    // The choice is remembered even when the skin failed to load; the next start then falls back to the others.
    WriteIniValue(m_platform.programFolder.ConfigFile(), u"settings", u"clockSkin", skin->second);
    CheckShownSkin();
}

void DesktopClock::TellSkipped(const QStringList& skipped)
{
    // A notice: the clock goes on with the skin it shows, and so does whatever started it.
    m_platform.messageBoxes.Notify(nullptr,
        FillPlaceholders(Text(u"DesktopClock", u"skinSkipped"), { skipped.join(u", "_s), m_skinName }), u"Velmora"_s);
}

void DesktopClock::CheckShownSkin()
{
    for (QAction* item : m_menu->actions()) {
        const auto skin = m_skins.find(item->data().toInt());
        item->setChecked(skin != m_skins.end() && skin->second == m_skinName);
    }
}

void DesktopClock::OnTimer(int id)
{
    if (id != kRedrawTimer) {
        return;
    }
    // One reading of the clock a second: each asks the system whether the time zone changed.
    const QTime now = m_platform.clock.Now().time();
    // A compositor may have started or ended meanwhile; once a minute is soon enough to follow it.
    if (now.second() == 0) {
        UpdateShape();
    }
    PaintClock(now);
}

void DesktopClock::setVisible(bool visible)
{
    // Without a face there is nothing to show or redraw: the window stays unmapped.
    QWidget::setVisible(visible && m_face.IsLoaded());
}

void DesktopClock::paintEvent(QPaintEvent* event)
{
    if (m_frame.isNull()) {
        return;
    }
    const QImage& frame = m_composited ? m_frame : m_opaqueFrame;
    const qreal ratio = frame.devicePixelRatio();
    if (m_pixels->Active()) {
        m_pixels->Put(frame, DevicePixelRegion(event->region(), ratio));
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // In bands: clipped by the window's shape, QPainter hands a copy of more than about a hundred rows to pooled
    // threads, which would wake them every second. The bands are rows of the frame's pixels, each put where its
    // logical place is.
    for (int top = 0; top < frame.height(); top += kPaintBandRows) {
        const QRect band(0, top, frame.width(), std::min(kPaintBandRows, frame.height() - top));
        painter.drawImage(QRectF(QPointF(band.topLeft()) / ratio, QSizeF(band.size()) / ratio), frame, band);
    }
}

void DesktopClock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateShape();
    PaintClock();
    // Redrawn just after each wall-clock second begins, and only while it can be seen.
    m_timers->Start(kRedrawTimer, kSecondMs);
}

void DesktopClock::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timers->Stop(kRedrawTimer);
}

void DesktopClock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_draggingByHand = false;
    m_userMoving = true;
    m_pressPoint = event->globalPosition().toPoint();
    m_dragOffset = m_pressPoint - pos();
}

void DesktopClock::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint point = event->globalPosition().toPoint();
    // The move starts once the mouse has gone a little way with the button down: handed to the window system at
    // the press, the clicks would go to its move and a double-click would never reach the clock.
    if (!m_draggingByHand) {
        if ((point - m_pressPoint).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
            return;
        }
        // The window system moves the window as if by its caption; where it cannot, the clock follows the mouse.
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            m_pressed = false;
            return;
        }
        m_draggingByHand = true;
    }
    move(point - m_dragOffset);
}

void DesktopClock::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_draggingByHand = false;
    }
}

void DesktopClock::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_userMoving) {
        m_restTimer.start();
    }
}

void DesktopClock::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_hooks.bringMainWindow) {
        m_hooks.bringMainWindow();
    }
}

void DesktopClock::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
}

void DesktopClock::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnCommand(0);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
