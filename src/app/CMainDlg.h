#pragma once

#include <array>
#include <memory>

#include <QSystemTrayIcon>
#include <QWidget>

#include "notes/NoteRegistry.h"
#include "platform/Platform.h"

class CInstanceGuard;
class InhibitLock;
class QLineEdit;
class QMenu;
class QTabWidget;
class TimerTable;

// The program's one top-level window: the clock and today panel on the left, the six pages on the right, the
// notification-area icon and the main timers. Closing or minimising it only hides it; the program ends through the
// "exit" command of the icon's menu, which emits Ended.
class CMainDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainDlg)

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

    // Reads the settings the timers mirror; the window itself is built by SetUp.
    CMainDlg(const Platform& platform, CInstanceGuard* instanceGuard, QWidget* parent = nullptr);
    ~CMainDlg() override;

    // The main window of the running program, or none before set-up.
    static CMainDlg* Instance();

    void SetUp();
    void ShowPage(int index);
    void OnCommand(int command);
    void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void OnTimer(int id);

    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    QWidget* Page(int index) const { return m_pages.at(index); }
    const TimerTable& Timers() const { return *m_timers; }
    NoteRegistry& Notes() { return m_noteRegistry; }
    int ScreenWidth() const { return m_screenWidth; }
    bool VisibleFlag() const { return m_visible; }

Q_SIGNALS:
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreatePages();
    // The lunar date, solar term, next Spring Festival, pillars and greeting of the start-up moment.
    void FillTodayPanel();
    void ShowClockText();
    void HideWindow();

    const Platform& m_platform;
    CInstanceGuard* m_instanceGuard;
    QWidget* m_form = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_clockText = nullptr;
    std::array<QWidget*, kPageCount> m_pages {};
    int m_screenWidth = 0;
    bool m_visible = true;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    NoteRegistry m_noteRegistry;
    TimerTable* m_timers = nullptr;
    std::unique_ptr<InhibitLock> m_sleepBlock;
};
