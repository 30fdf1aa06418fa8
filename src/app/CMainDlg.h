#pragma once

#include <QWidget>

#include "platform/Platform.h"

class CInstanceGuard;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;

// The program's one top-level window. Closing or minimising it only hides it; the program ends through the "exit"
// command of the notification-area menu, which emits Ended.
class CMainDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainDlg)

public:
    // Menu commands of the notification-area menu.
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

    CMainDlg(const Platform& platform, CInstanceGuard* instanceGuard, QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Sets the window up; afterwards later starts of the program bring it forward.
    void SetUp();
    void OnCommand(int command);
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }

Q_SIGNALS:
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void HideWindow();

    const Platform& m_platform;
    CInstanceGuard* m_instanceGuard;
    QWidget* m_form = nullptr;
    QTabWidget* m_tabs = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    bool m_visible = true;
};
