/*
 * Runs the main window and its notification-area icon. The constructor creates and shows the icon
 * with the built-in image before any layout exists. SetUp then loads the form, sizes the window to
 * it, connects the icon's menu actions to OnCommand through each action's integer data, and
 * registers the window with the instance guard. Closing or minimising goes to HideWindow, which
 * clears the visible flag; only the exit command emits Ended.
 */
#include "app/CMainDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/CInstanceGuard.h"
#include "platform/MenuResource.h"
#include "platform/ResourceSource.h"

CMainDlg::CMainDlg(const Platform& platform, CInstanceGuard* instanceGuard, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_platform(platform)
    , m_instanceGuard(instanceGuard)
{
    // The icon is always the executable's own, whatever language library is loaded.
    const QIcon icon(ResourceSource::BuiltInPath(u"icon_32803.png"));
    m_trayIcon = new QSystemTrayIcon(icon, this);
    m_trayIcon->setToolTip(u"Velmora"_qs);
    m_trayIcon->show();
}

CMainDlg::~CMainDlg()
{
    // Hides the icon explicitly so it leaves the notification area when the window is destroyed.
    m_trayIcon->hide();
}

void CMainDlg::SetUp()
{
    // SetUp must run after construction; the zero-margin layout makes the window exactly the
    // form's size, which setFixedSize then locks.
    m_form = LoadLayout(u"dialog_144.ui", this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    setWindowTitle(m_form->windowTitle());
    setFixedSize(m_form->size());

    RequireChild<QLabel>(m_form, u"picture_145")->setPixmap(QPixmap(ResourceSource::Path(u"bitmap_145.png")));
    m_tabs = RequireChild<QTabWidget>(m_form, u"tab_1005");

    m_trayMenu = LoadPopupMenu(u"menu_134.xml", this);
    // A menu that fails to load leaves the icon without a context menu rather than stopping
    // set-up.
    if (m_trayMenu != nullptr) {
        // Each action's data holds a Command value; an action without data gives 0, which
        // OnCommand ignores.
        connect(m_trayMenu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(action->data().toInt()); });
        m_trayIcon->setContextMenu(m_trayMenu);
    }

    setWindowIcon(QIcon(ResourceSource::Path(u"icon_32803.png")));
    if (m_instanceGuard != nullptr) {
        m_instanceGuard->RecordMainWindow(this);
    }
}

void CMainDlg::OnCommand(int command)
{
    switch (command) {
    // Every open command only shows and raises the window here; none of them changes the page.
    case kOpenAlarms:
    case kOpenNotes:
    case kOpenMemos:
    case kOpenSettings:
    case kOpenHomepage:
    case kOpenHelp:
        show();
        raise();
        break;
    case kExit:
        Q_EMIT Ended();
        break;
    case kHide:
        HideWindow();
        break;
    default:
        break;
    }
}

void CMainDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window from closing; it is only hidden.
    event->ignore();
    HideWindow();
}

void CMainDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // The minimised state is cleared first, so a later show brings the window back at full
        // size.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        HideWindow();
    }
}

void CMainDlg::HideWindow()
{
    m_visible = false;
    hide();
}
