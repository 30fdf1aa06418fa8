#pragma once

#include <array>
#include <functional>

#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/Platform.h"

class ClockLine;
class InstanceGuard;
class QMenu;
class QTabWidget;
class Session;
class SettingsPage;
class TimerTable;

// The program's one top-level window, a view of the session: the clock line and today panel on the left, the six
// pages on the right, and the notification-area icon with its menu. Closing or minimising it only hides it; the
// program ends through the "exit" command of the icon's menu, which emits Ended.
class MainWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // Commands of the notification-area menu.
    enum Command : int {
        kOpenAlarms = 32780,
        kOpenNotes = 32782,
        kShowAllNotes = 32784,
        kOpenMemos = 32783,
        kOpenSettings = 32785,
        kFunTools = 32786,
        kOpenHomepage = 32788,
        kOpenHelp = 32790,
        kExit = 32771,
        kHide = 32794,
    };

    // The clock line's timer.
    enum Timer : int { kClockTextTimer = 2 };

    // Pages in tab order.
    enum Page : int { kAlarmPage, kNotesPage, kMemoPage, kSettingsPage, kHomepagePage, kHelpPage, kPageCount };

    // The window itself is built by SetUp.
    MainWindow(const Platform& platform, Session& session, InstanceGuard* instanceGuard, QWidget* parent = nullptr);
    ~MainWindow() override;

    void SetUp();
    void ShowPage(int index);
    void OnCommand(int command);
    void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);

    // Made after the window's first frame (or when first asked for), with its menu.
    QSystemTrayIcon* TrayIcon();
    // Whether the desktop has a notification area, and how the icon tells the user something; tests replace both.
    void UseTrayHost(std::function<bool()> available, std::function<void(const QString& message)> notify);
    // A page, built first if the start-up has not built it yet.
    QWidget* Page(int index);
    // The clock line's timer.
    const TimerTable& Timers() const { return *m_timers; }
    // Refills the memo page's list; what the settings page is handed to call after it changes stored memos.
    void RefreshMemoList();
    bool VisibleFlag() const { return m_visible; }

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
    void CreatePages();
    // Every page but the alarm page, and the desktop notes: made once the first frame is on the screen.
    void BuildLaterPages();
    // The lunar date, solar term, next Spring Festival, pillars and greeting of the start-up moment.
    void FillTodayPanel();
    void ShowClockText();
    void HideWindow();
    // Shows the window, un-minimised, in front of others and with the keyboard.
    void BringForward();
    // Adds "show all notes" to the notification-area menu, after the notes page's item, and greys "fun tools".
    static void CompleteTrayMenu(QMenu* menu);
    // Starts the program anew (the language changed) and ends this run.
    void RestartProgram();
    // Shows the sync's status on the settings page as it changes.
    void LinkSync(SettingsPage& page);
    // No keyring keeps the sync password: asks the user for it, for this run.
    void AskSyncPassword();
    void ScheduleFinishStartUp();
    void FinishStartUp();

    const Platform& m_platform;
    Session& m_session;
    InstanceGuard* m_instanceGuard;
    QWidget* m_form = nullptr;
    QTabWidget* m_tabs = nullptr;
    ClockLine* m_clockText = nullptr;
    std::array<QWidget*, kPageCount> m_pages {};
    bool m_laterPagesBuilt = false;
    bool m_visible = true;
    QSystemTrayIcon* m_trayIcon = nullptr;
    TimerTable* m_timers = nullptr;
    bool m_startUpFinishing = false;
    std::function<bool()> m_trayAvailable;
    std::function<void(const QString& message)> m_trayNotify;
    bool m_toldStillRunning = false;
};
