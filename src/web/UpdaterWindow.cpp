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

using namespace Qt::StringLiterals;

UpdaterWindow::UpdaterWindow(Browser& browser, QString server, QString downloadPage, int timeLimitMs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_browser(browser)
    , m_downloadPage(std::move(downloadPage))
    , m_query(
          std::move(server), [this](const std::optional<std::string>& remote) { ShowAnswer(remote); }, timeLimitMs)
{
    setWindowTitle(Text(u"Updater", u"title").trimmed());
    setWindowIcon(QIcon(ResourceSource::BuiltInPath(u"icon_32803.png")));

    auto* installed = new QLabel(QString::fromStdString(LocalVersion()), this);
    installed->setObjectName(u"label_installed"_s);
    m_available = new QLabel(Text(u"Updater", u"checking"), this);
    m_available->setObjectName(u"label_available"_s);
    m_status = new QLabel(this);
    m_status->setObjectName(u"label_status"_s);
    m_status->setWordWrap(true);

    auto* versions = new QFormLayout;
    versions->addRow(Text(u"Updater", u"installed"), installed);
    versions->addRow(Text(u"Updater", u"available"), m_available);

    m_download = new QPushButton(Text(u"Updater", u"download"), this);
    m_download->setObjectName(u"button_download"_s);
    connect(m_download, &QPushButton::clicked, this, [this] { m_browser.OpenInBrowser(m_downloadPage); });
    auto* close = new QPushButton(Text(u"Updater", u"close"), this);
    close->setObjectName(u"button_close"_s);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_download);
    buttons->addWidget(close);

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
    m_available->setText(Text(u"Updater", u"checking"));
    m_status->clear();
    m_query.Start();
}

void UpdaterWindow::ShowAnswer(const std::optional<std::string>& remoteVersion)
{
    if (!remoteVersion) {
        m_available->setText(Text(u"Updater", u"unknown"));
        m_status->setText(Text(u"Updater", u"unreachable"));
        return;
    }
    m_available->setText(QString::fromStdString(*remoteVersion));
    if (IsNewerVersion(LocalVersion(), *remoteVersion)) {
        m_status->setText(Text(u"Updater", u"newer"));
        m_download->setDefault(true);
        m_download->setFocus();
    } else {
        m_status->setText(Text(u"Updater", u"newest"));
    }
}
