#include "web/HelpPage.h"

#include <QLabel>

#include "platform/ResourceSource.h"
#include "web/UpdateCheck.h"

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
}
