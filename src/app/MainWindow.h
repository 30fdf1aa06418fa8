#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include <QSystemTrayIcon>
#include <QWidget>

#include "alarms/AlarmChecker.h"
#include "notes/NoteRegistry.h"
#include "platform/Platform.h"
#include "store/SettingMirrors.h"

class AlarmEngine;
class RingWindow;
class RestVeil;
class RestReminder;
class TimeChime;
class WallClockTimer;
class DesktopClock;
class InstanceGuard;
class ClockLine;
class DesktopNotes;
class InhibitLock;
class QLineEdit;
class QMenu;
class QTabWidget;
class TimerTable;
class UpdateCheck;

// The program's one top-level window: the clock and today panel on the left, the six pages on the right, the
// notification-area icon and the main timers. It owns what runs for the whole program (the alarm engine, the
// ringing windows, the setting mirrors, the desktop notes) and routes each main timer's tick to the job that owns
// that work. Closing or minimising it only hides it; the program ends through the "exit" command of the icon's
// menu, which emits Ended.
class MainWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // Commands of the notification-area menu.
    enum Command : int {
        kOpenAlarms = 32780,
        kOpenNotes = 32782,
        kOpenMemos = 32783,
        kOpenSettings = 32785,
        kFunTools = 32786,
        kOpenHomepage = 32788,
        kOpenHelp = 32790,
        kExit = 32771,
        kHide = 32794,
    };

    // Main timers by number.
    enum Timer : int {
        kChimeTimer = 0,
        kExpiredAlarmsTimer = 1,
        kClockTextTimer = 2,
        kRestTimer = 4,
        kUpdateCheckTimer = 168,
    };

    // Pages in tab order.
    enum Page : int { kAlarmPage, kNotesPage, kMemoPage, kSettingsPage, kHomepagePage, kHelpPage, kPageCount };

    // A main timer's work, handed the present moment.
    using Job = std::function<void(const QDateTime& now)>;

    // Reads the settings the timers mirror; the window itself is built by SetUp.
    MainWindow(const Platform& platform, InstanceGuard* instanceGuard, QWidget* parent = nullptr);
    ~MainWindow() override;

    void SetUp();
    void ShowPage(int index);
    void OnCommand(int command);
    void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void OnTimer(int id);

    // Made after the window's first frame (or when first asked for), with its menu.
    QSystemTrayIcon* TrayIcon();
    // Whether the desktop has a notification area, and how the icon tells the user something; tests replace both.
    void UseTrayHost(std::function<bool()> available, std::function<void(const QString& message)> notify);
    // A page, built first if the start-up has not built it yet.
    QWidget* Page(int index);
    const TimerTable& Timers() const { return *m_timers; }
    NoteRegistry& Notes() { return m_noteRegistry; }
    DesktopNotes& NoteWindows();
    SettingMirrors& Mirrors() { return m_mirrors; }
    // Refills the memo page's list; what the settings page is handed to call after it changes stored memos.
    void RefreshMemoList();
    AlarmEngine& Alarms() { return *m_alarmEngine; }
    // The ringing windows still open.
    std::vector<RingWindow*> RingWindows() const;
    // Every rest reminder opened, shown or hidden.
    std::vector<RestVeil*> RestReminders() const;
    const RestReminder& RestCount() const { return *m_restReminder; }
    // The settings page changed the mirrored settings: the chime and the rest count follow them from now on.
    void MirrorsChanged();
    // Chimes the present time at once (the settings page's test links); a chime still playing stops.
    void PlayChime();
    // When the chime is to wake next, none while both chimes are off.
    std::optional<QDateTime> NextChimeWake() const { return m_nextChime; }
    int ScreenWidth() const { return m_screenWidth; }
    // The desktop clock while it is open: made at set-up when cfg.ini asks for it, or by ShowDesktopClock.
    DesktopClock* OpenDesktopClock() const;
    void ShowDesktopClock(bool shown);
    bool VisibleFlag() const { return m_visible; }
    // The update server the Monday check asks (the one the program was built with unless told otherwise).
    void UseUpdateServer(const QString& address) { m_updateServer = address; }
    const UpdateCheck* RunningUpdateCheck() const { return m_updateCheck.get(); }

Q_SIGNALS:
    void Ended();
    // The window has shown its first frame and the start-up work that could wait for it is done.
    void StartUpFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StartJob(int timer, int periodMs, Job job);
    void CreatePages();
    // Every page but the alarm page, and the desktop notes: made once the first frame is on the screen.
    void BuildLaterPages();
    void OpenRingWindow(const AlarmRing& ring);
    void OpenRestReminder();
    // Sets the chime's wake-up to the next full or half hour it is due at.
    void ArmChime();
    // The lunar date, solar term, next Spring Festival, pillars and greeting of the start-up moment.
    void FillTodayPanel();
    void ShowClockText(const QDateTime& now);
    void HideWindow();
    // Starts the program anew (the language changed) and ends this run.
    void RestartProgram();
    void ScheduleFinishStartUp();
    void FinishStartUp();

    const Platform& m_platform;
    InstanceGuard* m_instanceGuard;
    QWidget* m_form = nullptr;
    QTabWidget* m_tabs = nullptr;
    ClockLine* m_clockText = nullptr;
    std::array<QWidget*, kPageCount> m_pages {};
    bool m_laterPagesBuilt = false;
    int m_screenWidth = 0;
    bool m_visible = true;
    QSystemTrayIcon* m_trayIcon = nullptr;
    NoteRegistry m_noteRegistry;
    DesktopNotes* m_desktopNotes = nullptr;
    SettingMirrors m_mirrors;
    // The settings row as start-up read it; the settings page opens with it.
    SettingsRecord m_startSettings;
    bool m_checkForUpdates = false;
    AlarmEngine* m_alarmEngine = nullptr;
    std::vector<QPointer<RingWindow>> m_ringWindows;
    QPointer<DesktopClock> m_desktopClock;
    TimerTable* m_timers = nullptr;
    std::map<int, Job> m_jobs;
    std::unique_ptr<InhibitLock> m_sleepBlock;
    std::unique_ptr<TimeChime> m_chime;
    WallClockTimer* m_chimeWake = nullptr;
    std::optional<QDateTime> m_nextChime;
    std::unique_ptr<RestReminder> m_restReminder;
    std::vector<std::unique_ptr<RestVeil>> m_restReminders;
    bool m_startUpFinishing = false;
    std::function<bool()> m_trayAvailable;
    std::function<void(const QString& message)> m_trayNotify;
    bool m_toldStillRunning = false;
    QString m_updateServer;
    std::unique_ptr<UpdateCheck> m_updateCheck;
};
