#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "deskclock/ClockFace.h"
#include "platform/Platform.h"

class QMenu;
class TimerTable;
class WindowPixels;

// What the desktop clock is handed besides the platform services.
struct DesktopClockHooks {
    // Brings the main window forward (a double-click on the clock).
    std::function<void()> bringMainWindow;
    // Whether a compositor blends translucent windows with the desktop; without one the clock is cut to the shape
    // of its dial instead. None asks the X server.
    std::function<bool()> compositorRunning;
};

// The analogue clock that floats on the desktop: a frameless, always-on-top window without a taskbar entry, drawn
// from the images of a skin under Theme once a second while it is shown. It is dragged by the left button, brings
// the main window forward on a double-click and offers every skin in a menu on a right-click; the chosen skin is
// remembered as "clockSkin" in cfg.ini, and the place the user drags it to as "clockPlace". Enter or Escape while it
// has the keyboard, or the menu's last item, closes and deletes it.
class DesktopClock final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopClock)

public:
    static constexpr int kRedrawTimer = 65280;
    // The skin menu's first command; the skins follow in the order they are listed.
    static constexpr int kFirstSkinCommand = 5121;
    // The menu's command that hides the clock, as Esc and Enter do.
    static constexpr int kHideCommand = 5120;
    // The key of cfg.ini's [settings] that keeps where the user moved the clock.
    static constexpr QStringView kPlaceKey = u"clockPlace";

    // Lists the skins, loads the configured one or else the first of the others that loads, places the window at
    // the right edge of the screen and draws the face once; the owner shows it. Skins that failed on the way are
    // named in a notice, and an error says so when none loads.
    DesktopClock(const Platform& platform, DesktopClockHooks hooks, QWidget* parent = nullptr);
    ~DesktopClock() override;

    // Loads a skin by folder name and redraws; the clock keeps its skin when this fails.
    bool LoadSkin(const QString& name);
    // Draws the face at the present time, or at a time, and puts it on screen.
    void PaintClock();
    void PaintClock(QTime time);
    // A skin's command loads it (a notice names it when it cannot be loaded) and remembers the choice; any other
    // closes the clock.
    void OnCommand(int command);
    void OnTimer(int id);

    const ClockFace& Face() const { return m_face; }
    // The last face drawn.
    const QImage& Frame() const { return m_frame; }
    QMenu* SkinMenu() const { return m_menu; }
    // Skin folder names by menu command.
    const std::map<int, QString>& Skins() const { return m_skins; }
    const TimerTable& Timers() const { return *m_timers; }

    void setVisible(bool visible) override;
    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void CreateSkinMenu();
    // Ticks the skin the face shows, whatever is stored.
    void CheckShownSkin();
    // Names the skins that could not be loaded and the one the clock shows instead.
    void TellSkipped(const QStringList& skipped);
    void UpdateShape();

    const Platform& m_platform;
    DesktopClockHooks m_hooks;
    ClockFace m_face;
    // The folder name of the skin the face shows.
    QString m_skinName;
    // The device pixel ratio the face was last loaded for.
    qreal m_pixelRatioAsked = 1;
    QImage m_frame;
    // The frame drawn before m_frame.
    QImage m_lastFrame;
    // The frame as shown where nothing blends the window's edge (no compositor).
    QImage m_opaqueFrame;
    QMenu* m_menu = nullptr;
    std::map<int, QString> m_skins;
    TimerTable* m_timers = nullptr;
    std::unique_ptr<WindowPixels> m_pixels;
    // A press of the left button that may become a move of the window.
    bool m_pressed = false;
    QPoint m_pressPoint;
    QPoint m_dragOffset;
    // Moving by hand, where the window system cannot move the window itself.
    bool m_draggingByHand = false;
    // Moves since the user last pressed on the clock are the user's; its own placing at the start is not.
    bool m_userMoving = false;
    QTimer m_restTimer;
    // Whether a compositor blended the window with the desktop when last asked.
    bool m_composited = true;
};
