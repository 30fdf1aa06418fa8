#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "notes/NoteRegistry.h"
#include "platform/Platform.h"
#include "store/Records.h"

class AlarmEngine;
class DesktopNotes;
class InhibitLock;
class LiveSettings;
class NoteEvents;
class RestReminder;
class SecretStore;
class SyncService;
class TimeChime;
class TimerTable;
class UpdateCheck;
class WallClockTimer;
struct AlarmRing;
struct SyncReport;
enum class RestChoice;

// The windows the session's services open. The program's own builds its real windows; a test hands in stand-ins
// and runs the session without a display.
class SessionWindows {
public:
    using Snooze = std::function<void(int hours, int minutes)>;

    virtual ~SessionWindows() = default;
    // Shows a ringing window for ring, below and right of above (the newest one still open, or none). The window
    // deletes itself once its ring has ended.
    virtual QObject* OpenRingWindow(const AlarmRing& ring, int ringPlayType, Snooze snooze, QObject* above) = 0;
    // Covers the screen with a rest veil showing the minutes worked; it hides itself on Esc or either of its
    // buttons, tells chosen what the user did, and then deletes itself.
    virtual QObject* OpenRestVeil(int workedMinutes, std::function<void(RestChoice)> chosen) = 0;
    // Hands the keyboard to a window the session opened (a rest veil, when a ringing window above it has gone).
    virtual void GiveKeyboard(QObject* window) = 0;
    // Shows the desktop clock; a double-click on it calls bringMainWindow.
    virtual QObject* OpenDesktopClock(std::function<void()> bringMainWindow) = 0;
    // Puts every stored note on the desktop; the manager keeps the note windows in registry and hears of the notes
    // through events.
    virtual std::unique_ptr<DesktopNotes> OpenDesktopNotes(NoteRegistry& registry, NoteEvents& events) = 0;
};

// The program's run apart from its main window: the services that live as long as the program and their timers (the
// alarm engine with its missed-ring catch-up, the time chime, the rest reminder's count, the removal of expired
// alarms, the Monday update check), the mirrored settings they consult, and the windows they open (ringing windows,
// rest veils, the desktop clock and the desktop notes). The main window is a view of it; whatever else controls the
// program talks to the session too.
class Session final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Session)

public:
    // Timers by number.
    enum Timer : int {
        kChimeTimer = 0,
        kExpiredAlarmsTimer = 1,
        kRestTimer = 4,
        kUpdateCheckTimer = 168,
    };

    // Reads the settings row once for the whole start-up; nothing runs until Start.
    Session(const Platform& platform, SessionWindows& windows, QObject* parent = nullptr);
    ~Session() override;

    // Reads the alarms and starts the engine and the timers; opens the desktop clock when cfg.ini asks for it.
    void Start();
    // Puts every stored note on the desktop (once; later calls do nothing).
    void ShowDesktopNotes();
    // Refuses the system's suspend from now on, for as long as the session lives: an alarm clock that sleeps through
    // its alarms is no use.
    void BlockSleep();

    // Runs a timer's work at once, as its tick would.
    void OnTimer(int id);

    AlarmEngine& Alarms() { return *m_alarmEngine; }
    LiveSettings& Settings() { return *m_settings; }
    // The settings row as start-up read it; the settings page opens with it.
    const SettingsRecord& StartSettings() const { return m_startSettings; }
    NoteEvents& NoteChanges() { return *m_noteEvents; }
    NoteRegistry& Notes() { return m_noteRegistry; }
    // Every stored note on the desktop again, those closed from their menus too.
    void ShowAllNotes();
    // Null until ShowDesktopNotes.
    DesktopNotes* NoteWindows() const { return m_desktopNotes.get(); }
    const TimerTable& Timers() const { return *m_timers; }
    const RestReminder& RestCount() const { return *m_restReminder; }

    // The ringing windows still open.
    std::vector<QObject*> RingWindows() const;
    // The rest veils still on the screen.
    std::vector<QObject*> RestVeils() const;

    // Chimes the present time at once, in the interface's language and quiet hours or not (the settings page's test
    // links); a chime still playing stops.
    void PlayChime();
    // When the chime is to wake next (past the quiet hours), none while both chimes are off.
    std::optional<QDateTime> NextChimeWake() const { return m_nextChime; }

    // The desktop clock while it is open.
    QObject* DesktopClock() const { return m_desktopClock; }
    // Creates or destroys the desktop clock; never makes a second one.
    void ShowDesktopClock(bool shown);

    // A page stored a change that the session does not see otherwise (a memo's).
    void TellStoredHere();

    // Reads the stored alarms afresh after a change made outside the alarm page (a script's); the pages show it.
    void ReloadAlarms();
    // Notes and memos were stored outside their pages (an import): the pages read them afresh and the desktop shows
    // the notes.
    void TakeImportedNotes(const QStringList& added, const QStringList& changed);

    // Syncs the alarms, notes and memos with the user's calendar server from now on, when an account is set up,
    // the password in secrets; Sync() is null until then.
    void StartSync(SecretStore& secrets);
    SyncService* Sync() const { return m_sync; }
    // Shows what a sync stored here: the pages read it afresh and the desktop shows the notes.
    void TakeSyncedChanges(const SyncReport& report);

    // The update server the Monday check asks (the one the program was built with unless told otherwise).
    void UseUpdateServer(const QString& address) { m_updateServer = address; }

Q_SIGNALS:
    // Something the user acts on (a double-click on the desktop clock) asks for the main window.
    void MainWindowWanted();
    // The user hid the desktop clock on the clock itself; "showClock" is "no" now.
    void DesktopClockHidden();
    // Notes or memos were stored outside their pages.
    void NotesAndMemosImported();
    // An alarm, note or memo was stored, removed or changed here (not by a sync): other computers are to hear of it.
    void StoredHere();

private:
    void StartJob(int timer, int periodMs, std::function<void(const QDateTime& now)> job);
    void OpenRingWindow(const AlarmRing& ring);
    // Keeps the moment an alarm rang, for the sync.
    void RecordRing(const AlarmRing& ring);
    void OpenRestVeil(int workedMinutes);
    // The chime and the rest count follow the mirrored settings.
    void FollowSettings();
    // Sets the chime's wake-up to the next full or half hour it is due at.
    void ArmChime();

    const Platform& m_platform;
    SessionWindows& m_windows;
    SettingsRecord m_startSettings;
    LiveSettings* m_settings = nullptr;
    TimerTable* m_timers = nullptr;
    std::map<int, std::function<void(const QDateTime& now)>> m_jobs;
    AlarmEngine* m_alarmEngine = nullptr;
    std::vector<QPointer<QObject>> m_ringWindows;
    std::unique_ptr<TimeChime> m_chime;
    WallClockTimer* m_chimeWake = nullptr;
    std::optional<QDateTime> m_nextChime;
    std::unique_ptr<RestReminder> m_restReminder;
    std::vector<QPointer<QObject>> m_restVeils;
    QPointer<QObject> m_desktopClock;
    NoteEvents* m_noteEvents = nullptr;
    NoteRegistry m_noteRegistry;
    std::unique_ptr<DesktopNotes> m_desktopNotes;
    std::unique_ptr<InhibitLock> m_sleepBlock;
    QString m_updateServer;
    std::unique_ptr<UpdateCheck> m_updateCheck;
    // While a sync's changes are shown, the reloads they cause are not changes made here.
    bool m_takingSync = false;
    SyncService* m_sync = nullptr;
};
