#pragma once

#include "app/Session.h"

// The program's own windows for the session: ringing windows, rest veils, the desktop clock and the desktop notes.
class ProgramWindows final : public SessionWindows {
public:
    explicit ProgramWindows(const Platform& platform);

    QObject* OpenRingWindow(const AlarmRing& ring, int ringPlayType, Snooze snooze, QObject* above) override;
    QObject* OpenRestVeil(int workedMinutes, std::function<void(RestChoice)> chosen) override;
    void GiveKeyboard(QObject* window) override;
    QObject* OpenDesktopClock(std::function<void()> bringMainWindow) override;
    std::unique_ptr<DesktopNotes> OpenDesktopNotes(NoteRegistry& registry, NoteEvents& events) override;

private:
    const Platform& m_platform;
};
