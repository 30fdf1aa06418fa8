/*
 * Opens the session's own windows from the shared platform: ringing windows, rest veils, the
 * desktop clock and the desktop notes. Ringing windows and rest veils delete themselves once they
 * emit Ended. The clock is shown and handed back. The notes object is returned to the caller, who
 * owns it, after every note has been made.
 */
#include "app/ProgramWindows.h"

#include "deskclock/DesktopClock.h"
#include "notes/DesktopNotes.h"
#include "reminders/RestVeil.h"
#include "reminders/RingWindow.h"

namespace {

constexpr int kRingWindowOffset = 32;

} // namespace

ProgramWindows::ProgramWindows(const Platform& platform)
    : m_platform(platform)
{
}

QObject* ProgramWindows::OpenRingWindow(const AlarmRing& ring, int ringPlayType, Snooze snooze, QObject* above)
{
    auto* window = new RingWindow(m_platform, ring, std::move(snooze), { ringPlayType });
    // Deleted from the event loop once it ends, so the returned pointer is good only until then.
    QObject::connect(window, &RingWindow::Ended, window, &QObject::deleteLater);
    window->show();
    // Windows that open together must not hide one another: each new one stands a little lower and to the right.
    if (const auto* previous = qobject_cast<const QWidget*>(above)) {
        // A previous window at (100, 80) puts this one at (132, 112).
        window->move(previous->pos() + QPoint(kRingWindowOffset, kRingWindowOffset));
    }
    // Raised, not activated: typing elsewhere goes on where it went.
    window->raise();
    return window;
}

void ProgramWindows::GiveKeyboard(QObject* window)
{
    // A null object, one that is not a widget, or a hidden window is left alone.
    if (auto* widget = qobject_cast<QWidget*>(window); widget != nullptr && widget->isVisible()) {
        widget->raise();
        widget->activateWindow();
    }
}

QObject* ProgramWindows::OpenRestVeil(int workedMinutes, std::function<void(RestChoice)> chosen)
{
    auto* veil = new RestVeil(m_platform.inhibitor);
    // The veil is the connection's context, so the caller's function gets no choice once the veil
    // is gone.
    QObject::connect(veil, &RestVeil::Chosen, veil, std::move(chosen));
    QObject::connect(veil, &RestVeil::Ended, veil, &QObject::deleteLater);
    veil->Open(workedMinutes);
    return veil;
}

QObject* ProgramWindows::OpenDesktopClock(std::function<void()> bringMainWindow)
{
    DesktopClockHooks hooks;
    hooks.bringMainWindow = std::move(bringMainWindow);
    auto* clock = new DesktopClock(m_platform, std::move(hooks));
    clock->show();
    return clock;
}

std::unique_ptr<DesktopNotes> ProgramWindows::OpenDesktopNotes(NoteRegistry& registry, NoteEvents& events)
{
    // CreateAll makes every note before ownership passes to the caller.
    auto notes = std::make_unique<DesktopNotes>(m_platform, registry, events);
    notes->CreateAll();
    return notes;
}
