#include "web/HelpPage.h"

#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>

#include "platform/ResourceSource.h"
#include "web/OpenLink.h"
#include "web/UpdateCheck.h"

namespace {

// The manual of the interface language, carried in its library like the layouts.
QString ManualHtml()
{
    QFile file(ResourceSource::Path(u"manual.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

HelpPage::HelpPage(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_100.ui", this))
{
    auto* icon = RequireChild<QLabel>(m_form, u"picture_icon");
    icon->setPixmap(QPixmap(ResourceSource::Path(u"icon_32803.png"))
                        .scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    RequireChild<QLabel>(m_form, u"label_version")->setText(QString::fromStdString(ShownVersion()));
    // There is no feedback service: its link stays hidden for good.
    RequireChild<QLabel>(m_form, u"link_1064")->hide();
    // The updater makes its own check; the link only starts it.
    connect(RequireChild<QLabel>(m_form, u"link_1065"), &QLabel::linkActivated, this,
        [this] { StartUpdater(m_platform.processes, m_platform.programFolder); });

    m_manual = RequireChild<QTextBrowser>(m_form, u"browser_manual");
    // The browser shows nothing but the manual: a place in it scrolls there, an address goes to the user's browser.
    m_manual->setOpenLinks(false);
    m_manual->setHtml(ManualHtml());
    connect(m_manual, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.isRelative() && link.path().isEmpty()) {
            m_manual->scrollToAnchor(link.fragment());
        } else {
            OpenLink(m_platform.browser, m_platform.messageBoxes, this, link.toString());
        }
    });
}
