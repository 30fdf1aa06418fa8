/*
 * Lays out the updater window: the installed version, the available version, a wrapping status
 * line, and Download and Close buttons. It owns a VersionQuery whose answer goes to ShowAnswer.
 * Check puts the labels back to "checking" and starts the query; the answer comes later from the
 * request manager, and ShowAnswer fills in the version and status. Download opens the download
 * page through OpenLink, which falls back to a message box when no browser starts.
 */
#include "web/UpdaterWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Browser.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "web/OpenLink.h"

using namespace Qt::StringLiterals;

namespace {

// The updater's texts without the blanks its English texts carry on either side.
QString UpdaterText(QStringView key)
{
    // Drops leading and trailing whitespace from the looked-up text.
    return Text(u"Updater", key).trimmed();
}

} // namespace

// Qt::Window makes this a top-level window even when a parent is given. m_query is declared last,
// so it is built after the other members. Its callback uses the labels, which the body below
// creates before Check can start a query.
UpdaterWindow::UpdaterWindow(Browser& browser, MessageBoxes& messageBoxes, QString server, QString downloadPage,
    int timeLimitMs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_browser(browser)
    , m_messageBoxes(messageBoxes)
    , m_downloadPage(std::move(downloadPage))
    , m_query(
          std::move(server), [this](const std::optional<std::string>& remote) { ShowAnswer(remote); }, timeLimitMs)
{
    setWindowTitle(UpdaterText(u"title"));
    setWindowIcon(QIcon(ResourceSource::BuiltInPath(u"icon_32803.png")));

    // The installed label shows ShownVersion as written; comparisons use LocalVersion.
    auto* installed = new QLabel(QString::fromStdString(ShownVersion()), this);
    installed->setObjectName(u"label_installed"_s);
    m_available = new QLabel(UpdaterText(u"checking"), this);
    m_available->setObjectName(u"label_available"_s);
    m_status = new QLabel(this);
    m_status->setObjectName(u"label_status"_s);
    // Word wrap keeps a long status text inside the window's minimum width.
    m_status->setWordWrap(true);

    auto* versions = new QFormLayout;
    versions->addRow(UpdaterText(u"installed"), installed);
    versions->addRow(UpdaterText(u"available"), m_available);

    m_download = new QPushButton(UpdaterText(u"download"), this);
    m_download->setObjectName(u"button_download"_s);
    // The window is the message box's parent, and the connection ends when the window is
    // destroyed.
    connect(
        m_download, &QPushButton::clicked, this, [this] { OpenLink(m_browser, m_messageBoxes, this, m_downloadPage); });
    auto* close = new QPushButton(UpdaterText(u"close"), this);
    close->setObjectName(u"button_close"_s);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_download);
    buttons->addWidget(close);

    // Passing this installs the layout on the window; the nested layouts and widgets become owned
    // through it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(versions);
    layout->addSpacing(6);
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumSize(460, 170);
}

void UpdaterWindow::Check()
{
    // A repeated check shows "checking" again and drops the last status text.
    m_available->setText(UpdaterText(u"checking"));
    m_status->clear();
    m_query.Start();
}

void UpdaterWindow::ShowAnswer(const std::optional<std::string>& remoteVersion)
{
    // No version covers an unreachable server, a timeout, a broken read and an unusable document
    // alike.
    if (!remoteVersion) {
        m_available->setText(UpdaterText(u"unknown"));
        m_status->setText(UpdaterText(u"unreachable"));
        return;
    }
    m_available->setText(QString::fromStdString(*remoteVersion));
    // A newer version makes Download the default button and gives it focus.
    if (IsNewerVersion(LocalVersion(), *remoteVersion)) {
        m_status->setText(UpdaterText(u"newer"));
        m_download->setDefault(true);
        m_download->setFocus();
    } else {
        m_status->setText(UpdaterText(u"newest"));
    }
}
